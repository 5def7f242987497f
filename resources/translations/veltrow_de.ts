<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Words</name>
    <message>
        <source>Sample {}</source>
        <translation>Messung {}</translation>
    </message>
    <message>
        <source>{} advertiser nearby</source>
        <translation>{} Sender in der Nähe</translation>
    </message>
    <message>
        <source>{} advertisers nearby</source>
        <translation>{} Sender in der Nähe</translation>
    </message>
    <message>
        <source>No keypads assigned</source>
        <translation>Keine Tastenfelder zugeordnet</translation>
    </message>
    <message>
        <source>Wi-Fi  {}  noise {}</source>
        <translation>WLAN  {}  Rauschen {}</translation>
    </message>
    <message>
        <source>Session started</source>
        <translation>Sitzung gestartet</translation>
    </message>
    <message>
        <source>Session stopped</source>
        <translation>Sitzung beendet</translation>
    </message>
    <message>
        <source>Sampling gap</source>
        <translation>Messlücke</translation>
    </message>
    <message>
        <source>Connection report</source>
        <translation>Verbindungsbericht</translation>
    </message>
    <message>
        <source>Bluetooth status</source>
        <translation>Bluetooth-Status</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Reconnected</source>
        <translation>Wieder verbunden</translation>
    </message>
    <message>
        <source>Status unavailable</source>
        <translation>Status nicht verfügbar</translation>
    </message>
    <message>
        <source>Connection visible</source>
        <translation>Verbindung sichtbar</translation>
    </message>
    <message>
        <source>Multiple keypads dropped</source>
        <translation>Mehrere Tastenfelder getrennt</translation>
    </message>
    <message>
        <source>Elevated 2.4 GHz noise</source>
        <translation>Erhöhtes 2,4-GHz-Rauschen</translation>
    </message>
    <message>
        <source>Position marked</source>
        <translation>Position markiert</translation>
    </message>
    <message>
        <source>Assignment changed</source>
        <translation>Zuordnung geändert</translation>
    </message>
    <message>
        <source>Missed press reported</source>
        <translation>Verpasster Tastendruck gemeldet</translation>
    </message>
    <message>
        <source>Wi-Fi survey started</source>
        <translation>WLAN-Erhebung gestartet</translation>
    </message>
    <message>
        <source>Wi-Fi survey completed</source>
        <translation>WLAN-Erhebung abgeschlossen</translation>
    </message>
    <message>
        <source>Wi-Fi survey unavailable</source>
        <translation>WLAN-Erhebung nicht verfügbar</translation>
    </message>
    <message>
        <source>Weak signal</source>
        <translation>Schwaches Signal</translation>
    </message>
    <message>
        <source>Low battery</source>
        <translation>Akku schwach</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Unconfirmed</source>
        <translation>Unbestätigt</translation>
    </message>
    <message>
        <source>Signal only</source>
        <translation>Nur Signal</translation>
    </message>
    <message>
        <source>Unassigned</source>
        <translation>Nicht zugeordnet</translation>
    </message>
    <message>
        <source>Wi-Fi signal</source>
        <translation>WLAN-Signal</translation>
    </message>
    <message>
        <source>Keypad 1</source>
        <translation>Tastenfeld 1</translation>
    </message>
    <message>
        <source>Keypad 2</source>
        <translation>Tastenfeld 2</translation>
    </message>
    <message>
        <source>Keypad 3</source>
        <translation>Tastenfeld 3</translation>
    </message>
    <message>
        <source>Keypad 4</source>
        <translation>Tastenfeld 4</translation>
    </message>
    <message>
        <source>Keypad 5</source>
        <translation>Tastenfeld 5</translation>
    </message>
    <message>
        <source>Keypad 6</source>
        <translation>Tastenfeld 6</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Acknowledge</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Unknown keypad</source>
        <translation>Unbekanntes Tastenfeld</translation>
    </message>
    <message>
        <source>Keypad</source>
        <translation>Tastenfeld</translation>
    </message>
    <message>
        <source>Optional note, e.g. judge 3, routine 12</source>
        <translation>Optionale Notiz, z. B. Richter 3, Übung 12</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Desktop notifications</source>
        <translation>Desktop-Benachrichtigungen</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>Einmal</translation>
    </message>
    <message>
        <source>Repeat every 10 s until acknowledged</source>
        <translation>Alle 10 s wiederholen, bis bestätigt</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Weak signal at or below</source>
        <translation>Schwaches Signal bei oder unter</translation>
    </message>
    <message>
        <source>Recovered at</source>
        <translation>Erholt bei</translation>
    </message>
    <message>
        <source>Alert</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Report missed press…</source>
        <translation>Verpassten Tastendruck melden …</translation>
    </message>
    <message>
        <source>This keypad is already assigned to {}. Clear that slot first to move it.</source>
        <translation>Dieses Tastenfeld ist bereits {} zugeordnet. Leeren Sie zuerst diesen Platz, um es zu verschieben.</translation>
    </message>
    <message>
        <source>Selected {} for {}.</source>
        <translation>{} für {} ausgewählt.</translation>
    </message>
    <message>
        <source>{} device</source>
        <translation>Gerät für {}</translation>
    </message>
    <message>
        <source>{} advertising signal</source>
        <translation>Sendesignal für {}</translation>
    </message>
    <message>
        <source>Identify {} by key press</source>
        <translation>{} per Tastendruck erkennen</translation>
    </message>
    <message>
        <source>Assign your keypads</source>
        <translation>Tastenfelder zuordnen</translation>
    </message>
    <message>
        <source>Choose Press a key beside a slot, then tap the physical keypad for that slot. You can also select its Bluetooth address while monitoring.</source>
        <translation>Wählen Sie „Taste drücken“ neben einem Platz und tippen Sie dann auf das Tastenfeld für diesen Platz. Während der Überwachung können Sie auch seine Bluetooth-Adresse wählen.</translation>
    </message>
    <message>
        <source>Choose an advertising signal as a fallback</source>
        <translation>Ersatzweise ein Sendesignal wählen</translation>
    </message>
    <message>
        <source>Paired Bluetooth device</source>
        <translation>Gekoppeltes Bluetooth-Gerät</translation>
    </message>
    <message>
        <source>Bluetooth LE signal</source>
        <translation>Bluetooth-LE-Signal</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keins</translation>
    </message>
    <message>
        <source>Last seen</source>
        <translation>Zuletzt gesehen</translation>
    </message>
    <message>
        <source>Press a key</source>
        <translation>Taste drücken</translation>
    </message>
    <message>
        <source>Cancel press</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel key press</source>
        <translation>Tastendruck abbrechen</translation>
    </message>
    <message>
        <source>Key presses cannot be read on this computer. Choose the keypad from the list instead.</source>
        <translation>Tastendrücke können auf diesem Computer nicht gelesen werden. Wählen Sie das Tastenfeld stattdessen aus der Liste.</translation>
    </message>
    <message>
        <source>Save assignments</source>
        <translation>Zuordnungen sichern</translation>
    </message>
    <message>
        <source>Each keypad and each advertising signal can be assigned to one slot. Check the selections.</source>
        <translation>Jedes Tastenfeld und jedes Sendesignal kann nur einem Platz zugeordnet werden. Prüfen Sie die Auswahl.</translation>
    </message>
    <message>
        <source>Key press identification stopped when the window lost focus.</source>
        <translation>Die Erkennung per Tastendruck wurde beendet, weil das Fenster den Fokus verlor.</translation>
    </message>
    <message>
        <source>Local name</source>
        <translation>Lokaler Name</translation>
    </message>
    <message>
        <source>Advertising company</source>
        <translation>Sendende Firma</translation>
    </message>
    <message>
        <source>Advertised services</source>
        <translation>Angebotene Dienste</translation>
    </message>
    <message>
        <source>Bluetooth address</source>
        <translation>Bluetooth-Adresse</translation>
    </message>
    <message>
        <source>Connection at last check</source>
        <translation>Verbindung bei der letzten Prüfung</translation>
    </message>
    <message>
        <source>Last checked</source>
        <translation>Zuletzt geprüft</translation>
    </message>
    <message>
        <source>Signal at last check</source>
        <translation>Signal bei der letzten Prüfung</translation>
    </message>
    <message>
        <source>First observed</source>
        <translation>Zuerst beobachtet</translation>
    </message>
    <message>
        <source>Last advertisement</source>
        <translation>Letzte Aussendung</translation>
    </message>
    <message>
        <source>Discoveries received</source>
        <translation>Empfangene Meldungen</translation>
    </message>
    <message>
        <source>Last signal</source>
        <translation>Letztes Signal</translation>
    </message>
    <message>
        <source>Signal range</source>
        <translation>Signalbereich</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Device identification</source>
        <translation>Gerätekennung</translation>
    </message>
    <message>
        <source>Cancel read</source>
        <translation>Lesen abbrechen</translation>
    </message>
    <message>
        <source>This signal is broadcast only. Identification comes from its advertisements.</source>
        <translation>Dieses Signal wird nur ausgesendet. Die Kennung stammt aus seinen Aussendungen.</translation>
    </message>
    <message>
        <source>Read device information</source>
        <translation>Geräteinformationen lesen</translation>
    </message>
    <message>
        <source>Connects briefly to read any model, serial number and version details the device shares.</source>
        <translation>Verbindet sich kurz, um Modell, Seriennummer und Versionsangaben zu lesen, die das Gerät preisgibt.</translation>
    </message>
    <message>
        <source>Cached Bluetooth profile</source>
        <translation>Zwischengespeichertes Bluetooth-Profil</translation>
    </message>
    <message>
        <source>Bluetooth LE advertisements</source>
        <translation>Bluetooth-LE-Aussendungen</translation>
    </message>
    <message>
        <source>Waiting for an advertisement.</source>
        <translation>Warte auf eine Aussendung.</translation>
    </message>
    <message>
        <source>Last reported advertisement fields</source>
        <translation>Zuletzt gemeldete Felder der Aussendung</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>{} · Recorded disconnects: {}</source>
        <translation>{} · Aufgezeichnete Trennungen: {}</translation>
    </message>
    <message>
        <source>{} in the last 15 seconds</source>
        <translation>{} in den letzten 15 Sekunden</translation>
    </message>
    <message>
        <source>No scan reading</source>
        <translation>Keine Suchmessung</translation>
    </message>
    <message>
        <source>No samples in the time window</source>
        <translation>Keine Messungen im Zeitfenster</translation>
    </message>
    <message>
        <source>Live signal timeline</source>
        <translation>Signalverlauf live</translation>
    </message>
    <message>
        <source>Recorded signal timeline</source>
        <translation>Aufgezeichneter Signalverlauf</translation>
    </message>
    <message>
        <source>Time window</source>
        <translation>Zeitfenster</translation>
    </message>
    <message>
        <source>Return to live</source>
        <translation>Zurück zu live</translation>
    </message>
    <message>
        <source>Open session CSV…</source>
        <translation>Sitzungs-CSV öffnen …</translation>
    </message>
    <message>
        <source>Opening…</source>
        <translation>Wird geöffnet …</translation>
    </message>
    <message>
        <source>Time in session</source>
        <translation>Zeit in der Sitzung</translation>
    </message>
    <message>
        <source>Nearby BLE advertisers</source>
        <translation>BLE-Sender in der Nähe</translation>
    </message>
    <message>
        <source>Start monitoring or open a session CSV to see readings.</source>
        <translation>Starten Sie die Überwachung oder öffnen Sie eine Sitzungs-CSV, um Messwerte zu sehen.</translation>
    </message>
    <message>
        <source>Signal history in dBm</source>
        <translation>Signalverlauf in dBm</translation>
    </message>
    <message>
        <source>Number of nearby Bluetooth LE advertisers over time</source>
        <translation>Anzahl der Bluetooth-LE-Sender in der Nähe im Zeitverlauf</translation>
    </message>
    <message>
        <source>Open session CSV</source>
        <translation>Sitzungs-CSV öffnen</translation>
    </message>
    <message>
        <source>Comma-separated text (*.csv)</source>
        <translation>Kommagetrennter Text (*.csv)</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Warte</translation>
    </message>
    <message>
        <source>No signal reported</source>
        <translation>Kein Signal gemeldet</translation>
    </message>
    <message>
        <source>No reading</source>
        <translation>Kein Messwert</translation>
    </message>
    <message>
        <source>Battery {}%</source>
        <translation>Akku {} %</translation>
    </message>
    <message>
        <source>low</source>
        <translation>schwach</translation>
    </message>
    <message>
        <source>Show device details</source>
        <translation>Gerätedetails zeigen</translation>
    </message>
    <message>
        <source>Assign a keypad</source>
        <translation>Ein Tastenfeld zuordnen</translation>
    </message>
    <message>
        <source>Connect your keypads, then open Assign keypads and press a key on each one to give it a number.</source>
        <translation>Verbinden Sie Ihre Tastenfelder, öffnen Sie dann „Tastenfelder zuordnen“ und drücken Sie auf jedem eine Taste, um ihm eine Nummer zu geben.</translation>
    </message>
    <message>
        <source>Latest {} dBm, lowest {} dBm, highest {} dBm</source>
        <translation>Zuletzt {} dBm, niedrigster Wert {} dBm, höchster Wert {} dBm</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Disconnects</source>
        <translation>Trennungen</translation>
    </message>
    <message>
        <source>Last 2 minutes</source>
        <translation>Letzte 2 Minuten</translation>
    </message>
    <message>
        <source>Signal strength</source>
        <translation>Signalstärke</translation>
    </message>
    <message>
        <source>Keypad signals</source>
        <translation>Signale der Tastenfelder</translation>
    </message>
    <message>
        <source>Session disconnects</source>
        <translation>Trennungen der Sitzung</translation>
    </message>
    <message>
        <source>Each observed change from connected to disconnected counts once for that keypad.</source>
        <translation>Jeder beobachtete Wechsel von verbunden zu getrennt zählt einmal für dieses Tastenfeld.</translation>
    </message>
    <message>
        <source>Assign keypads…</source>
        <translation>Tastenfelder zuordnen …</translation>
    </message>
    <message>
        <source>Signal trend over the last two minutes</source>
        <translation>Signalverlauf der letzten zwei Minuten</translation>
    </message>
    <message>
        <source>No signal in the last two minutes</source>
        <translation>Kein Signal in den letzten zwei Minuten</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Pad {}</source>
        <translation>Feld {}</translation>
    </message>
    <message>
        <source>Missed presses</source>
        <translation>Verpasste Tastendrücke</translation>
    </message>
    <message>
        <source>No readings</source>
        <translation>Keine Messwerte</translation>
    </message>
    <message>
        <source>None reported</source>
        <translation>Keine gemeldet</translation>
    </message>
    <message>
        <source>Compare laptop positions</source>
        <translation>Laptop-Positionen vergleichen</translation>
    </message>
    <message>
        <source>Mark a position and leave the laptop there for several readings. Compare each keypad’s mean signal in dBm. A less negative value is stronger.</source>
        <translation>Markieren Sie eine Position und lassen Sie den Laptop dort für mehrere Messungen stehen. Vergleichen Sie das mittlere Signal jedes Tastenfelds in dBm. Ein weniger negativer Wert ist stärker.</translation>
    </message>
    <message>
        <source>Your marked positions will appear here.</source>
        <translation>Ihre markierten Positionen erscheinen hier.</translation>
    </message>
    <message>
        <source>Hover over a reading for its source and sample count. Each average uses one signal source.</source>
        <translation>Zeigen Sie auf einen Messwert, um Quelle und Anzahl der Messungen zu sehen. Jeder Mittelwert nutzt eine Signalquelle.</translation>
    </message>
    <message>
        <source>Mark laptop position</source>
        <translation>Laptop-Position markieren</translation>
    </message>
    <message>
        <source>Subsequent readings will be labelled with this position in the session log.</source>
        <translation>Folgende Messungen werden im Sitzungsprotokoll mit dieser Position versehen.</translation>
    </message>
    <message>
        <source>e.g. Town hall, front table</source>
        <translation>z. B. Rathaus, vorderer Tisch</translation>
    </message>
    <message>
        <source>Mark position</source>
        <translation>Position markieren</translation>
    </message>
    <message>
        <source>Session events</source>
        <translation>Ereignisse der Sitzung</translation>
    </message>
    <message>
        <source>Connection changes and position markers will appear here.</source>
        <translation>Verbindungswechsel und Positionsmarken erscheinen hier.</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>MHz</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>Rauschen</translation>
    </message>
    <message>
        <source>Signal-to-noise ratio</source>
        <translation>Signal-Rausch-Abstand</translation>
    </message>
    <message>
        <source>Transmit rate</source>
        <translation>Übertragungsrate</translation>
    </message>
    <message>
        <source>PHY</source>
        <translation>PHY</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Network name</source>
        <translation>Netzwerkname</translation>
    </message>
    <message>
        <source>Access point (BSSID)</source>
        <translation>Zugangspunkt (BSSID)</translation>
    </message>
    <message>
        <source>Country code</source>
        <translation>Ländercode</translation>
    </message>
    <message>
        <source>Channel {}</source>
        <translation>Kanal {}</translation>
    </message>
    <message>
        <source>Nearby Bluetooth LE signals</source>
        <translation>Bluetooth-LE-Signale in der Nähe</translation>
    </message>
    <message>
        <source>Advertising devices and Wi-Fi network counts give context. Measuring Bluetooth channel use or identifying a radio interferer requires a spectrum analyser.</source>
        <translation>Sendende Geräte und die Zahl der WLAN-Netze geben Anhaltspunkte. Die Belegung der Bluetooth-Kanäle zu messen oder einen Störsender zu finden, erfordert einen Spektrumanalysator.</translation>
    </message>
    <message>
        <source>Waiting for Bluetooth advertisements…</source>
        <translation>Warte auf Bluetooth-Aussendungen …</translation>
    </message>
    <message>
        <source>Start monitoring to see nearby signals.</source>
        <translation>Starten Sie die Überwachung, um Signale in der Nähe zu sehen.</translation>
    </message>
    <message>
        <source>Known Bluetooth devices</source>
        <translation>Bekannte Bluetooth-Geräte</translation>
    </message>
    <message>
        <source>Bluetooth adapter</source>
        <translation>Bluetooth-Adapter</translation>
    </message>
    <message>
        <source>Current Wi-Fi link</source>
        <translation>Aktuelle WLAN-Verbindung</translation>
    </message>
    <message>
        <source>Nearby 2.4 GHz Wi-Fi</source>
        <translation>2,4-GHz-WLAN in der Nähe</translation>
    </message>
    <message>
        <source>Survey Wi-Fi channels</source>
        <translation>WLAN-Kanäle erheben</translation>
    </message>
    <message>
        <source>Surveying…</source>
        <translation>Wird erhoben …</translation>
    </message>
    <message>
        <source>Take a survey at each position to compare which Wi-Fi channels are in use.</source>
        <translation>Erheben Sie an jeder Position, welche WLAN-Kanäle belegt sind, um sie zu vergleichen.</translation>
    </message>
    <message>
        <source>Primary channel</source>
        <translation>Hauptkanal</translation>
    </message>
    <message>
        <source>Networks</source>
        <translation>Netze</translation>
    </message>
    <message>
        <source>Strongest signal</source>
        <translation>Stärkstes Signal</translation>
    </message>
    <message>
        <source>Keypads</source>
        <translation>Tastenfelder</translation>
    </message>
    <message>
        <source>Graphs</source>
        <translation>Diagramme</translation>
    </message>
    <message>
        <source>Positions</source>
        <translation>Positionen</translation>
    </message>
    <message>
        <source>Event log</source>
        <translation>Ereignisprotokoll</translation>
    </message>
    <message>
        <source>Venue</source>
        <translation>Veranstaltungsort</translation>
    </message>
    <message>
        <source>Nearby Bluetooth devices</source>
        <translation>Bluetooth-Geräte in der Nähe</translation>
    </message>
    <message>
        <source>Wi-Fi channel survey</source>
        <translation>WLAN-Kanalerhebung</translation>
    </message>
    <message>
        <source>Monitoring</source>
        <translation>Überwachung</translation>
    </message>
    <message>
        <source>Bluetooth</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <translation>WLAN</translation>
    </message>
    <message>
        <source>{} of {}</source>
        <translation>{} von {}</translation>
    </message>
    <message>
        <source>Keypads connected</source>
        <translation>Verbundene Tastenfelder</translation>
    </message>
    <message>
        <source>{} of 6 assigned</source>
        <translation>{} von 6 zugeordnet</translation>
    </message>
    <message>
        <source>Shares the Bluetooth band</source>
        <translation>Teilt das Bluetooth-Band</translation>
    </message>
    <message>
        <source>Current Wi-Fi channel</source>
        <translation>Aktueller WLAN-Kanal</translation>
    </message>
    <message>
        <source>Wi-Fi noise</source>
        <translation>WLAN-Rauschen</translation>
    </message>
    <message>
        <source>On the current Wi-Fi channel</source>
        <translation>Auf dem aktuellen WLAN-Kanal</translation>
    </message>
    <message>
        <source>Ready to monitor</source>
        <translation>Bereit zur Überwachung</translation>
    </message>
    <message>
        <source>Stop session</source>
        <translation>Sitzung beenden</translation>
    </message>
    <message>
        <source>Start monitoring</source>
        <translation>Überwachung starten</translation>
    </message>
    <message>
        <source>Position unmarked</source>
        <translation>Position nicht markiert</translation>
    </message>
    <message>
        <source>{} — simulated radios</source>
        <translation>{} – simulierte Funkgeräte</translation>
    </message>
    <message>
        <source>Radio Environment</source>
        <translation>Funkumgebung</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Show CSV log</source>
        <translation>CSV-Protokoll zeigen</translation>
    </message>
    <message>
        <source>Simulated radios</source>
        <translation>Simulierte Funkgeräte</translation>
    </message>
    <message>
        <source>Every reading comes from the built-in simulated radio world, not from this computer’s Bluetooth and Wi-Fi.</source>
        <translation>Jeder Messwert stammt aus der eingebauten simulierten Funkwelt, nicht aus Bluetooth und WLAN dieses Computers.</translation>
    </message>
    <message>
        <source>A demo: the keypads, Bluetooth and Wi-Fi are simulated and the scenario acts by itself. Your own actions work too.</source>
        <translation>Eine Vorführung: Tastenfelder, Bluetooth und WLAN sind simuliert, und das Szenario läuft von selbst. Ihre eigenen Aktionen funktionieren auch.</translation>
    </message>
    <message>
        <source>Alerts</source>
        <translation>Warnungen</translation>
    </message>
    <message>
        <source>Acknowledge alerts</source>
        <translation>Warnungen bestätigen</translation>
    </message>
    <message>
        <source>Alert settings…</source>
        <translation>Warnungseinstellungen …</translation>
    </message>
    <message>
        <source>Export report…</source>
        <translation>Bericht exportieren …</translation>
    </message>
    <message>
        <source>Exporting…</source>
        <translation>Wird exportiert …</translation>
    </message>
    <message>
        <source>Export session report</source>
        <translation>Sitzungsbericht exportieren</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>PDF-Dokument (*.pdf)</translation>
    </message>
    <message>
        <source>Report missed press</source>
        <translation>Verpassten Tastendruck melden</translation>
    </message>
    <message>
        <source>Logs a press the keypad did not deliver, at the current position.</source>
        <translation>Protokolliert einen Tastendruck, den das Tastenfeld nicht übermittelt hat, an der aktuellen Position.</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Melden</translation>
    </message>
    <message>
        <source>Alert settings</source>
        <translation>Warnungseinstellungen</translation>
    </message>
    <message>
        <source>Drops and warnings show in the banner until acknowledged; these choose what else tells you.</source>
        <translation>Trennungen und Warnungen stehen im Banner, bis sie bestätigt sind; hier wählen Sie, was Sie sonst noch darauf hinweist.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>{} to {} dBm</source>
        <translation>{} bis {} dBm</translation>
    </message>
    <message>
        <source>{} seen in the last 15 seconds{}Strongest first</source>
        <translation>{} in den letzten 15 Sekunden gesehen{}Stärkste zuerst</translation>
    </message>
    <message>
        <source>Connected link</source>
        <translation>Bestehende Verbindung</translation>
    </message>
    <message>
        <source>Bluetooth LE link</source>
        <translation>Bluetooth-LE-Verbindung</translation>
    </message>
    <message>
        <source>Advertisement</source>
        <translation>Aussendung</translation>
    </message>
    <message>
        <source>{} and {}</source>
        <translation>{} und {}</translation>
    </message>
    <message>
        <source>Keypads {}</source>
        <translation>Tastenfelder {}</translation>
    </message>
    <message>
        <source>Bluetooth turned off</source>
        <translation>Bluetooth ausgeschaltet</translation>
    </message>
    <message>
        <source>Keypads cannot be monitored until Bluetooth is on again.</source>
        <translation>Die Tastenfelder können erst wieder überwacht werden, wenn Bluetooth an ist.</translation>
    </message>
    <message>
        <source>Bluetooth not allowed</source>
        <translation>Bluetooth nicht erlaubt</translation>
    </message>
    <message>
        <source>Bluetooth unavailable</source>
        <translation>Bluetooth nicht verfügbar</translation>
    </message>
    <message>
        <source>Keypads cannot be monitored: this computer’s Bluetooth cannot scan.</source>
        <translation>Die Tastenfelder können nicht überwacht werden: Das Bluetooth dieses Computers kann nicht suchen.</translation>
    </message>
    <message>
        <source>{} is back at {}.</source>
        <translation>{} ist seit {} wieder da.</translation>
    </message>
    <message>
        <source>{} reconnected</source>
        <translation>{} wieder verbunden</translation>
    </message>
    <message>
        <source>{} disconnected</source>
        <translation>{} getrennt</translation>
    </message>
    <message>
        <source>{} is still disconnected.</source>
        <translation>{} ist noch getrennt.</translation>
    </message>
    <message>
        <source>{} are still disconnected.</source>
        <translation>{} sind noch getrennt.</translation>
    </message>
    <message>
        <source>{} dropped at {}.</source>
        <translation>{} um {} getrennt.</translation>
    </message>
    <message>
        <source>Dropped at {}.</source>
        <translation>Getrennt um {}.</translation>
    </message>
    <message>
        <source>{} dropped at {}</source>
        <translation>{} um {} getrennt</translation>
    </message>
    <message>
        <source>{} at {}</source>
        <translation>{} um {}</translation>
    </message>
    <message>
        <source>Bluetooth on again</source>
        <translation>Bluetooth wieder an</translation>
    </message>
    <message>
        <source>Keypads are monitored again since {}.</source>
        <translation>Die Tastenfelder werden seit {} wieder überwacht.</translation>
    </message>
    <message>
        <source>Session log interrupted</source>
        <translation>Sitzungsprotokoll unterbrochen</translation>
    </message>
    <message>
        <source>Session log unavailable</source>
        <translation>Sitzungsprotokoll nicht verfügbar</translation>
    </message>
    <message>
        <source>Notifications: {} was dropped while the notification service was slow; the session CSV keeps every incident.</source>
        <translation>Benachrichtigungen: {} wurde verworfen, weil der Benachrichtigungsdienst zu langsam war; die Sitzungs-CSV enthält jeden Vorfall.</translation>
    </message>
    <message>
        <source>Notifications: {} were dropped while the notification service was slow; the session CSV keeps every incident.</source>
        <translation>Benachrichtigungen: {} wurden verworfen, weil der Benachrichtigungsdienst zu langsam war; die Sitzungs-CSV enthält jeden Vorfall.</translation>
    </message>
    <message>
        <source>{} alerts</source>
        <translation>{} Warnungen</translation>
    </message>
    <message>
        <source>Signal falling</source>
        <translation>Signal fällt</translation>
    </message>
    <message>
        <source>Bluetooth is off</source>
        <translation>Bluetooth ist aus</translation>
    </message>
    <message>
        <source>Bluetooth is blocked</source>
        <translation>Bluetooth ist blockiert</translation>
    </message>
    <message>
        <source>No Bluetooth adapter</source>
        <translation>Kein Bluetooth-Adapter</translation>
    </message>
    <message>
        <source>Bluetooth service unreachable</source>
        <translation>Bluetooth-Dienst nicht erreichbar</translation>
    </message>
    <message>
        <source>Bluetooth scanning unavailable</source>
        <translation>Bluetooth-Suche nicht verfügbar</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Address type</source>
        <translation>Adresstyp</translation>
    </message>
    <message>
        <source>Alias</source>
        <translation>Alias</translation>
    </message>
    <message>
        <source>Chipset</source>
        <translation>Chipsatz</translation>
    </message>
    <message>
        <source>Class of device</source>
        <translation>Geräteklasse</translation>
    </message>
    <message>
        <source>Discoverable</source>
        <translation>Sichtbar</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Firmware-Version</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Pairable</source>
        <translation>Koppelbar</translation>
    </message>
    <message>
        <source>Product ID</source>
        <translation>Produkt-ID</translation>
    </message>
    <message>
        <source>Product version</source>
        <translation>Produktversion</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Supported services</source>
        <translation>Unterstützte Dienste</translation>
    </message>
    <message>
        <source>Transport</source>
        <translation>Übertragung</translation>
    </message>
    <message>
        <source>Service UUIDs</source>
        <translation>Dienst-UUIDs</translation>
    </message>
    <message>
        <source>Vendor ID</source>
        <translation>Hersteller-ID</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Erscheinungsbild</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Akku</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>Blockiert</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Major type</source>
        <translation>Hauptklasse</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Minor type</source>
        <translation>Unterklasse</translation>
    </message>
    <message>
        <source>Paired</source>
        <translation>Gekoppelt</translation>
    </message>
    <message>
        <source>Signal (RSSI)</source>
        <translation>Signal (RSSI)</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Services</source>
        <translation>Dienste</translation>
    </message>
    <message>
        <source>Trusted</source>
        <translation>Vertraut</translation>
    </message>
    <message>
        <source>Transmit power</source>
        <translation>Sendeleistung</translation>
    </message>
    <message>
        <source>On</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Wi-Fi on this computer</source>
        <translation>WLAN dieses Computers</translation>
    </message>
    <message>
        <source>Waiting for this computer’s list of Bluetooth devices.</source>
        <translation>Warten auf die Liste der Bluetooth-Geräte dieses Computers.</translation>
    </message>
    <message>
        <source>Use only a signal you recognise. An advertisement can supply signal strength when this computer has no link reading. Choosing only an advertisement leaves connection status unknown.</source>
        <translation>Wählen Sie nur ein Signal, das Sie erkennen. Eine Aussendung kann die Signalstärke liefern, wenn dieser Computer die Verbindung nicht messen kann. Mit nur einer Aussendung bleibt der Verbindungsstatus unbekannt.</translation>
    </message>
    <message>
        <source>This computer’s Bluetooth record</source>
        <translation>Bluetooth-Eintrag dieses Computers</translation>
    </message>
    <message>
        <source>This device is absent from this computer’s latest Bluetooth report.</source>
        <translation>Dieses Gerät fehlt im letzten Bluetooth-Bericht dieses Computers.</translation>
    </message>
    <message>
        <source>Bluetooth report fields</source>
        <translation>Felder des Bluetooth-Berichts</translation>
    </message>
    <message>
        <source>Bluetooth LE identifier</source>
        <translation>Bluetooth-LE-Kennung</translation>
    </message>
    <message>
        <source>No devices in this computer’s latest Bluetooth report.</source>
        <translation>Keine Geräte im letzten Bluetooth-Bericht dieses Computers.</translation>
    </message>
    <message>
        <source>Start monitoring to see devices known to this computer.</source>
        <translation>Starten Sie die Überwachung, um die Geräte zu sehen, die dieser Computer kennt.</translation>
    </message>
    <message>
        <source>Name reported by BlueZ</source>
        <translation>Von BlueZ gemeldeter Name</translation>
    </message>
    <message>
        <source>Veltrow cannot read the keypads’ key presses. Install the Veltrow package, whose udev rule gives you access to Bluetooth keypads; if it is installed, reload the rules with “sudo udevadm control --reload &amp;&amp; sudo udevadm trigger --subsystem-match=input”. Then reconnect the keypad and try again.</source>
        <translation>Veltrow kann die Tastendrücke der Tastenfelder nicht lesen. Installieren Sie das Veltrow-Paket, dessen udev-Regel Ihnen Zugriff auf Bluetooth-Tastenfelder gibt; ist es installiert, laden Sie die Regeln neu mit „sudo udevadm control --reload &amp;&amp; sudo udevadm trigger --subsystem-match=input“. Verbinden Sie dann das Tastenfeld neu und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>Bluetooth is unavailable. Check that the bluetooth service runs (“systemctl status bluetooth”) and that rfkill does not block it (“rfkill unblock bluetooth”).</source>
        <translation>Bluetooth ist nicht verfügbar. Prüfen Sie, ob der Dienst bluetooth läuft („systemctl status bluetooth“) und rfkill ihn nicht blockiert („rfkill unblock bluetooth“).</translation>
    </message>
    <message>
        <source>Allow Bluetooth: start the bluetooth service (“sudo systemctl start bluetooth”) and unblock the adapter (“rfkill unblock bluetooth”).</source>
        <translation>Bluetooth erlauben: Starten Sie den Dienst bluetooth („sudo systemctl start bluetooth“) und heben Sie die Blockade des Adapters auf („rfkill unblock bluetooth“).</translation>
    </message>
    <message>
        <source>Connection readings of this computer available.</source>
        <translation>Verbindungsmesswerte dieses Computers verfügbar.</translation>
    </message>
    <message>
        <source>Connection readings of this computer unavailable.</source>
        <translation>Verbindungsmesswerte dieses Computers nicht verfügbar.</translation>
    </message>
    <message>
        <source>this computer’s connection report</source>
        <translation>der Verbindungsbericht dieses Computers</translation>
    </message>
    <message>
        <source>Bluetooth report</source>
        <translation>Bluetooth-Bericht</translation>
    </message>
    <message>
        <source>Turn it on in the desktop’s Bluetooth settings.</source>
        <translation>Schalten Sie es in den Bluetooth-Einstellungen des Desktops ein.</translation>
    </message>
    <message>
        <source>Unblock it with “rfkill unblock bluetooth”.</source>
        <translation>Heben Sie die Blockade mit „rfkill unblock bluetooth“ auf.</translation>
    </message>
    <message>
        <source>rfkill blocks the adapter. Unblock it with “rfkill unblock bluetooth”; if “rfkill list bluetooth” still says “Hard blocked: yes”, turn on the computer’s wireless switch or key.</source>
        <translation>rfkill blockiert den Adapter. Heben Sie die Blockade mit „rfkill unblock bluetooth“ auf; meldet „rfkill list bluetooth“ dann noch „Hard blocked: yes“, schalten Sie den Funkschalter oder die Funktaste des Computers ein.</translation>
    </message>
    <message>
        <source>Plug in or enable a Bluetooth adapter.</source>
        <translation>Stecken Sie einen Bluetooth-Adapter ein oder aktivieren Sie ihn.</translation>
    </message>
    <message>
        <source>Start the bluetooth service: “sudo systemctl start bluetooth”.</source>
        <translation>Starten Sie den Dienst bluetooth: „sudo systemctl start bluetooth“.</translation>
    </message>
    <message>
        <source>The bluetooth service (BlueZ) does not answer. Start it with “sudo systemctl start bluetooth”, and have it start with the computer with “sudo systemctl enable bluetooth”; “systemctl status bluetooth” says why it stopped.</source>
        <translation>Der Dienst bluetooth (BlueZ) antwortet nicht. Starten Sie ihn mit „sudo systemctl start bluetooth“ und lassen Sie ihn mit dem Computer starten mit „sudo systemctl enable bluetooth“; „systemctl status bluetooth“ sagt, warum er angehalten hat.</translation>
    </message>
    <message>
        <source>Check the bluetooth service and rfkill.</source>
        <translation>Prüfen Sie den Dienst bluetooth und rfkill.</translation>
    </message>
    <message>
        <source>Signal falling by</source>
        <translation>Signal fällt um</translation>
    </message>
    <message>
        <source>Proprietary: all rights reserved.</source>
        <translation>Proprietär: alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Stop the session and quit?</source>
        <translation>Sitzung beenden und Veltrow schließen?</translation>
    </message>
    <message>
        <source>A session is recording. Quitting stops it; its session CSV keeps every sample so far.</source>
        <translation>Eine Sitzung wird aufgezeichnet. Beenden hält sie an; ihre Sitzungs-CSV behält jede Messung bis hierher.</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Handbuch</translation>
    </message>
    <message>
        <source>About Veltrow</source>
        <translation>Über Veltrow</translation>
    </message>
    <message>
        <source>Watches the Bluetooth scoring keypads of a judging session.</source>
        <translation>Überwacht die Bluetooth-Wertungstastenfelder einer Kampfrichtersitzung.</translation>
    </message>
    <message>
        <source>Report a problem:</source>
        <translation>Ein Problem melden:</translation>
    </message>
    <message>
        <source>Stop and Quit</source>
        <translation>Anhalten und beenden</translation>
    </message>
    <message>
        <source>Keep Recording</source>
        <translation>Weiter aufzeichnen</translation>
    </message>
    <message>
        <source>Higher readings are stronger. −50 dBm is stronger than −80 dBm. A gap means this computer had no fresh reading.</source>
        <translation>Höhere Werte sind stärker: −50 dBm ist stärker als −80 dBm. Eine Lücke heißt, dass dieser Computer keinen neuen Messwert hatte.</translation>
    </message>
    <message>
        <source>The adapter is powered off. Turn Bluetooth on in the desktop’s Bluetooth settings, or run “bluetoothctl power on”.</source>
        <translation>Der Adapter ist ausgeschaltet. Schalten Sie Bluetooth in den Bluetooth-Einstellungen des Desktops ein oder führen Sie „bluetoothctl power on“ aus.</translation>
    </message>
    <message>
        <source>BlueZ lists no Bluetooth adapter. Plug in a USB Bluetooth adapter, or enable the built-in one in the firmware settings; “bluetoothctl list” shows the adapters BlueZ found.</source>
        <translation>BlueZ kennt keinen Bluetooth-Adapter. Stecken Sie einen USB-Bluetooth-Adapter ein oder aktivieren Sie den eingebauten in den Firmware-Einstellungen; „bluetoothctl list“ zeigt die Adapter, die BlueZ gefunden hat.</translation>
    </message>
    <message>
        <source>Check that the bluetooth service runs (“systemctl status bluetooth”), that rfkill does not block the adapter (“rfkill unblock bluetooth”) and that “bluetoothctl list” shows an adapter.</source>
        <translation>Prüfen Sie, ob der Dienst bluetooth läuft („systemctl status bluetooth“), ob rfkill den Adapter nicht blockiert („rfkill unblock bluetooth“) und ob „bluetoothctl list“ einen Adapter zeigt.</translation>
    </message>
    <message>
        <source>Bluetooth on</source>
        <translation>Bluetooth an</translation>
    </message>
    <message>
        <source>Waiting for Bluetooth</source>
        <translation>Warten auf Bluetooth</translation>
    </message>
    <message>
        <source>Device type</source>
        <translation>Gerätetyp</translation>
    </message>
    <message>
        <source>Device category</source>
        <translation>Gerätekategorie</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>Geräteadresse</translation>
    </message>
    <message>
        <source>Reported RSSI</source>
        <translation>Gemeldeter RSSI</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>verbunden</translation>
    </message>
    <message>
        <source>Ch {}</source>
        <translation>Kanal {}</translation>
    </message>
    <message>
        <source>Usage: veltrow-cli COMMAND [OPTIONS]

Veltrow without a window: watch the Bluetooth scoring keypads of a judging session, or
look into what a session or a Bluetooth report recorded.

Commands:
</source>
        <translation>Aufruf: veltrow-cli BEFEHL [OPTIONEN]

Veltrow ohne Fenster: die Bluetooth-Wertungstastenfelder einer Kampfrichtersitzung
überwachen oder nachsehen, was eine Sitzung oder ein Bluetooth-Bericht aufgezeichnet hat.

Befehle:
</translation>
    </message>
    <message>
        <source>
Run “veltrow-cli COMMAND --help” for the options of a command, and
“veltrow-cli --version” for the release.
</source>
        <translation>
„veltrow-cli BEFEHL --help“ zeigt die Optionen eines Befehls,
„veltrow-cli --version“ die Version.
</translation>
    </message>
    <message>
        <source>Usage: veltrow-cli monitor [--simulate[=FILE]] [--virtual-time] [--duration SECONDS]
                           [--sessions-dir DIR] [--assign N=ADDRESS[,BEACON]]... [--quiet]
                           [--no-notify] [--weak-signal DBM] [--signal-fall DB]
                           [--incident-log FILE]
                           [--mqtt URL [--panel NAME] [--mqtt-ca FILE]
                           [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]]

Runs one monitoring session: a sample every three seconds, each written to a new session
CSV, until the duration has passed or Ctrl-C or SIGTERM stops the session cleanly.

</source>
        <translation>Aufruf: veltrow-cli monitor [--simulate[=FILE]] [--virtual-time] [--duration SECONDS]
                            [--sessions-dir DIR] [--assign N=ADDRESS[,BEACON]]... [--quiet]
                            [--no-notify] [--weak-signal DBM] [--signal-fall DB]
                            [--incident-log FILE]
                            [--mqtt URL [--panel NAME] [--mqtt-ca FILE]
                            [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]]

Führt eine Überwachungssitzung aus: alle drei Sekunden eine Messung, jede in eine neue
Sitzungs-CSV geschrieben, bis die Dauer um ist oder Strg-C oder SIGTERM die Sitzung
sauber beendet.

</translation>
    </message>
    <message>
        <source>
With --mqtt the panel’s status, state and incidents go to the broker as well. A broker
that is away holds up nothing: incidents wait and are delivered once it is back. The
session CSV stays the record.

Drops, weak signals, low batteries, Bluetooth turning off and a failing session log
notify the desktop when it has a notification service. When standard input is a
terminal, “m N [NOTE]” and Enter reports a missed press on keypad N (0 for an
unknown keypad), “p NAME” and Enter marks the position NAME. While another
monitor records into the same session folder, monitor refuses to start and names it.

Exit status: 0 when the session ran and kept its log, 1 when the session log failed, the
live view cannot be written or another monitor records into the session folder, 2 for a
wrong call, no folder for the session files, or a scenario, password, CA, certificate or
key file that cannot be read.

Example:
  veltrow-cli monitor --simulate --virtual-time --duration 86400 --quiet
</source>
        <translation>
Mit --mqtt gehen Status, Zustand und Vorfälle des Pults auch an den Broker. Ein
abwesender Broker hält nichts auf: Vorfälle warten und werden zugestellt, sobald er
zurück ist. Die Sitzungs-CSV bleibt das Protokoll.

Trennungen, schwache Signale, schwache Akkus, ausgeschaltetes Bluetooth und ein
scheiterndes Sitzungsprotokoll melden sich beim Desktop, wenn er einen
Benachrichtigungsdienst hat. Ist die Standardeingabe ein Terminal, meldet „m N [NOTIZ]“
und Enter einen verpassten Tastendruck auf Tastenfeld N (0 für ein unbekanntes),
„p NAME“ und Enter markiert die Position NAME. Zeichnet schon ein anderer monitor in
denselben Sitzungsordner auf, startet monitor nicht und nennt ihn.

Rückgabewert: 0, wenn die Sitzung lief und ihr Protokoll behielt, 1, wenn das
Sitzungsprotokoll scheiterte, die Live-Ansicht nicht geschrieben werden kann oder ein
anderer monitor in den Sitzungsordner aufzeichnet, 2 bei einem falschen Aufruf, ohne
Ordner für die Sitzungsdateien oder wenn eine Szenario-, Passwort-, CA-, Zertifikats-
oder Schlüsseldatei nicht gelesen werden kann.

Beispiel:
  veltrow-cli monitor --simulate --virtual-time --duration 86400 --quiet
</translation>
    </message>
    <message>
        <source>Usage: veltrow-cli summarize FILE.csv... [--json]

Reads a recorded session CSV and prints its frames, the dates of the first and last
frame, its events and recorded disconnects, and for each series the number of frames
with a value and their minimum, mean and maximum. With several files each summary is
headed by its file’s name, and each message starts with it. With --json it prints one
JSON object per file instead, one a line, with a “file” member when there are
several; series without values are left out.

</source>
        <translation>Aufruf: veltrow-cli summarize FILE.csv... [--json]

Liest eine aufgezeichnete Sitzungs-CSV und zeigt ihre Zeilen, die Zeiten der ersten und
letzten Zeile, ihre Ereignisse und aufgezeichneten Trennungen und für jede Reihe die Zahl
der Zeilen mit einem Wert sowie deren Minimum, Mittel und Maximum. Bei mehreren Dateien
steht über jeder Zusammenfassung der Name ihrer Datei, und jede Meldung beginnt damit.
Mit --json zeigt es stattdessen ein JSON-Objekt je Datei, eines pro Zeile, bei mehreren
mit einem Feld „file“; Reihen ohne Werte fehlen.

</translation>
    </message>
    <message>
        <source>
Exit status: 0 on success, 1 when a file is no session CSV or the output cannot be
written, 2 for a wrong call or an unreadable file; with several files, the highest.
</source>
        <translation>
Rückgabewert: 0 bei Erfolg, 1, wenn eine Datei keine Sitzungs-CSV ist oder die Ausgabe
nicht geschrieben werden kann, 2 bei einem falschen Aufruf oder einer unlesbaren Datei;
bei mehreren Dateien der höchste.
</translation>
    </message>
    <message>
        <source>Usage: veltrow-cli report FILE.json [--json]

Parses a saved Bluetooth report, made on a Mac by macOS’s System Information tool
(“system_profiler -json SPBluetoothDataType”; Linux has no such tool), the way
a live report is read, and prints the controller’s properties and every device:
address, name, connection, strength, source and whether it counts as a Bluetooth LE
keyboard or keypad. With --json it prints one JSON object instead, the devices in order
of address.

</source>
        <translation>Aufruf: veltrow-cli report FILE.json [--json]

Liest einen gespeicherten Bluetooth-Bericht, auf einem Mac mit dem Systeminformationen-
Werkzeug von macOS erstellt („system_profiler -json SPBluetoothDataType“; Linux hat kein
solches Werkzeug), so wie ein Live-Bericht gelesen wird, und zeigt die Eigenschaften des
Controllers und jedes Gerät: Adresse, Name, Verbindung, Stärke, Quelle und ob es als
Bluetooth-LE-Tastatur oder -Tastenfeld zählt. Mit --json zeigt es stattdessen ein
JSON-Objekt, die Geräte nach Adresse geordnet.

</translation>
    </message>
    <message>
        <source>
Exit status: 0 on success, 1 when the file holds no usable report or the output cannot
be written, 2 for a wrong call or an unreadable file.
</source>
        <translation>
Rückgabewert: 0 bei Erfolg, 1, wenn die Datei keinen brauchbaren Bericht enthält oder
die Ausgabe nicht geschrieben werden kann, 2 bei einem falschen Aufruf oder einer
unlesbaren Datei.
</translation>
    </message>
    <message>
        <source>Run one monitoring session and write its session CSV</source>
        <translation>Eine Überwachungssitzung ausführen und ihre Sitzungs-CSV schreiben</translation>
    </message>
    <message>
        <source>Summarize recorded session CSVs</source>
        <translation>Aufgezeichnete Sitzungs-CSVs zusammenfassen</translation>
    </message>
    <message>
        <source>Show what Veltrow reads from a saved Bluetooth report</source>
        <translation>Zeigen, was Veltrow aus einem gespeicherten Bluetooth-Bericht liest</translation>
    </message>
    <message>
        <source>Write the PDF report of a recorded session CSV</source>
        <translation>Den PDF-Bericht einer aufgezeichneten Sitzungs-CSV schreiben</translation>
    </message>
    <message>
        <source>Watch every panel that publishes to an MQTT broker</source>
        <translation>Jedes Pult beobachten, das an einen MQTT-Broker sendet</translation>
    </message>
    <message>
        <source>Usage: veltrow-cli venue --mqtt URL [--json] [--duration SECONDS] [--record FILE]
                         [--max-panels N] [--max-message-bytes N] [--mqtt-ca FILE]
                         [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]

Shows every panel that publishes to the MQTT broker at URL, with its keypads’ link and
strength, and every incident across the venue as a line of its own, each once and in its
panel’s order, until the duration has passed or Ctrl-C or SIGTERM. A panel whose status
is “offline” is shown as offline, and one that sent no state for 10 seconds as
silent. Incidents that neither the broker nor the panel’s replay could bring are said so.
With --json it prints one JSON object per line for each update: a panel
({&quot;update&quot;:&quot;panel&quot;,…}), an incident ({&quot;update&quot;:&quot;incident&quot;,…}) or a gap
({&quot;update&quot;:&quot;gap&quot;,…}).

</source>
        <translation>Aufruf: veltrow-cli venue --mqtt URL [--json] [--duration SECONDS] [--record FILE]
                          [--max-panels N] [--max-message-bytes N] [--mqtt-ca FILE]
                          [--mqtt-cert FILE --mqtt-key FILE] [--mqtt-password-file FILE]

Zeigt jedes Pult, das an den MQTT-Broker unter URL sendet, mit Verbindung und Stärke
seiner Tastenfelder, und jeden Vorfall im ganzen Veranstaltungsort als eigene Zeile,
jeden einmal und in der Reihenfolge seines Pults, bis die Dauer um ist oder Strg-C oder
SIGTERM. Ein Pult mit dem Status „offline“ wird als offline gezeigt, eines, das 10
Sekunden lang keinen Zustand sandte, als still. Vorfälle, die weder der Broker noch die
Wiederholung des Pults bringen konnte, werden genannt. Mit --json zeigt es je Änderung
ein JSON-Objekt pro Zeile: ein Pult ({"update":"panel",…}), einen Vorfall
({"update":"incident",…}) oder eine Lücke ({"update":"gap",…}).

</translation>
    </message>
    <message>
        <source>
Exit status: 0 when the view ran, 1 when the broker refused it (its login, its certificate,
or a TLS port given an mqtt:// address) or the record failed, 2 for a wrong call, a record
file that exists already, or a password, CA, certificate or key file that cannot be read.
</source>
        <translation>
Rückgabewert: 0, wenn die Ansicht lief, 1, wenn der Broker sie ablehnte (seine Anmeldung,
sein Zertifikat oder ein TLS-Port mit einer mqtt://-Adresse) oder die Aufzeichnung
scheiterte, 2 bei einem falschen Aufruf, einer schon vorhandenen Aufzeichnungsdatei oder
einer Passwort-, CA-, Zertifikats- oder Schlüsseldatei, die nicht gelesen werden kann.
</translation>
    </message>
    <message>
        <source>Watch a simulated radio world instead of this computer’s radios: the built-in scenario, or the one in FILE. Simulated runs keep assignments of their own and write to “Veltrow/Simulated sessions”.</source>
        <translation>Eine simulierte Funkwelt statt der Funkgeräte dieses Computers beobachten: das eingebaute Szenario oder das in FILE. Simulierte Läufe haben eigene Zuordnungen und schreiben nach „Veltrow/Simulated sessions“.</translation>
    </message>
    <message>
        <source>Run the simulated session on a virtual clock, as fast as the machine can (needs --simulate and --duration).</source>
        <translation>Die simulierte Sitzung auf einer virtuellen Uhr ablaufen lassen, so schnell die Maschine kann (braucht --simulate und --duration).</translation>
    </message>
    <message>
        <source>Start monitoring as soon as the window opens, as “Start monitoring” does.</source>
        <translation>Die Überwachung starten, sobald das Fenster aufgeht, wie „Überwachung starten“.</translation>
    </message>
    <message>
        <source>Print JSON instead of text, as told above.</source>
        <translation>JSON statt Text ausgeben, wie oben beschrieben.</translation>
    </message>
    <message>
        <source>Stop after this many seconds.</source>
        <translation>Nach so vielen Sekunden aufhören.</translation>
    </message>
    <message>
        <source>Write the session CSV into DIR.</source>
        <translation>Die Sitzungs-CSV in DIR schreiben.</translation>
    </message>
    <message>
        <source>Give slot N (1 to 6) the keypad ADDRESS and, optionally, the advertising signal BEACON before the start; saved like any assignment. “N=” clears slot N. May be repeated.</source>
        <translation>Platz N (1 bis 6) vor dem Start das Tastenfeld ADDRESS und wahlweise das Sendesignal BEACON geben; gesichert wie jede Zuordnung. „N=“ leert Platz N. Darf wiederholt werden.</translation>
    </message>
    <message>
        <source>Show no live view and ring no bell on a drop.</source>
        <translation>Keine Live-Ansicht zeigen und bei einer Trennung nicht klingeln.</translation>
    </message>
    <message>
        <source>Send no desktop notifications this run, whatever the alert settings say.</source>
        <translation>In diesem Lauf keine Desktop-Benachrichtigungen senden, was die Warnungseinstellungen auch sagen.</translation>
    </message>
    <message>
        <source>Warn of a weak signal at or below DBM (-127 to 0; default -85) for three samples in a row; again once it reached DBM + 5.</source>
        <translation>Vor einem schwachen Signal bei oder unter DBM (-127 bis 0; Vorgabe -85) drei Messungen lang warnen; erneut, sobald es DBM + 5 erreichte.</translation>
    </message>
    <message>
        <source>Warn of a falling signal when a keypad’s reading falls by DB (1 to 100; default 12) or more within ten samples; in the window for this run, whatever the alert settings say.</source>
        <translation>Vor einem fallenden Signal warnen, wenn der Messwert eines Tastenfelds binnen zehn Messungen um DB (1 bis 100; Vorgabe 12) oder mehr fällt; im Fenster für diesen Lauf, was die Warnungseinstellungen auch sagen.</translation>
    </message>
    <message>
        <source>Append every incident to FILE as one line of JSON: id, time, kind, detail, position, slot and level.</source>
        <translation>Jeden Vorfall als eine JSON-Zeile an FILE anhängen: Kennung, Zeit, Art, Einzelheit, Position, Platz und Stufe.</translation>
    </message>
    <message>
        <source>Write every incident with its panel, and the panels’ keypads, to FILE, a new CSV that session-report reads.</source>
        <translation>Jeden Vorfall mit seinem Pult und die Tastenfelder der Pulte nach FILE schreiben, einer neuen CSV, die session-report liest.</translation>
    </message>
    <message>
        <source>Show at most N panels (default 200).</source>
        <translation>Höchstens N Pulte zeigen (Vorgabe 200).</translation>
    </message>
    <message>
        <source>Drop messages larger than N bytes (default 65536).</source>
        <translation>Nachrichten über N Bytes verwerfen (Vorgabe 65536).</translation>
    </message>
    <message>
        <source>Run the scenario in virtual time with monitoring started and, after a simulated minute, write one PNG per page and sheet into DIR, then exit (needs --simulate).</source>
        <translation>Das Szenario in virtueller Zeit mit gestarteter Überwachung ablaufen lassen, nach einer simulierten Minute je Seite und Dialog ein PNG in DIR schreiben und dann enden (braucht --simulate).</translation>
    </message>
    <message>
        <source>The MQTT broker: mqtt://host[:port] or mqtts://[user@]host[:port].</source>
        <translation>Der MQTT-Broker: mqtt://host[:port] oder mqtts://[user@]host[:port].</translation>
    </message>
    <message>
        <source>The panel’s name in the venue (default: the host name).</source>
        <translation>Der Name des Pults im Veranstaltungsort (Vorgabe: der Rechnername).</translation>
    </message>
    <message>
        <source>The CA certificate that signed the broker’s (mqtts).</source>
        <translation>Das CA-Zertifikat, das das des Brokers signiert hat (mqtts).</translation>
    </message>
    <message>
        <source>A client certificate (mqtts); give its key with --mqtt-key.</source>
        <translation>Ein Client-Zertifikat (mqtts); seinen Schlüssel mit --mqtt-key angeben.</translation>
    </message>
    <message>
        <source>The key of the client certificate (mqtts).</source>
        <translation>Der Schlüssel des Client-Zertifikats (mqtts).</translation>
    </message>
    <message>
        <source>The password of the URL’s user, on the file’s first line; else it is taken from VELTROW_MQTT_PASSWORD.</source>
        <translation>Das Passwort des Benutzers der URL, in der ersten Zeile der Datei; sonst wird es aus VELTROW_MQTT_PASSWORD genommen.</translation>
    </message>
    <message>
        <source>Forget the kept broker settings and publish nothing.</source>
        <translation>Die gemerkten Broker-Einstellungen vergessen und nichts senden.</translation>
    </message>
    <message>
        <source>Show the release.</source>
        <translation>Die Version zeigen.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Diese Hilfe zeigen.</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Usage: veltrow-cli session-report FILE.csv [-o OUT.pdf]

Writes the report of a recorded session as a PDF to hand in: the session’s times and
positions, the figures of every keypad, the signal timeline, every incident with what
the samples before each drop show, and on every page the SHA-256 of the file, so anyone
can check that the report belongs to it (sha256sum FILE.csv).

</source>
        <translation>Aufruf: veltrow-cli session-report FILE.csv [-o OUT.pdf]

Schreibt den Bericht einer aufgezeichneten Sitzung als PDF zum Abgeben: Zeiten und
Positionen der Sitzung, die Zahlen jedes Tastenfelds, den Signalverlauf, jeden Vorfall mit
dem, was die Messungen vor jeder Trennung zeigen, und auf jeder Seite den SHA-256 der
Datei, damit jeder prüfen kann, dass der Bericht zu ihr gehört (sha256sum FILE.csv).

</translation>
    </message>
    <message>
        <source>Usage: veltrow [--simulate[=SCENARIO.json]] [--start] [--no-notify] [--screenshot DIR]
               [--incident-log FILE] [--signal-fall DB]
               [--mqtt URL [--panel NAME] [--mqtt-ca FILE] [--mqtt-cert FILE
               --mqtt-key FILE] [--mqtt-password-file FILE]] [--no-mqtt]
       veltrow --help | --version

Watches the Bluetooth scoring keypads of a judging session in a desktop window.

With --mqtt it publishes this panel to the broker and shows the “Venue” page of
every panel there. The window keeps the broker options for the next start (of the
password file only its name); --no-mqtt forgets them.

</source>
        <translation>Aufruf: veltrow [--simulate[=SCENARIO.json]] [--start] [--no-notify] [--screenshot DIR]
                [--incident-log FILE] [--signal-fall DB]
                [--mqtt URL [--panel NAME] [--mqtt-ca FILE] [--mqtt-cert FILE
                --mqtt-key FILE] [--mqtt-password-file FILE]] [--no-mqtt]
        veltrow --help | --version

Überwacht die Bluetooth-Wertungstastenfelder einer Kampfrichtersitzung in einem
Desktop-Fenster.

Mit --mqtt sendet es dieses Pult an den Broker und zeigt die Seite „Veranstaltungsort“
mit jedem Pult dort. Das Fenster merkt sich die Broker-Optionen für den nächsten Start
(von der Passwortdatei nur den Namen); --no-mqtt vergisst sie.

</translation>
    </message>
    <message>
        <source>
One window runs per user and desktop session: a second launch hands its options to it
(--start starts monitoring there) and brings it forward.

Exit status: 0 when the window was closed, the pictures were written or the options
were handed to the open window, 1 when the session could not be opened, no picture
was written, there is no display or the open window refused the options, 2 for a
wrong call.
</source>
        <translation>
Je Benutzer und Desktop-Sitzung läuft ein Fenster: Ein zweiter Start übergibt ihm seine
Optionen (--start startet dort die Überwachung) und holt es nach vorn.

Rückgabewert: 0, wenn das Fenster geschlossen wurde, die Bilder geschrieben oder die
Optionen an das offene Fenster übergeben wurden, 1, wenn die Sitzung nicht geöffnet
werden konnte, kein Bild geschrieben wurde, keine Anzeige da ist oder das offene Fenster
die Optionen ablehnte, 2 bei einem falschen Aufruf.
</translation>
    </message>
    <message>
        <source>Panel</source>
        <translation>Pult</translation>
    </message>
    <message>
        <source>Newest incidents</source>
        <translation>Neueste Vorfälle</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Silent</source>
        <translation>Still</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Connecting to {}.</source>
        <translation>Verbindung zu {} wird aufgebaut.</translation>
    </message>
    <message>
        <source>The broker {} cannot be reached; trying again.</source>
        <translation>Der Broker {} ist nicht erreichbar; neuer Versuch folgt.</translation>
    </message>
    <message>
        <source>Disconnected from {}.</source>
        <translation>Von {} getrennt.</translation>
    </message>
    <message>
        <source>Connected to {}.</source>
        <translation>Mit {} verbunden.</translation>
    </message>
    <message>
        <source>The broker {} refused the login: check the user name and the password.</source>
        <translation>Der Broker {} lehnte die Anmeldung ab: Prüfen Sie Benutzernamen und Passwort.</translation>
    </message>
    <message>
        <source>The broker {} refused the connection: {}.</source>
        <translation>Der Broker {} lehnte die Verbindung ab: {}.</translation>
    </message>
    <message>
        <source>The broker {} speaks TLS on port {}: use an “mqtts://” address.</source>
        <translation>Der Broker {} spricht TLS auf Port {}: Nehmen Sie eine „mqtts://“-Adresse.</translation>
    </message>
    <message>
        <source>Lost the broker {}; trying again.</source>
        <translation>Broker {} verloren; neuer Versuch folgt.</translation>
    </message>
    <message>
        <source>The broker {} was refused: the TLS handshake failed.</source>
        <translation>Der Broker {} wurde abgelehnt: Der TLS-Handshake schlug fehl.</translation>
    </message>
    <message>
        <source>{} incident waits.</source>
        <translation>{} Vorfall wartet.</translation>
    </message>
    <message>
        <source>{} incidents wait.</source>
        <translation>{} Vorfälle warten.</translation>
    </message>
    <message>
        <source>{} incident was dropped from the full outbox.</source>
        <translation>{} Vorfall wurde aus dem vollen Ausgang verworfen.</translation>
    </message>
    <message>
        <source>{} incidents were dropped from the full outbox.</source>
        <translation>{} Vorfälle wurden aus dem vollen Ausgang verworfen.</translation>
    </message>
    <message>
        <source>The broker {} was refused: its certificate has expired.</source>
        <translation>Der Broker {} wurde abgelehnt: Sein Zertifikat ist abgelaufen.</translation>
    </message>
    <message>
        <source>The broker {} was refused: its certificate does not name “{}”.</source>
        <translation>Der Broker {} wurde abgelehnt: Sein Zertifikat nennt nicht „{}“.</translation>
    </message>
    <message>
        <source>The broker {} was refused: its certificate is not signed by the given CA.</source>
        <translation>Der Broker {} wurde abgelehnt: Sein Zertifikat ist nicht von der angegebenen CA signiert.</translation>
    </message>
    <message>
        <source>The broker {} does not speak TLS on port {}: use an “mqtt://” address or the broker’s TLS port.</source>
        <translation>Der Broker {} spricht kein TLS auf Port {}: Nehmen Sie eine „mqtt://“-Adresse oder den TLS-Port des Brokers.</translation>
    </message>
    <message>
        <source>This computer&apos;s kernel has no Bluetooth, so no link signal can be read.</source>
        <translation>Der Kernel dieses Computers hat kein Bluetooth, daher kann kein Verbindungssignal gelesen werden.</translation>
    </message>
    <message>
        <source>Raw Bluetooth sockets are not permitted here, so no link signal can be read.</source>
        <translation>Rohe Bluetooth-Sockets sind hier nicht erlaubt, daher kann kein Verbindungssignal gelesen werden.</translation>
    </message>
    <message>
        <source>Write the report to OUT.pdf (default: FILE with “.pdf” in place of “.csv”). An existing OUT.pdf is replaced only once the new report is complete and on disk; a device, FIFO or folder of that name is refused.</source>
        <translation>Den Bericht nach OUT.pdf schreiben (Vorgabe: FILE mit „.pdf“ statt „.csv“). Eine vorhandene OUT.pdf wird erst ersetzt, wenn der neue Bericht fertig und auf der Platte ist; ein Gerät, eine FIFO oder ein Ordner dieses Namens wird abgelehnt.</translation>
    </message>
    <message>
        <source>
The paper is Letter where the locale uses it, A4 everywhere else. The same file gives
the same bytes: the report is dated by its last sample, or by SOURCE_DATE_EPOCH.

Exit status: 0 on success, 1 when the file is no session CSV or the report could not be
written, 2 for a wrong call, an unreadable file or an OUT.pdf that is no regular file.
</source>
        <translation>
Das Papier ist Letter, wo das Gebietsschema es nutzt, sonst überall A4. Dieselbe Datei
ergibt dieselben Bytes: der Bericht trägt das Datum seiner letzten Messung oder
SOURCE_DATE_EPOCH.

Rückgabewert: 0 bei Erfolg, 1, wenn die Datei keine Sitzungs-CSV ist oder der Bericht
nicht geschrieben werden konnte, 2 bei einem falschen Aufruf, einer unlesbaren Datei
oder einer OUT.pdf, die keine reguläre Datei ist.
</translation>
    </message>
</context>
</TS>
