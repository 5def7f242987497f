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
    "{} and {}": "{} und {}",
    "Keypads {}": "Tastenfelder {}",
    "Bluetooth turned off": "Bluetooth ausgeschaltet",
    "Keypads cannot be monitored until Bluetooth is on again.":
        "Die Tastenfelder können erst wieder überwacht werden, wenn Bluetooth an ist.",
    "Bluetooth not allowed": "Bluetooth nicht erlaubt",
    "Bluetooth unavailable": "Bluetooth nicht verfügbar",
    "Keypads cannot be monitored: this computer’s Bluetooth cannot scan.":
        "Die Tastenfelder können nicht überwacht werden: Das Bluetooth dieses Computers kann "
        "nicht suchen.",
    "{} is back at {}.": "{} ist seit {} wieder da.",
    "{} reconnected": "{} wieder verbunden",
    "{} disconnected": "{} getrennt",
    "{} is still disconnected.": "{} ist noch getrennt.",
    "{} are still disconnected.": "{} sind noch getrennt.",
    "{} dropped at {}.": "{} um {} getrennt.",
    "Dropped at {}.": "Getrennt um {}.",
    "{} dropped at {}": "{} um {} getrennt",
    "{} at {}": "{} um {}",
    "Bluetooth on again": "Bluetooth wieder an",
    "Keypads are monitored again since {}.": "Die Tastenfelder werden seit {} wieder überwacht.",
    "Session log interrupted": "Sitzungsprotokoll unterbrochen",
    "Session log unavailable": "Sitzungsprotokoll nicht verfügbar",
    "Notifications: {} was dropped while the notification service was slow; the session CSV "
    "keeps every incident.":
        "Benachrichtigungen: {} wurde verworfen, weil der Benachrichtigungsdienst zu langsam "
        "war; die Sitzungs-CSV enthält jeden Vorfall.",
    "Notifications: {} were dropped while the notification service was slow; the session CSV "
    "keeps every incident.":
        "Benachrichtigungen: {} wurden verworfen, weil der Benachrichtigungsdienst zu langsam "
        "war; die Sitzungs-CSV enthält jeden Vorfall.",
    "{} alerts": "{} Warnungen",
    "Signal falling": "Signal fällt",
    "Signal falling by": "Signal fällt um",
    "Bluetooth is off": "Bluetooth ist aus",
    "Bluetooth is blocked": "Bluetooth ist blockiert",
    "No Bluetooth adapter": "Kein Bluetooth-Adapter",
    "Bluetooth service unreachable": "Bluetooth-Dienst nicht erreichbar",
    "Bluetooth scanning unavailable": "Bluetooth-Suche nicht verfügbar",
    "Address": "Adresse",
    "Address type": "Adresstyp",
    "Alias": "Alias",
    "Chipset": "Chipsatz",
    "Class of device": "Geräteklasse",
    "Discoverable": "Sichtbar",
    "Firmware version": "Firmware-Version",
    "Name": "Name",
    "Pairable": "Koppelbar",
    "Product ID": "Produkt-ID",
    "Product version": "Produktversion",
    "State": "Zustand",
    "Supported services": "Unterstützte Dienste",
    "Transport": "Übertragung",
    "Service UUIDs": "Dienst-UUIDs",
    "Vendor ID": "Hersteller-ID",
    "Appearance": "Erscheinungsbild",
    "Battery": "Akku",
    "Blocked": "Blockiert",
    "Icon": "Symbol",
    "Major type": "Hauptklasse",
    "Manufacturer": "Hersteller",
    "Minor type": "Unterklasse",
    "Paired": "Gekoppelt",
    "Signal (RSSI)": "Signal (RSSI)",
    "Serial number": "Seriennummer",
    "Services": "Dienste",
    "Trusted": "Vertraut",
    "Transmit power": "Sendeleistung",
    "On": "An",
    "Wi-Fi on this computer": "WLAN dieses Computers",
    "Higher readings are stronger. −50 dBm is stronger than −80 dBm. A gap means this computer "
    "had no fresh reading.":
        "Höhere Werte sind stärker: −50 dBm ist stärker als −80 dBm. Eine Lücke heißt, dass "
        "dieser Computer keinen neuen Messwert hatte.",
    "Waiting for this computer’s list of Bluetooth devices.":
        "Warten auf die Liste der Bluetooth-Geräte dieses Computers.",
    "Use only a signal you recognise. An advertisement can supply signal strength when this "
    "computer has no link reading. Choosing only an advertisement leaves connection status "
    "unknown.":
        "Wählen Sie nur ein Signal, das Sie erkennen. Eine Aussendung kann die Signalstärke "
        "liefern, wenn dieser Computer die Verbindung nicht messen kann. Mit nur einer "
        "Aussendung bleibt der Verbindungsstatus unbekannt.",
    "This computer’s Bluetooth record": "Bluetooth-Eintrag dieses Computers",
    "This device is absent from this computer’s latest Bluetooth report.":
        "Dieses Gerät fehlt im letzten Bluetooth-Bericht dieses Computers.",
    "Bluetooth report fields": "Felder des Bluetooth-Berichts",
    "Bluetooth LE identifier": "Bluetooth-LE-Kennung",
    "No devices in this computer’s latest Bluetooth report.":
        "Keine Geräte im letzten Bluetooth-Bericht dieses Computers.",
    "Start monitoring to see devices known to this computer.":
        "Starten Sie die Überwachung, um die Geräte zu sehen, die dieser Computer kennt.",
    "Name reported by BlueZ": "Von BlueZ gemeldeter Name",
    "Veltrow cannot read the keypads’ key presses. Install the Veltrow package, whose udev rule "
    "gives you access to Bluetooth keypads; if it is installed, reload the rules with “sudo "
    "udevadm control --reload && sudo udevadm trigger --subsystem-match=input”. Then reconnect "
    "the keypad and try again.":
        "Veltrow kann die Tastendrücke der Tastenfelder nicht lesen. Installieren Sie das "
        "Veltrow-Paket, dessen udev-Regel Ihnen Zugriff auf Bluetooth-Tastenfelder gibt; ist es "
        "installiert, laden Sie die Regeln neu mit „sudo udevadm control --reload && sudo "
        "udevadm trigger --subsystem-match=input“. Verbinden Sie dann das Tastenfeld neu und "
        "versuchen Sie es noch einmal.",
    "Bluetooth is unavailable. Check that the bluetooth service runs (“systemctl status "
    "bluetooth”) and that rfkill does not block it (“rfkill unblock bluetooth”).":
        "Bluetooth ist nicht verfügbar. Prüfen Sie, ob der Dienst bluetooth läuft („systemctl "
        "status bluetooth“) und rfkill ihn nicht blockiert („rfkill unblock bluetooth“).",
    "Allow Bluetooth: start the bluetooth service (“sudo systemctl start bluetooth”) and "
    "unblock the adapter (“rfkill unblock bluetooth”).":
        "Bluetooth erlauben: Starten Sie den Dienst bluetooth („sudo systemctl start "
        "bluetooth“) und heben Sie die Blockade des Adapters auf („rfkill unblock bluetooth“).",
    "Connection readings of this computer available.":
        "Verbindungsmesswerte dieses Computers verfügbar.",
    "Connection readings of this computer unavailable.":
        "Verbindungsmesswerte dieses Computers nicht verfügbar.",
    "this computer’s connection report": "der Verbindungsbericht dieses Computers",
    "Bluetooth report": "Bluetooth-Bericht",
    "Turn it on in the desktop’s Bluetooth settings.":
        "Schalten Sie es in den Bluetooth-Einstellungen des Desktops ein.",
    "The adapter is powered off. Turn Bluetooth on in the desktop’s Bluetooth settings, or run "
    "“bluetoothctl power on”.":
        "Der Adapter ist ausgeschaltet. Schalten Sie Bluetooth in den Bluetooth-Einstellungen "
        "des Desktops ein oder führen Sie „bluetoothctl power on“ aus.",
    "Unblock it with “rfkill unblock bluetooth”.":
        "Heben Sie die Blockade mit „rfkill unblock bluetooth“ auf.",
    "rfkill blocks the adapter. Unblock it with “rfkill unblock bluetooth”; if “rfkill list "
    "bluetooth” still says “Hard blocked: yes”, turn on the computer’s wireless switch or key.":
        "rfkill blockiert den Adapter. Heben Sie die Blockade mit „rfkill unblock bluetooth“ "
        "auf; meldet „rfkill list bluetooth“ dann noch „Hard blocked: yes“, schalten Sie den "
        "Funkschalter oder die Funktaste des Computers ein.",
    "Plug in or enable a Bluetooth adapter.":
        "Stecken Sie einen Bluetooth-Adapter ein oder aktivieren Sie ihn.",
    "BlueZ lists no Bluetooth adapter. Plug in a USB Bluetooth adapter, or enable the built-in "
    "one in the firmware settings; “bluetoothctl list” shows the adapters BlueZ found.":
        "BlueZ kennt keinen Bluetooth-Adapter. Stecken Sie einen USB-Bluetooth-Adapter ein oder "
        "aktivieren Sie den eingebauten in den Firmware-Einstellungen; „bluetoothctl list“ "
        "zeigt die Adapter, die BlueZ gefunden hat.",
    "Start the bluetooth service: “sudo systemctl start bluetooth”.":
        "Starten Sie den Dienst bluetooth: „sudo systemctl start bluetooth“.",
    "The bluetooth service (BlueZ) does not answer. Start it with “sudo systemctl start "
    "bluetooth”, and have it start with the computer with “sudo systemctl enable bluetooth”; "
    "“systemctl status bluetooth” says why it stopped.":
        "Der Dienst bluetooth (BlueZ) antwortet nicht. Starten Sie ihn mit „sudo systemctl start "
        "bluetooth“ und lassen Sie ihn mit dem Computer starten mit „sudo systemctl enable "
        "bluetooth“; „systemctl status bluetooth“ sagt, warum er angehalten hat.",
    "Check the bluetooth service and rfkill.": "Prüfen Sie den Dienst bluetooth und rfkill.",
    "Check that the bluetooth service runs (“systemctl status bluetooth”), that rfkill does not "
    "block the adapter (“rfkill unblock bluetooth”) and that “bluetoothctl list” shows an "
    "adapter.":
        "Prüfen Sie, ob der Dienst bluetooth läuft („systemctl status bluetooth“), ob rfkill den "
        "Adapter nicht blockiert („rfkill unblock bluetooth“) und ob „bluetoothctl list“ einen "
        "Adapter zeigt.",
    "Proprietary: all rights reserved.": "Proprietär: alle Rechte vorbehalten.",
    "Stop the session and quit?": "Sitzung beenden und Veltrow schließen?",
    "A session is recording. Quitting stops it; its session CSV keeps every sample so far.":
        "Eine Sitzung wird aufgezeichnet. Beenden hält sie an; ihre Sitzungs-CSV behält jede "
        "Messung bis hierher.",
    "File": "Datei",
    "Quit": "Beenden",
    "Help": "Hilfe",
    "Manual": "Handbuch",
    "About Veltrow": "Über Veltrow",
    "Watches the Bluetooth scoring keypads of a judging session.":
        "Überwacht die Bluetooth-Wertungstastenfelder einer Kampfrichtersitzung.",
    "Report a problem:": "Ein Problem melden:",
    "Stop and Quit": "Anhalten und beenden",
    "Keep Recording": "Weiter aufzeichnen",
    "Bluetooth on": "Bluetooth an",
    "Waiting for Bluetooth": "Warten auf Bluetooth",
    "Device type": "Gerätetyp",
    "Device category": "Gerätekategorie",
    "Device address": "Geräteadresse",
    "Reported RSSI": "Gemeldeter RSSI",
    "connected": "verbunden",
    "Ch {}": "Kanal {}",
    "Panel": "Pult",
    "Newest incidents": "Neueste Vorfälle",
    "Offline": "Offline",
    "Silent": "Still",
    "Live": "Live",
    "Connecting to {}.": "Verbindung zu {} wird aufgebaut.",
    "The broker {} cannot be reached; trying again.":
        "Der Broker {} ist nicht erreichbar; neuer Versuch folgt.",
    "Disconnected from {}.": "Von {} getrennt.",
    "Connected to {}.": "Mit {} verbunden.",
    "The broker {} refused the login: check the user name and the password.":
        "Der Broker {} lehnte die Anmeldung ab: Prüfen Sie Benutzernamen und Passwort.",
    "The broker {} refused the connection: {}.": "Der Broker {} lehnte die Verbindung ab: {}.",
    "The broker {} speaks TLS on port {}: use an “mqtts://” address.":
        "Der Broker {} spricht TLS auf Port {}: Nehmen Sie eine „mqtts://“-Adresse.",
    "Lost the broker {}; trying again.": "Broker {} verloren; neuer Versuch folgt.",
    "The broker {} was refused: the TLS handshake failed.":
        "Der Broker {} wurde abgelehnt: Der TLS-Handshake schlug fehl.",
    "{} incident waits.": "{} Vorfall wartet.",
    "{} incidents wait.": "{} Vorfälle warten.",
    "{} incident was dropped from the full outbox.":
        "{} Vorfall wurde aus dem vollen Ausgang verworfen.",
    "{} incidents were dropped from the full outbox.":
        "{} Vorfälle wurden aus dem vollen Ausgang verworfen.",
    "The broker {} was refused: its certificate has expired.":
        "Der Broker {} wurde abgelehnt: Sein Zertifikat ist abgelaufen.",
    "The broker {} was refused: its certificate does not name “{}”.":
        "Der Broker {} wurde abgelehnt: Sein Zertifikat nennt nicht „{}“.",
    "The broker {} was refused: its certificate is not signed by the given CA.":
        "Der Broker {} wurde abgelehnt: Sein Zertifikat ist nicht von der angegebenen CA "
        "signiert.",
    "The broker {} does not speak TLS on port {}: use an “mqtt://” address or the broker’s TLS "
    "port.":
        "Der Broker {} spricht kein TLS auf Port {}: Nehmen Sie eine „mqtt://“-Adresse oder den "
        "TLS-Port des Brokers.",
    "This computer's kernel has no Bluetooth, so no link signal can be read.":
        "Der Kernel dieses Computers hat kein Bluetooth, daher kann kein Verbindungssignal "
        "gelesen werden.",
    "Raw Bluetooth sockets are not permitted here, so no link signal can be read.":
        "Rohe Bluetooth-Sockets sind hier nicht erlaubt, daher kann kein Verbindungssignal "
        "gelesen werden.",
    # The help texts of both programs: the synopsis keeps its options, the lines their width.
    "Usage: veltrow-cli COMMAND [OPTIONS]\n\nVeltrow without a window: watch the Bluetooth scoring "
    "keypads of a judging session, or\nlook into what a session or a Bluetooth report recorded.\n"
    "\nCommands:\n":
        "Aufruf: veltrow-cli BEFEHL [OPTIONEN]\n\nVeltrow ohne Fenster: die Bluetooth-"
        "Wertungstastenfelder einer Kampfrichtersitzung\nüberwachen oder nachsehen, was eine "
        "Sitzung oder ein Bluetooth-Bericht aufgezeichnet hat.\n\nBefehle:\n",
    "\nRun “veltrow-cli COMMAND --help” for the options of a command, and\n“veltrow-cli "
    "--version” for the release.\n":
        "\n„veltrow-cli BEFEHL --help“ zeigt die Optionen eines Befehls,\n„veltrow-cli --version“ "
        "die Version.\n",
    "Usage: veltrow-cli monitor [--simulate[=FILE]] [--virtual-time] [--duration SECONDS]\n"
    "                           [--sessions-dir DIR] [--assign N=ADDRESS[,BEACON]]... [--quiet]\n"
    "                           [--no-notify] [--weak-signal DBM] [--signal-fall DB]\n"
    "                           [--incident-log FILE]\n"
    "                           [--mqtt URL [--panel NAME] [--mqtt-ca FILE]\n"
    "                           [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]]\n"
    "\nRuns one monitoring session: a sample every three seconds, each written to a new session\n"
    "CSV, until the duration has passed or Ctrl-C or SIGTERM stops the session cleanly.\n\n":
        "Aufruf: veltrow-cli monitor [--simulate[=FILE]] [--virtual-time] [--duration SECONDS]\n"
        "                            [--sessions-dir DIR] [--assign N=ADDRESS[,BEACON]]... [--quiet]\n"
        "                            [--no-notify] [--weak-signal DBM] [--signal-fall DB]\n"
        "                            [--incident-log FILE]\n"
        "                            [--mqtt URL [--panel NAME] [--mqtt-ca FILE]\n"
        "                            [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]]\n"
        "\nFührt eine Überwachungssitzung aus: alle drei Sekunden eine Messung, jede in eine neue\n"
        "Sitzungs-CSV geschrieben, bis die Dauer um ist oder Strg-C oder SIGTERM die Sitzung\n"
        "sauber beendet.\n\n",
    "\nWith --mqtt the panel’s status, state and incidents go to the broker as well. A broker\n"
    "that is away holds up nothing: incidents wait and are delivered once it is back. The\n"
    "session CSV stays the record.\n\nDrops, weak signals, low batteries, Bluetooth turning off "
    "and a failing session log\nnotify the desktop when it has a notification service. When "
    "standard input is a\nterminal, “m N [NOTE]” and Enter reports a missed press on keypad N "
    "(0 for an\nunknown keypad), “p NAME” and Enter marks the position NAME. While another\n"
    "monitor records into the same session folder, monitor refuses to start and names it.\n\n"
    "Exit status: 0 when the session ran and kept its log, 1 when the session log failed, the\n"
    "live view cannot be written or another monitor records into the session folder, 2 for a\n"
    "wrong call, no folder for the session files, or a scenario, password, CA, certificate or\n"
    "key file that cannot be read.\n\nExample:\n"
    "  veltrow-cli monitor --simulate --virtual-time --duration 86400 --quiet\n":
        "\nMit --mqtt gehen Status, Zustand und Vorfälle des Pults auch an den Broker. Ein\n"
        "abwesender Broker hält nichts auf: Vorfälle warten und werden zugestellt, sobald er\n"
        "zurück ist. Die Sitzungs-CSV bleibt das Protokoll.\n\n"
        "Trennungen, schwache Signale, schwache Akkus, ausgeschaltetes Bluetooth und ein\n"
        "scheiterndes Sitzungsprotokoll melden sich beim Desktop, wenn er einen\n"
        "Benachrichtigungsdienst hat. Ist die Standardeingabe ein Terminal, meldet „m N [NOTIZ]“\n"
        "und Enter einen verpassten Tastendruck auf Tastenfeld N (0 für ein unbekanntes),\n"
        "„p NAME“ und Enter markiert die Position NAME. Zeichnet schon ein anderer monitor in\n"
        "denselben Sitzungsordner auf, startet monitor nicht und nennt ihn.\n\n"
        "Rückgabewert: 0, wenn die Sitzung lief und ihr Protokoll behielt, 1, wenn das\n"
        "Sitzungsprotokoll scheiterte, die Live-Ansicht nicht geschrieben werden kann oder ein\n"
        "anderer monitor in den Sitzungsordner aufzeichnet, 2 bei einem falschen Aufruf, ohne\n"
        "Ordner für die Sitzungsdateien oder wenn eine Szenario-, Passwort-, CA-, Zertifikats-\n"
        "oder Schlüsseldatei nicht gelesen werden kann.\n\nBeispiel:\n"
        "  veltrow-cli monitor --simulate --virtual-time --duration 86400 --quiet\n",
    "Usage: veltrow-cli summarize FILE.csv... [--json]\n\nReads a recorded session CSV and prints "
    "its frames, the dates of the first and last\nframe, its events and recorded disconnects, "
    "and for each series the number of frames\nwith a value and their minimum, mean and maximum. "
    "With several files each summary is\nheaded by its file’s name, and each message starts "
    "with it. With --json it prints one\nJSON object per file instead, one a line, with a “file” "
    "member when there are\nseveral; series without values are left out.\n\n":
        "Aufruf: veltrow-cli summarize FILE.csv... [--json]\n\nLiest eine aufgezeichnete "
        "Sitzungs-CSV und zeigt ihre Zeilen, die Zeiten der ersten und\nletzten Zeile, ihre "
        "Ereignisse und aufgezeichneten Trennungen und für jede Reihe die Zahl\nder Zeilen mit "
        "einem Wert sowie deren Minimum, Mittel und Maximum. Bei mehreren Dateien\nsteht über "
        "jeder Zusammenfassung der Name ihrer Datei, und jede Meldung beginnt damit.\nMit --json "
        "zeigt es stattdessen ein JSON-Objekt je Datei, eines pro Zeile, bei mehreren\nmit einem "
        "Feld „file“; Reihen ohne Werte fehlen.\n\n",
    "\nExit status: 0 on success, 1 when a file is no session CSV or the output cannot be\n"
    "written, 2 for a wrong call or an unreadable file; with several files, the highest.\n":
        "\nRückgabewert: 0 bei Erfolg, 1, wenn eine Datei keine Sitzungs-CSV ist oder die Ausgabe\n"
        "nicht geschrieben werden kann, 2 bei einem falschen Aufruf oder einer unlesbaren Datei;\n"
        "bei mehreren Dateien der höchste.\n",
    "Usage: veltrow-cli report FILE.json [--json]\n\nParses a saved Bluetooth report, made on a "
    "Mac by macOS’s System Information tool\n(“system_profiler -json SPBluetoothDataType”; Linux "
    "has no such tool), the way\na live report is read, and prints the controller’s properties "
    "and every device:\naddress, name, connection, strength, source and whether it counts as a "
    "Bluetooth LE\nkeyboard or keypad. With --json it prints one JSON object instead, the "
    "devices in order\nof address.\n\n":
        "Aufruf: veltrow-cli report FILE.json [--json]\n\nLiest einen gespeicherten "
        "Bluetooth-Bericht, auf einem Mac mit dem Systeminformationen-\nWerkzeug von macOS "
        "erstellt („system_profiler -json SPBluetoothDataType“; Linux hat kein\nsolches "
        "Werkzeug), so wie ein Live-Bericht gelesen wird, und zeigt die Eigenschaften des\n"
        "Controllers und jedes Gerät: Adresse, Name, Verbindung, Stärke, Quelle und ob es als\n"
        "Bluetooth-LE-Tastatur oder -Tastenfeld zählt. Mit --json zeigt es stattdessen ein\n"
        "JSON-Objekt, die Geräte nach Adresse geordnet.\n\n",
    "\nExit status: 0 on success, 1 when the file holds no usable report or the output cannot\n"
    "be written, 2 for a wrong call or an unreadable file.\n":
        "\nRückgabewert: 0 bei Erfolg, 1, wenn die Datei keinen brauchbaren Bericht enthält oder\n"
        "die Ausgabe nicht geschrieben werden kann, 2 bei einem falschen Aufruf oder einer\n"
        "unlesbaren Datei.\n",
    "Run one monitoring session and write its session CSV":
        "Eine Überwachungssitzung ausführen und ihre Sitzungs-CSV schreiben",
    "Summarize recorded session CSVs": "Aufgezeichnete Sitzungs-CSVs zusammenfassen",
    "Show what Veltrow reads from a saved Bluetooth report":
        "Zeigen, was Veltrow aus einem gespeicherten Bluetooth-Bericht liest",
    "Write the PDF report of a recorded session CSV":
        "Den PDF-Bericht einer aufgezeichneten Sitzungs-CSV schreiben",
    "Watch every panel that publishes to an MQTT broker":
        "Jedes Pult beobachten, das an einen MQTT-Broker sendet",
    "Usage: veltrow-cli venue --mqtt URL [--json] [--duration SECONDS] [--record FILE]\n"
    "                         [--max-panels N] [--max-message-bytes N] [--mqtt-ca FILE]\n"
    "                         [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]\n\n"
    "Shows every panel that publishes to the MQTT broker at URL, with its keypads’ link and\n"
    "strength, and every incident across the venue as a line of its own, each once and in its\n"
    "panel’s order, until the duration has passed or Ctrl-C or SIGTERM. A panel whose status\n"
    "is “offline” is shown as offline, and one that sent no state for 10 seconds as\n"
    "silent. Incidents that neither the broker nor the panel’s replay could bring are said so.\n"
    "With --json it prints one JSON object per line for each update: a panel\n"
    "({\"update\":\"panel\",…}), an incident ({\"update\":\"incident\",…}) or a gap\n"
    "({\"update\":\"gap\",…}).\n\n":
        "Aufruf: veltrow-cli venue --mqtt URL [--json] [--duration SECONDS] [--record FILE]\n"
        "                          [--max-panels N] [--max-message-bytes N] [--mqtt-ca FILE]\n"
        "                          [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]\n\n"
        "Zeigt jedes Pult, das an den MQTT-Broker unter URL sendet, mit Verbindung und Stärke\n"
        "seiner Tastenfelder, und jeden Vorfall im ganzen Veranstaltungsort als eigene Zeile,\n"
        "jeden einmal und in der Reihenfolge seines Pults, bis die Dauer um ist oder Strg-C oder\n"
        "SIGTERM. Ein Pult mit dem Status „offline“ wird als offline gezeigt, eines, das 10\n"
        "Sekunden lang keinen Zustand sandte, als still. Vorfälle, die weder der Broker noch die\n"
        "Wiederholung des Pults bringen konnte, werden genannt. Mit --json zeigt es je Änderung\n"
        "ein JSON-Objekt pro Zeile: ein Pult ({\"update\":\"panel\",…}), einen Vorfall\n"
        "({\"update\":\"incident\",…}) oder eine Lücke ({\"update\":\"gap\",…}).\n\n",
    "\nExit status: 0 when the view ran, 1 when the broker refused it (its login, its certificate,\n"
    "or a TLS port given an mqtt:// address) or the record failed, 2 for a wrong call, a record\n"
    "file that exists already, or a password, CA, certificate or key file that cannot be read.\n":
        "\nRückgabewert: 0, wenn die Ansicht lief, 1, wenn der Broker sie ablehnte (seine Anmeldung,\n"
        "sein Zertifikat oder ein TLS-Port mit einer mqtt://-Adresse) oder die Aufzeichnung\n"
        "scheiterte, 2 bei einem falschen Aufruf, einer schon vorhandenen Aufzeichnungsdatei oder\n"
        "einer Passwort-, CA-, Zertifikats- oder Schlüsseldatei, die nicht gelesen werden kann.\n",
    "Watch a simulated radio world instead of this computer’s radios: the built-in scenario, or "
    "the one in FILE. Simulated runs keep assignments of their own and write to “Veltrow/"
    "Simulated sessions”.":
        "Eine simulierte Funkwelt statt der Funkgeräte dieses Computers beobachten: das "
        "eingebaute Szenario oder das in FILE. Simulierte Läufe haben eigene Zuordnungen und "
        "schreiben nach „Veltrow/Simulated sessions“.",
    "Run the simulated session on a virtual clock, as fast as the machine can (needs --simulate "
    "and --duration).":
        "Die simulierte Sitzung auf einer virtuellen Uhr ablaufen lassen, so schnell die "
        "Maschine kann (braucht --simulate und --duration).",
    "Start monitoring as soon as the window opens, as “Start monitoring” does.":
        "Die Überwachung starten, sobald das Fenster aufgeht, wie „Überwachung starten“.",
    "Print JSON instead of text, as told above.": "JSON statt Text ausgeben, wie oben "
        "beschrieben.",
    "Write the report to OUT.pdf (default: FILE with “.pdf” in place of “.csv”). An existing "
    "OUT.pdf is replaced only once the new report is complete and on disk; a device, FIFO or "
    "folder of that name is refused.":
        "Den Bericht nach OUT.pdf schreiben (Vorgabe: FILE mit „.pdf“ statt „.csv“). Eine "
        "vorhandene OUT.pdf wird erst ersetzt, wenn der neue Bericht fertig und auf der Platte "
        "ist; ein Gerät, eine FIFO oder ein Ordner dieses Namens wird abgelehnt.",
    "Stop after this many seconds.": "Nach so vielen Sekunden aufhören.",
    "Write the session CSV into DIR.": "Die Sitzungs-CSV in DIR schreiben.",
    "Give slot N (1 to 6) the keypad ADDRESS and, optionally, the advertising signal BEACON "
    "before the start; saved like any assignment. “N=” clears slot N. May be repeated.":
        "Platz N (1 bis 6) vor dem Start das Tastenfeld ADDRESS und wahlweise das Sendesignal "
        "BEACON geben; gesichert wie jede Zuordnung. „N=“ leert Platz N. Darf wiederholt "
        "werden.",
    "Show no live view and ring no bell on a drop.":
        "Keine Live-Ansicht zeigen und bei einer Trennung nicht klingeln.",
    "Send no desktop notifications this run, whatever the alert settings say.":
        "In diesem Lauf keine Desktop-Benachrichtigungen senden, was die Warnungseinstellungen "
        "auch sagen.",
    "Warn of a weak signal at or below DBM (-127 to 0; default -85) for three samples in a row; "
    "again once it reached DBM + 5.":
        "Vor einem schwachen Signal bei oder unter DBM (-127 bis 0; Vorgabe -85) drei Messungen "
        "lang warnen; erneut, sobald es DBM + 5 erreichte.",
    "Warn of a falling signal when a keypad’s reading falls by DB (1 to 100; default 12) or "
    "more within ten samples; in the window for this run, whatever the alert settings say.":
        "Vor einem fallenden Signal warnen, wenn der Messwert eines Tastenfelds binnen zehn "
        "Messungen um DB (1 bis 100; Vorgabe 12) oder mehr fällt; im Fenster für diesen Lauf, "
        "was die Warnungseinstellungen auch sagen.",
    "Append every incident to FILE as one line of JSON: id, time, kind, detail, position, slot "
    "and level.":
        "Jeden Vorfall als eine JSON-Zeile an FILE anhängen: Kennung, Zeit, Art, Einzelheit, "
        "Position, Platz und Stufe.",
    "Write every incident with its panel, and the panels’ keypads, to FILE, a new CSV that "
    "session-report reads.":
        "Jeden Vorfall mit seinem Pult und die Tastenfelder der Pulte nach FILE schreiben, einer "
        "neuen CSV, die session-report liest.",
    "Show at most N panels (default 200).": "Höchstens N Pulte zeigen (Vorgabe 200).",
    "Drop messages larger than N bytes (default 65536).":
        "Nachrichten über N Bytes verwerfen (Vorgabe 65536).",
    "Run the scenario in virtual time with monitoring started and, after a simulated minute, "
    "write one PNG per page and sheet into DIR, then exit (needs --simulate).":
        "Das Szenario in virtueller Zeit mit gestarteter Überwachung ablaufen lassen, nach "
        "einer simulierten Minute je Seite und Dialog ein PNG in DIR schreiben und dann enden "
        "(braucht --simulate).",
    "The MQTT broker: mqtt://host[:port] or mqtts://[user@]host[:port].":
        "Der MQTT-Broker: mqtt://host[:port] oder mqtts://[user@]host[:port].",
    "The panel’s name in the venue (default: the host name).":
        "Der Name des Pults im Veranstaltungsort (Vorgabe: der Rechnername).",
    "The CA certificate that signed the broker’s (mqtts).":
        "Das CA-Zertifikat, das das des Brokers signiert hat (mqtts).",
    "A client certificate (mqtts); give its key with --mqtt-key.":
        "Ein Client-Zertifikat (mqtts); seinen Schlüssel mit --mqtt-key angeben.",
    "The key of the client certificate (mqtts).": "Der Schlüssel des Client-Zertifikats (mqtts).",
    "The password of the URL’s user, on the file’s first line; else it is taken from "
    "VELTROW_MQTT_PASSWORD.":
        "Das Passwort des Benutzers der URL, in der ersten Zeile der Datei; sonst wird es aus "
        "VELTROW_MQTT_PASSWORD genommen.",
    "Forget the kept broker settings and publish nothing.":
        "Die gemerkten Broker-Einstellungen vergessen und nichts senden.",
    "Show the release.": "Die Version zeigen.",
    "Show this help.": "Diese Hilfe zeigen.",
    "Options:": "Optionen:",
    "Usage: veltrow-cli session-report FILE.csv [-o OUT.pdf]\n\nWrites the report of a recorded "
    "session as a PDF to hand in: the session’s times and\npositions, the figures of every "
    "keypad, the signal timeline, every incident with what\nthe samples before each drop show, "
    "and on every page the SHA-256 of the file, so anyone\ncan check that the report belongs to "
    "it (sha256sum FILE.csv).\n\n":
        "Aufruf: veltrow-cli session-report FILE.csv [-o OUT.pdf]\n\nSchreibt den Bericht einer "
        "aufgezeichneten Sitzung als PDF zum Abgeben: Zeiten und\nPositionen der Sitzung, die "
        "Zahlen jedes Tastenfelds, den Signalverlauf, jeden Vorfall mit\ndem, was die Messungen "
        "vor jeder Trennung zeigen, und auf jeder Seite den SHA-256 der\nDatei, damit jeder "
        "prüfen kann, dass der Bericht zu ihr gehört (sha256sum FILE.csv).\n\n",
    "\nThe paper is Letter where the locale uses it, A4 everywhere else. The same file gives\n"
    "the same bytes: the report is dated by its last sample, or by SOURCE_DATE_EPOCH.\n\nExit "
    "status: 0 on success, 1 when the file is no session CSV or the report could not be\n"
    "written, 2 for a wrong call, an unreadable file or an OUT.pdf that is no regular file.\n":
        "\nDas Papier ist Letter, wo das Gebietsschema es nutzt, sonst überall A4. Dieselbe Datei\n"
        "ergibt dieselben Bytes: der Bericht trägt das Datum seiner letzten Messung oder\n"
        "SOURCE_DATE_EPOCH.\n\n"
        "Rückgabewert: 0 bei Erfolg, 1, wenn die Datei keine Sitzungs-CSV ist oder der Bericht\n"
        "nicht geschrieben werden konnte, 2 bei einem falschen Aufruf, einer unlesbaren Datei\n"
        "oder einer OUT.pdf, die keine reguläre Datei ist.\n",
    "Usage: veltrow [--simulate[=SCENARIO.json]] [--start] [--no-notify] [--screenshot DIR]\n"
    "               [--incident-log FILE] [--signal-fall DB]\n"
    "               [--mqtt URL [--panel NAME] [--mqtt-ca FILE] [--mqtt-cert FILE\n"
    "               --mqtt-key FILE] [--mqtt-password-file FILE]] [--no-mqtt]\n"
    "       veltrow --help | --version\n\n"
    "Watches the Bluetooth scoring keypads of a judging session in a desktop window.\n\n"
    "With --mqtt it publishes this panel to the broker and shows the “Venue” page of\n"
    "every panel there. The window keeps the broker options for the next start (of the\n"
    "password file only its name); --no-mqtt forgets them.\n\n":
        "Aufruf: veltrow [--simulate[=SCENARIO.json]] [--start] [--no-notify] [--screenshot DIR]\n"
        "                [--incident-log FILE] [--signal-fall DB]\n"
        "                [--mqtt URL [--panel NAME] [--mqtt-ca FILE] [--mqtt-cert FILE\n"
        "                --mqtt-key FILE] [--mqtt-password-file FILE]] [--no-mqtt]\n"
        "        veltrow --help | --version\n\n"
        "Überwacht die Bluetooth-Wertungstastenfelder einer Kampfrichtersitzung in einem\n"
        "Desktop-Fenster.\n\n"
        "Mit --mqtt sendet es dieses Pult an den Broker und zeigt die Seite „Veranstaltungsort“\n"
        "mit jedem Pult dort. Das Fenster merkt sich die Broker-Optionen für den nächsten Start\n"
        "(von der Passwortdatei nur den Namen); --no-mqtt vergisst sie.\n\n",
    "\nOne window runs per user and desktop session: a second launch hands its options to it\n"
    "(--start starts monitoring there) and brings it forward.\n\nExit status: 0 when the window "
    "was closed, the pictures were written or the options\nwere handed to the open window, 1 "
    "when the session could not be opened, no picture\nwas written, there is no display or the "
    "open window refused the options, 2 for a\nwrong call.\n":
        "\nJe Benutzer und Desktop-Sitzung läuft ein Fenster: Ein zweiter Start übergibt ihm seine\n"
        "Optionen (--start startet dort die Überwachung) und holt es nach vorn.\n\n"
        "Rückgabewert: 0, wenn das Fenster geschlossen wurde, die Bilder geschrieben oder die\n"
        "Optionen an das offene Fenster übergeben wurden, 1, wenn die Sitzung nicht geöffnet\n"
        "werden konnte, kein Bild geschrieben wurde, keine Anzeige da ist oder das offene Fenster\n"
        "die Optionen ablehnte, 2 bei einem falschen Aufruf.\n",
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
