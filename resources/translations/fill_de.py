#!/usr/bin/env python3
"""Writes the German texts into veltrow_de.ts after lupdate has brought its sources up to date.

  cmake --build --preset default --target veltrow_lupdate && resources/translations/fill_de.py

Texts with {} keep their fields in the same order (Words::trf formats them).
"""
import html
import os
import re
import sys
from xml.sax.saxutils import escape

MESSAGE = re.compile(r"(<source>(.*?)</source>\s*)<translation[^>]*>.*?</translation>", re.S)

GERMAN = {
    "Sample {}": "Messung {}",
    "{} advertiser nearby": "{} Sender in der Nähe",
    "{} advertisers nearby": "{} Sender in der Nähe",
    "No keypads assigned": "Keine Tastenfelder zugeordnet",
    "Wi-Fi  {}  noise {}": "WLAN  {}  Rauschen {}",
    "Session started": "Sitzung gestartet",
    "Session stopped": "Sitzung beendet",
    "Sampling gap": "Messlücke",
    "Connection report": "Verbindungsbericht",
    "Bluetooth status": "Bluetooth-Status",
    "Disconnected": "Getrennt",
    "Reconnected": "Wieder verbunden",
    "Status unavailable": "Status nicht verfügbar",
    "Connection visible": "Verbindung sichtbar",
    "Multiple keypads dropped": "Mehrere Tastenfelder getrennt",
    "Elevated 2.4 GHz noise": "Erhöhtes 2,4-GHz-Rauschen",
    "Position marked": "Position markiert",
    "Assignment changed": "Zuordnung geändert",
    "Missed press reported": "Verpasster Tastendruck gemeldet",
    "Wi-Fi survey started": "WLAN-Erhebung gestartet",
    "Wi-Fi survey completed": "WLAN-Erhebung abgeschlossen",
    "Wi-Fi survey unavailable": "WLAN-Erhebung nicht verfügbar",
    "Weak signal": "Schwaches Signal",
    "Low battery": "Akku schwach",
    "Connected": "Verbunden",
    "Unconfirmed": "Unbestätigt",
    "Signal only": "Nur Signal",
    "Unassigned": "Nicht zugeordnet",
    "Alert": "Warnung",
    "This keypad is already assigned to {}. Clear that slot first to move it.":
        "Dieses Tastenfeld ist bereits {} zugeordnet. Leeren Sie zuerst diesen Platz, um es zu "
        "verschieben.",
    "Selected {} for {}.": "{} für {} ausgewählt.",
    "{} device": "Gerät für {}",
    "{} advertising signal": "Sendesignal für {}",
    "Identify {} by key press": "{} per Tastendruck erkennen",
    "Assign your keypads": "Tastenfelder zuordnen",
    "Choose Press a key beside a slot, then tap the physical keypad for that slot. You can also "
    "select its Bluetooth address while monitoring.":
        "Wählen Sie „Taste drücken“ neben einem Platz und tippen Sie dann auf das Tastenfeld für "
        "diesen Platz. Während der Überwachung können Sie auch seine Bluetooth-Adresse wählen.",
    "Choose an advertising signal as a fallback": "Ersatzweise ein Sendesignal wählen",
    "Keypad": "Tastenfeld",
    "Paired Bluetooth device": "Gekoppeltes Bluetooth-Gerät",
    "Bluetooth LE signal": "Bluetooth-LE-Signal",
    "None": "Keins",
    "Last seen": "Zuletzt gesehen",
    "Press a key": "Taste drücken",
    "Cancel press": "Abbrechen",
    "Cancel key press": "Tastendruck abbrechen",
    "Key presses cannot be read on this computer. Choose the keypad from the list instead.":
        "Tastendrücke können auf diesem Computer nicht gelesen werden. Wählen Sie das Tastenfeld "
        "stattdessen aus der Liste.",
    "Cancel": "Abbrechen",
    "Save assignments": "Zuordnungen sichern",
    "Each keypad and each advertising signal can be assigned to one slot. Check the selections.":
        "Jedes Tastenfeld und jedes Sendesignal kann nur einem Platz zugeordnet werden. Prüfen "
        "Sie die Auswahl.",
    "Key press identification stopped when the window lost focus.":
        "Die Erkennung per Tastendruck wurde beendet, weil das Fenster den Fokus verlor.",
    "Local name": "Lokaler Name",
    "Advertising company": "Sendende Firma",
    "Advertised services": "Angebotene Dienste",
    "Bluetooth address": "Bluetooth-Adresse",
    "Connection at last check": "Verbindung bei der letzten Prüfung",
    "Last checked": "Zuletzt geprüft",
    "Signal at last check": "Signal bei der letzten Prüfung",
    "First observed": "Zuerst beobachtet",
    "Last advertisement": "Letzte Aussendung",
    "Discoveries received": "Empfangene Meldungen",
    "Last signal": "Letztes Signal",
    "Signal range": "Signalbereich",
    "Done": "Fertig",
    "Device identification": "Gerätekennung",
    "Cancel read": "Lesen abbrechen",
    "This signal is broadcast only. Identification comes from its advertisements.":
        "Dieses Signal wird nur ausgesendet. Die Kennung stammt aus seinen Aussendungen.",
    "Read device information": "Geräteinformationen lesen",
    "Connects briefly to read any model, serial number and version details the device shares.":
        "Verbindet sich kurz, um Modell, Seriennummer und Versionsangaben zu lesen, die das Gerät "
        "preisgibt.",
    "Cached Bluetooth profile": "Zwischengespeichertes Bluetooth-Profil",
    "Bluetooth LE advertisements": "Bluetooth-LE-Aussendungen",
    "Waiting for an advertisement.": "Warte auf eine Aussendung.",
    "Last reported advertisement fields": "Zuletzt gemeldete Felder der Aussendung",
    "Unavailable": "Nicht verfügbar",
    "{} · Recorded disconnects: {}": "{} · Aufgezeichnete Trennungen: {}",
    "{} in the last 15 seconds": "{} in den letzten 15 Sekunden",
    "No scan reading": "Keine Suchmessung",
    "No samples in the time window": "Keine Messungen im Zeitfenster",
    "Live signal timeline": "Signalverlauf live",
    "Recorded signal timeline": "Aufgezeichneter Signalverlauf",
    "Time window": "Zeitfenster",
    "Return to live": "Zurück zu live",
    "Open session CSV…": "Sitzungs-CSV öffnen …",
    "Opening…": "Wird geöffnet …",
    "Time in session": "Zeit in der Sitzung",
    "Nearby BLE advertisers": "BLE-Sender in der Nähe",
    "Start monitoring or open a session CSV to see readings.":
        "Starten Sie die Überwachung oder öffnen Sie eine Sitzungs-CSV, um Messwerte zu sehen.",
    "Signal history in dBm": "Signalverlauf in dBm",
    "Number of nearby Bluetooth LE advertisers over time":
        "Anzahl der Bluetooth-LE-Sender in der Nähe im Zeitverlauf",
    "Open session CSV": "Sitzungs-CSV öffnen",
    "Comma-separated text (*.csv)": "Kommagetrennter Text (*.csv)",
    "Waiting": "Warte",
    "No signal reported": "Kein Signal gemeldet",
    "No reading": "Kein Messwert",
    "Battery {}%": "Akku {} %",
    "low": "schwach",
    "Show device details": "Gerätedetails zeigen",
    "Assign a keypad": "Ein Tastenfeld zuordnen",
    "Connect your keypads, then open Assign keypads and press a key on each one to give it a "
    "number.":
        "Verbinden Sie Ihre Tastenfelder, öffnen Sie dann „Tastenfelder zuordnen“ und drücken Sie "
        "auf jedem eine Taste, um ihm eine Nummer zu geben.",
    "Latest {} dBm, lowest {} dBm, highest {} dBm":
        "Zuletzt {} dBm, niedrigster Wert {} dBm, höchster Wert {} dBm",
    "Device": "Gerät",
    "Connection": "Verbindung",
    "Disconnects": "Trennungen",
    "Last 2 minutes": "Letzte 2 Minuten",
    "Signal strength": "Signalstärke",
    "Keypad signals": "Signale der Tastenfelder",
    "Session disconnects": "Trennungen der Sitzung",
    "Each observed change from connected to disconnected counts once for that keypad.":
        "Jeder beobachtete Wechsel von verbunden zu getrennt zählt einmal für dieses Tastenfeld.",
    "Assign keypads…": "Tastenfelder zuordnen …",
    "Signal trend over the last two minutes": "Signalverlauf der letzten zwei Minuten",
    "No signal in the last two minutes": "Kein Signal in den letzten zwei Minuten",
    "Position": "Position",
    "Pad {}": "Feld {}",
    "Missed presses": "Verpasste Tastendrücke",
    "No readings": "Keine Messwerte",
    "Unknown keypad": "Unbekanntes Tastenfeld",
    "None reported": "Keine gemeldet",
    "Compare laptop positions": "Laptop-Positionen vergleichen",
    "Mark a position and leave the laptop there for several readings. Compare each keypad’s mean "
    "signal in dBm. A less negative value is stronger.":
        "Markieren Sie eine Position und lassen Sie den Laptop dort für mehrere Messungen stehen. "
        "Vergleichen Sie das mittlere Signal jedes Tastenfelds in dBm. Ein weniger negativer Wert "
        "ist stärker.",
    "Your marked positions will appear here.": "Ihre markierten Positionen erscheinen hier.",
    "Hover over a reading for its source and sample count. Each average uses one signal source.":
        "Zeigen Sie auf einen Messwert, um Quelle und Anzahl der Messungen zu sehen. Jeder "
        "Mittelwert nutzt eine Signalquelle.",
    "Mark laptop position": "Laptop-Position markieren",
    "Subsequent readings will be labelled with this position in the session log.":
        "Folgende Messungen werden im Sitzungsprotokoll mit dieser Position versehen.",
    "e.g. Town hall, front table": "z. B. Rathaus, vorderer Tisch",
    "Mark position": "Position markieren",
    "Session events": "Ereignisse der Sitzung",
    "Connection changes and position markers will appear here.":
        "Verbindungswechsel und Positionsmarken erscheinen hier.",
    "Channel": "Kanal",
    "Width": "Breite",
    "MHz": "MHz",
    "Signal": "Signal",
    "Noise": "Rauschen",
    "Signal-to-noise ratio": "Signal-Rausch-Abstand",
    "Transmit rate": "Übertragungsrate",
    "PHY": "PHY",
    "Security": "Sicherheit",
    "Interface": "Schnittstelle",
    "Network name": "Netzwerkname",
    "Access point (BSSID)": "Zugangspunkt (BSSID)",
    "Country code": "Ländercode",
    "Channel {}": "Kanal {}",
    "Nearby Bluetooth LE signals": "Bluetooth-LE-Signale in der Nähe",
    "Advertising devices and Wi-Fi network counts give context. Measuring Bluetooth channel use "
    "or identifying a radio interferer requires a spectrum analyser.":
        "Sendende Geräte und die Zahl der WLAN-Netze geben Anhaltspunkte. Die Belegung der "
        "Bluetooth-Kanäle zu messen oder einen Störsender zu finden, erfordert einen "
        "Spektrumanalysator.",
    "Waiting for Bluetooth advertisements…": "Warte auf Bluetooth-Aussendungen …",
    "Start monitoring to see nearby signals.":
        "Starten Sie die Überwachung, um Signale in der Nähe zu sehen.",
    "Known Bluetooth devices": "Bekannte Bluetooth-Geräte",
    "Bluetooth adapter": "Bluetooth-Adapter",
    "Current Wi-Fi link": "Aktuelle WLAN-Verbindung",
    "Nearby 2.4 GHz Wi-Fi": "2,4-GHz-WLAN in der Nähe",
    "Survey Wi-Fi channels": "WLAN-Kanäle erheben",
    "Surveying…": "Wird erhoben …",
    "Take a survey at each position to compare which Wi-Fi channels are in use.":
        "Erheben Sie an jeder Position, welche WLAN-Kanäle belegt sind, um sie zu vergleichen.",
    "Primary channel": "Hauptkanal",
    "Networks": "Netze",
    "Strongest signal": "Stärkstes Signal",
    "Keypads": "Tastenfelder",
    "Graphs": "Diagramme",
    "Positions": "Positionen",
    "Event log": "Ereignisprotokoll",
    "Venue": "Veranstaltungsort",
    "Nearby Bluetooth devices": "Bluetooth-Geräte in der Nähe",
    "Wi-Fi channel survey": "WLAN-Kanalerhebung",
    "Monitoring": "Überwachung",
    "Bluetooth": "Bluetooth",
    "Wi-Fi": "WLAN",
    "{} of {}": "{} von {}",
    "Keypads connected": "Verbundene Tastenfelder",
    "{} of 6 assigned": "{} von 6 zugeordnet",
    "Shares the Bluetooth band": "Teilt das Bluetooth-Band",
    "Current Wi-Fi channel": "Aktueller WLAN-Kanal",
    "Wi-Fi noise": "WLAN-Rauschen",
    "On the current Wi-Fi channel": "Auf dem aktuellen WLAN-Kanal",
    "Ready to monitor": "Bereit zur Überwachung",
    "Stop session": "Sitzung beenden",
    "Start monitoring": "Überwachung starten",
    "Position unmarked": "Position nicht markiert",
    "{} — simulated radios": "{} – simulierte Funkgeräte",
    "Radio Environment": "Funkumgebung",
    "View": "Ansicht",
    "Show CSV log": "CSV-Protokoll zeigen",
    "Simulated radios": "Simulierte Funkgeräte",
    "Every reading comes from the built-in simulated radio world, not from this computer’s "
    "Bluetooth and Wi-Fi.":
        "Jeder Messwert stammt aus der eingebauten simulierten Funkwelt, nicht aus Bluetooth und "
        "WLAN dieses Computers.",
    "A demo: the keypads, Bluetooth and Wi-Fi are simulated and the scenario acts by itself. Your "
    "own actions work too.":
        "Eine Vorführung: Tastenfelder, Bluetooth und WLAN sind simuliert, und das Szenario läuft "
        "von selbst. Ihre eigenen Aktionen funktionieren auch.",
    "Wi-Fi signal": "WLAN-Signal",
    "Keypad 1": "Tastenfeld 1",
    "Keypad 2": "Tastenfeld 2",
    "Keypad 3": "Tastenfeld 3",
    "Keypad 4": "Tastenfeld 4",
    "Keypad 5": "Tastenfeld 5",
    "Keypad 6": "Tastenfeld 6",
    "Report missed press…": "Verpassten Tastendruck melden …",
    "Alerts": "Warnungen",
    "Acknowledge alerts": "Warnungen bestätigen",
    "Alert settings…": "Warnungseinstellungen …",
    "Acknowledge": "Bestätigen",
    "Optional note, e.g. judge 3, routine 12": "Optionale Notiz, z. B. Richter 3, Übung 12",
    "Note": "Notiz",
    "Desktop notifications": "Desktop-Benachrichtigungen",
    "Off": "Aus",
    "Once": "Einmal",
    "Repeat every 10 s until acknowledged": "Alle 10 s wiederholen, bis bestätigt",
    "Sound": "Ton",
    "Weak signal at or below": "Schwaches Signal bei oder unter",
    "Recovered at": "Erholt bei",
    "Report missed press": "Verpassten Tastendruck melden",
    "Logs a press the keypad did not deliver, at the current position.":
        "Protokolliert einen Tastendruck, den das Tastenfeld nicht übermittelt hat, an der "
        "aktuellen Position.",
    "Report": "Melden",
    "Alert settings": "Warnungseinstellungen",
    "Save": "Sichern",
    "Connected link": "Bestehende Verbindung",
    "Bluetooth LE link": "Bluetooth-LE-Verbindung",
    "Advertisement": "Aussendung",
    "{} seen in the last 15 seconds{}Strongest first":
        "{} in den letzten 15 Sekunden gesehen{}Stärkste zuerst",
    "{} to {} dBm": "{} bis {} dBm",
    "Drops and warnings show in the banner until acknowledged; these choose what else tells you.":
        "Trennungen und Warnungen stehen im Banner, bis sie bestätigt sind; hier wählen Sie, was "
        "Sie sonst noch darauf hinweist.",
    "Export report…": "Bericht exportieren …",
    "Exporting…": "Wird exportiert …",
    "Export session report": "Sitzungsbericht exportieren",
    "PDF document (*.pdf)": "PDF-Dokument (*.pdf)",
}


def main():
    catalogue = os.path.join(os.path.dirname(os.path.abspath(__file__)), "veltrow_de.ts")
    with open(catalogue, encoding="utf-8") as f:
        text = f.read()
    missing = []

    # Edited as text, so that the file stays as lupdate writes it.
    def fill(match):
        source = html.unescape(match.group(2))
        if source not in GERMAN:
            missing.append(source)
            return match.group(0)
        return (match.group(1) + "<translation>" + escape(GERMAN[source]) + "</translation>")
    text = MESSAGE.sub(fill, text)
    with open(catalogue, "w", encoding="utf-8") as f:
        f.write(text)
    for source in missing:
        print(f"no German text: {source!r}", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
