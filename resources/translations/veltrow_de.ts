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
</context>
</TS>
