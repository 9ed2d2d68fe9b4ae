<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Tallo Version %1 for %2</source>
        <translation>Tallo Version %1 für %2</translation>
    </message>
    <message>
        <source>About Tallo</source>
        <translation>Über Tallo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Quest report utility for Darklands</source>
        <translation>Auftragsbericht für Darklands</translation>
    </message>
</context>
<context>
    <name>Announcer</name>
    <message>
        <source>%1 reloaded</source>
        <translation>%1 neu geladen</translation>
    </message>
    <message>
        <source>%1 reloaded, nothing new or done</source>
        <translation>%1 neu geladen, nichts neu oder erledigt</translation>
    </message>
    <message>
        <source>%1: %2 new, %3 done</source>
        <translation>%1: %2 neu, %3 erledigt</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weiterer</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>usage: tallo [--follow] [--view log|report] [GAME_FOLDER]
       tallo --print [--print-wait SECONDS] [SHOW] [GAME_FOLDER]
       tallo --pdf FILE [--paper Letter|A4] [SHOW] [GAME_FOLDER]
       tallo --map FILE [--save SUFFIX] [SHOW] [GAME_FOLDER]

Shows the open quests of the newest Darklands save. GAME_FOLDER holds
darkland.lst and the save folder SAVES; it may also be that SAVES folder, or a
save in it, which is then the save shown. Without it: the working directory when
it holds the game, or the game whose save folder it is; else the folder last
chosen with File, Game Folder...; else
the one game found where DOSBox&apos;s configuration mounts it or a store edition
installs it under the home folder; else the working directory.

  --follow       reload the report whenever the game writes a save (View,
                 Follow Saves), for this run
  --view VIEW    open on the quest log (log) or the report (report), for this
                 run; without it the view last shown
  --print        print the report to the current printer, follow the job until
                 it is printed or fails, and exit
  --print-wait SECONDS  how long --print follows its job: 0 to 3600, by
                 default 60; a job that still waits then is left to print
  --pdf FILE     write the printed pages to the PDF file FILE (ending in .pdf)
                 and exit
  --paper PAPER  the paper of --pdf: Letter or A4; without it the paper of the
                 default printer, or with none the locale&apos;s
  --map FILE     write the quest map to FILE, SVG or PNG by its name&apos;s ending
                 (.svg, .png), and exit
  --save SUFFIX  the map of SAVES/DKSAVE&lt;SUFFIX&gt;.SAV instead of the newest save
  --language LANG  the language of the window and the report: en or de;
                 without it the setting Settings/Language, else the system&apos;s
  --help         show this help
  --version      show the version

SHOW chooses the quests shown and how (View, Sort By and Show in the window):
  --sort ORDER   save (the save&apos;s order, the default), deadline (soonest
                 first) or nearest (nearest to the party first; the map
                 numbers the marks in that order)
  --kind KINDS   only these kinds, parted by commas: deliver, return, raubritter
  --late         only the quests whose deadline has passed
  --days-left    the days left to each deadline, after the date

An option&apos;s value may also follow it after &quot;=&quot;, as in --pdf=quests.pdf.
Qt&apos;s own options (-style, -platform, ...) are taken as well.
</source>
        <translation>Aufruf: tallo [--follow] [--view log|report] [SPIELORDNER]
       tallo --print [--print-wait SEKUNDEN] [ZEIGEN] [SPIELORDNER]
       tallo --pdf DATEI [--paper Letter|A4] [ZEIGEN] [SPIELORDNER]
       tallo --map DATEI [--save ENDUNG] [ZEIGEN] [SPIELORDNER]

Zeigt die offenen Aufträge des neuesten Darklands-Spielstands. SPIELORDNER
enthält darkland.lst und den Spielstandordner SAVES; er kann auch dieser
Ordner SAVES sein oder ein Spielstand darin, der dann gezeigt wird. Ohne ihn:
das Arbeitsverzeichnis, wenn es das Spiel enthält, oder das Spiel, dessen
Spielstandordner es ist; sonst der zuletzt mit Datei, Spielordner... gewählte
Ordner; sonst das eine Spiel, das die Konfiguration von DOSBox einbindet oder
eine Store-Ausgabe unter dem Benutzerordner installiert; sonst das
Arbeitsverzeichnis.

  --follow       den Bericht neu laden, sobald das Spiel einen Spielstand
                 schreibt (Ansicht, Spielständen folgen), für diesen Lauf
  --view ANSICHT die Auftragsliste (log) oder den Bericht (report) zeigen, für
                 diesen Lauf; ohne es die zuletzt gezeigte Ansicht
  --print        den Bericht auf dem aktuellen Drucker drucken, dem Auftrag
                 folgen, bis er gedruckt ist oder scheitert, und beenden
  --print-wait SEKUNDEN  wie lange --print seinem Auftrag folgt: 0 bis 3600,
                 vorgegeben 60; ein Auftrag, der dann noch wartet, wird
                 später gedruckt
  --pdf DATEI    die gedruckten Seiten in die PDF-Datei DATEI (auf .pdf endend)
                 schreiben und beenden
  --paper PAPIER das Papier von --pdf: Letter oder A4; ohne es das Papier des
                 Standarddruckers, ohne Drucker das des Gebietsschemas
  --map DATEI    die Auftragskarte in DATEI schreiben, SVG oder PNG nach der
                 Endung des Namens (.svg, .png), und beenden
  --save ENDUNG  die Karte von SAVES/DKSAVE&lt;ENDUNG&gt;.SAV statt des neuesten
                 Spielstands
  --language SPRACHE  die Sprache des Fensters und des Berichts: en oder de;
                 ohne es die Einstellung Settings/Language, sonst die des Systems
  --help         diese Hilfe zeigen
  --version      die Version zeigen

ZEIGEN wählt die gezeigten Aufträge und wie (Ansicht, Sortieren nach und
Zeigen im Fenster):
  --sort ORDNUNG save (die Ordnung des Spielstands, vorgegeben), deadline (die
                 früheste Frist zuerst) oder nearest (die der Gruppe nächsten
                 zuerst; die Karte nummeriert die Marken in dieser Ordnung)
  --kind ARTEN   nur diese Arten, durch Kommas getrennt: deliver, return,
                 raubritter
  --late         nur die Aufträge, deren Frist abgelaufen ist
  --days-left    die Tage bis zu jeder Frist, nach dem Datum

Der Wert einer Option kann ihr auch nach &quot;=&quot; folgen, wie in --pdf=auftraege.pdf.
Die Optionen von Qt (-style, -platform, ...) werden ebenso angenommen.
</translation>
    </message>
</context>
<context>
    <name>FinishedPane</name>
    <message>
        <source>Finished Quests</source>
        <translation>Erledigte Aufträge</translation>
    </message>
    <message>
        <source>Reading earlier saves</source>
        <translation>Frühere Spielstände werden gelesen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stop reading the earlier saves (Esc)</source>
        <translation>Das Lesen der früheren Spielstände abbrechen (Esc)</translation>
    </message>
    <message>
        <source>There is no report, and so no earlier saves to read.</source>
        <translation>Es gibt keinen Bericht und daher keine früheren Spielstände zu lesen.</translation>
    </message>
    <message>
        <source>Reading the earlier saves of this party...</source>
        <translation>Die früheren Spielstände dieser Gruppe werden gelesen...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>No quest of the party&apos;s earlier saves is gone from %1.</source>
        <translation>Kein Auftrag der früheren Spielstände der Gruppe fehlt in %1.</translation>
    </message>
    <message>
        <source>1 quest of the party&apos;s earlier saves is no longer in %1:</source>
        <translation>1 Auftrag der früheren Spielstände der Gruppe ist nicht mehr in %1:</translation>
    </message>
    <message>
        <source>%1 quests of the party&apos;s earlier saves are no longer in %2:</source>
        <translation>%1 Aufträge der früheren Spielstände der Gruppe sind nicht mehr in %2:</translation>
    </message>
    <message>
        <source>(1 earlier save could not be read.)</source>
        <translation>(1 früherer Spielstand konnte nicht gelesen werden.)</translation>
    </message>
    <message>
        <source>(%1 earlier saves could not be read.)</source>
        <translation>(%1 frühere Spielstände konnten nicht gelesen werden.)</translation>
    </message>
    <message>
        <source>Found 1 finished or expired quest in %1 earlier saves</source>
        <translation>1 erledigter oder abgelaufener Auftrag in %1 früheren Spielständen gefunden</translation>
    </message>
    <message>
        <source>Found %1 finished or expired quests in %2 earlier saves</source>
        <translation>%1 erledigte oder abgelaufene Aufträge in %2 früheren Spielständen gefunden</translation>
    </message>
    <message>
        <source>Show Finished cancelled</source>
        <translation>Erledigte zeigen abgebrochen</translation>
    </message>
</context>
<context>
    <name>FinishedQuestsModel</name>
    <message>
        <source>Last Seen</source>
        <translation>Zuletzt gesehen</translation>
    </message>
</context>
<context>
    <name>JobFollower</name>
    <message>
        <source>Job %1 on %2: %3</source>
        <translation>Druckauftrag %1 auf %2: %3</translation>
    </message>
    <message>
        <source>Printing job %1 on %2</source>
        <translation>Druckauftrag %1 wird auf %2 gedruckt</translation>
    </message>
    <message>
        <source>Printing job %1 on %2: %3</source>
        <translation>Druckauftrag %1 wird auf %2 gedruckt: %3</translation>
    </message>
    <message>
        <source>Job %1 waits on %2</source>
        <translation>Druckauftrag %1 wartet auf %2</translation>
    </message>
    <message>
        <source>Job %1 is held on %2</source>
        <translation>Druckauftrag %1 wird auf %2 zurückgehalten</translation>
    </message>
    <message>
        <source>Printed job %1 on %2</source>
        <translation>Druckauftrag %1 wurde auf %2 gedruckt</translation>
    </message>
    <message>
        <source>Printing on %1 failed: %2</source>
        <translation>Drucken auf %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>CUPS gave no reason</source>
        <translation>CUPS nannte keinen Grund</translation>
    </message>
    <message>
        <source>Printing on %1 failed: job %2 was cancelled</source>
        <translation>Drucken auf %1 fehlgeschlagen: Druckauftrag %2 wurde abgebrochen</translation>
    </message>
    <message>
        <source>%1 is paused: job %2 waits in its queue</source>
        <translation>%1 ist angehalten: Druckauftrag %2 wartet in der Warteschlange</translation>
    </message>
    <message>
        <source>Job %1 still waits on %2</source>
        <translation>Druckauftrag %1 wartet noch auf %2</translation>
    </message>
    <message>
        <source>%1 no longer knows job %2: whether it printed is not known</source>
        <translation>%1 kennt Druckauftrag %2 nicht mehr: ob er gedruckt wurde, ist nicht bekannt</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Sort &amp;By</source>
        <translation>So&amp;rtieren nach</translation>
    </message>
    <message>
        <source>S&amp;how</source>
        <translation>Ze&amp;igen</translation>
    </message>
    <message>
        <source>&amp;New	Ctrl+N</source>
        <translation>&amp;Neu	Strg+N</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>Ö&amp;ffnen...	Strg+O</translation>
    </message>
    <message>
        <source>Open (loads) an existing save game
Load a save game</source>
        <translation>Öffnet (lädt) einen vorhandenen Spielstand
Spielstand laden</translation>
    </message>
    <message>
        <source>&amp;Game Folder...</source>
        <translation>&amp;Spielordner...</translation>
    </message>
    <message>
        <source>Choose the Darklands folder to read the saves from
Game Folder</source>
        <translation>Den Darklands-Ordner wählen, aus dem die Spielstände gelesen werden
Spielordner</translation>
    </message>
    <message>
        <source>Save Report &amp;As...	Ctrl+S</source>
        <translation>Bericht speichern &amp;unter...	Strg+S</translation>
    </message>
    <message>
        <source>Save the report as it is shown as a text file
Save Report As</source>
        <translation>Den Bericht, wie er angezeigt wird, als Textdatei speichern
Bericht speichern unter</translation>
    </message>
    <message>
        <source>&amp;Print...	Ctrl+P</source>
        <translation>&amp;Drucken...	Strg+P</translation>
    </message>
    <message>
        <source>Print the active document
Print</source>
        <translation>Das aktive Dokument drucken
Drucken</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>Druck&amp;vorschau</translation>
    </message>
    <message>
        <source>Display full pages
Print Preview</source>
        <translation>Ganze Seiten anzeigen
Druckvorschau</translation>
    </message>
    <message>
        <source>P&amp;rint Setup...</source>
        <translation>Drucker&amp;einrichtung...</translation>
    </message>
    <message>
        <source>Change the printer and printing options
Print Setup</source>
        <translation>Drucker und Druckoptionen ändern
Druckereinrichtung</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Quit the application
Exit</source>
        <translation>Das Programm beenden
Beenden</translation>
    </message>
    <message>
        <source>&amp;First Page</source>
        <translation>&amp;Erste Seite</translation>
    </message>
    <message>
        <source>View first page in report
First Page</source>
        <translation>Die erste Seite des Berichts zeigen
Erste Seite</translation>
    </message>
    <message>
        <source>&amp;Next Page</source>
        <translation>&amp;Nächste Seite</translation>
    </message>
    <message>
        <source>View next page in report
Next Page</source>
        <translation>Die nächste Seite des Berichts zeigen
Nächste Seite</translation>
    </message>
    <message>
        <source>&amp;Previous Page</source>
        <translation>&amp;Vorherige Seite</translation>
    </message>
    <message>
        <source>View previous page in report
Previous Page</source>
        <translation>Die vorherige Seite des Berichts zeigen
Vorherige Seite</translation>
    </message>
    <message>
        <source>&amp;Last Page</source>
        <translation>&amp;Letzte Seite</translation>
    </message>
    <message>
        <source>View last page in report
Last Page</source>
        <translation>Die letzte Seite des Berichts zeigen
Letzte Seite</translation>
    </message>
    <message>
        <source>P&amp;age Mode</source>
        <translation>Seiten&amp;modus</translation>
    </message>
    <message>
        <source>Togles display as pages formatted for printing or one big scrolling page
Toggles Page mode</source>
        <translation>Wechselt zwischen Seiten wie gedruckt und einer langen Seite zum Blättern
Seitenmodus ein oder aus</translation>
    </message>
    <message>
        <source>F&amp;ollow Saves</source>
        <translation>Spielständen &amp;folgen</translation>
    </message>
    <message>
        <source>Reload the report whenever the game writes a save
Follow Saves</source>
        <translation>Den Bericht neu laden, sobald das Spiel einen Spielstand schreibt
Spielständen folgen</translation>
    </message>
    <message>
        <source>Quest &amp;Map</source>
        <translation>Auftrags&amp;karte</translation>
    </message>
    <message>
        <source>Show the open quests on a map of the places in the save
Quest Map</source>
        <translation>Die offenen Aufträge auf einer Karte der Orte des Spielstands zeigen
Auftragskarte</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Werkzeugleiste</translation>
    </message>
    <message>
        <source>Show or hide the toolbar
Toggle ToolBar</source>
        <translation>Die Werkzeugleiste zeigen oder ausblenden
Werkzeugleiste ein oder aus</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>&amp;Statusleiste</translation>
    </message>
    <message>
        <source>Show or hide the status bar
Toggle StatusBar</source>
        <translation>Die Statusleiste zeigen oder ausblenden
Statusleiste ein oder aus</translation>
    </message>
    <message>
        <source>&amp;About Tallo...</source>
        <translation>Ü&amp;ber Tallo...</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation>Programminformation, Versionsnummer und Urheberrecht anzeigen
Über</translation>
    </message>
    <message>
        <source>&amp;Find...	Ctrl+F</source>
        <translation>&amp;Suchen...	Strg+F</translation>
    </message>
    <message>
        <source>Find a text in the report, and mark where it stands
Find</source>
        <translation>Einen Text im Bericht suchen und markieren, wo er steht
Suchen</translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation>&amp;Kopieren	Strg+C</translation>
    </message>
    <message>
        <source>Copy the selected quest, or the whole report, as text
Copy</source>
        <translation>Den gewählten Auftrag oder den ganzen Bericht als Text kopieren
Kopieren</translation>
    </message>
    <message>
        <source>Select &amp;All	Ctrl+A</source>
        <translation>&amp;Alles auswählen	Strg+A</translation>
    </message>
    <message>
        <source>Select every quest of the report
Select All</source>
        <translation>Jeden Auftrag des Berichts auswählen
Alles auswählen</translation>
    </message>
    <message>
        <source>&amp;Save Order</source>
        <translation>&amp;Reihenfolge des Spielstands</translation>
    </message>
    <message>
        <source>The quests in the order the save holds them
Save Order</source>
        <translation>Die Aufträge in der Reihenfolge des Spielstands
Reihenfolge des Spielstands</translation>
    </message>
    <message>
        <source>&amp;Deadline</source>
        <translation>&amp;Frist</translation>
    </message>
    <message>
        <source>The quests with the soonest deadline first
Sort by Deadline</source>
        <translation>Die Aufträge mit der nächsten Frist zuerst
Nach Frist sortieren</translation>
    </message>
    <message>
        <source>&amp;Nearest</source>
        <translation>&amp;Nähe</translation>
    </message>
    <message>
        <source>The quests nearest to the party first, on the game&apos;s map
Sort by Nearest</source>
        <translation>Die Aufträge, die der Gruppe auf der Karte des Spiels am nächsten liegen, zuerst
Nach Nähe sortieren</translation>
    </message>
    <message>
        <source>&amp;All Quests</source>
        <translation>&amp;Alle Aufträge</translation>
    </message>
    <message>
        <source>Show the quests of every kind
All Quests</source>
        <translation>Die Aufträge jeder Art zeigen
Alle Aufträge</translation>
    </message>
    <message>
        <source>&amp;Deliver</source>
        <translation>&amp;Liefern</translation>
    </message>
    <message>
        <source>Show the quests to fetch and deliver an item
Deliver</source>
        <translation>Die Aufträge zeigen, einen Gegenstand zu holen und zu liefern
Liefern</translation>
    </message>
    <message>
        <source>&amp;Return</source>
        <translation>&amp;Zurückbringen</translation>
    </message>
    <message>
        <source>Show the quests to return an item
Return</source>
        <translation>Die Aufträge zeigen, einen Gegenstand zurückzubringen
Zurückbringen</translation>
    </message>
    <message>
        <source>Ra&amp;ubritter</source>
        <translation>Raub&amp;ritter</translation>
    </message>
    <message>
        <source>Show the Raubritter quests
Raubritter</source>
        <translation>Die Raubritter-Aufträge zeigen
Raubritter</translation>
    </message>
    <message>
        <source>&amp;Late Only</source>
        <translation>Nur ü&amp;berfällige</translation>
    </message>
    <message>
        <source>Show only the quests whose deadline has passed
Late Only</source>
        <translation>Nur die Aufträge zeigen, deren Frist verstrichen ist
Nur überfällige</translation>
    </message>
    <message>
        <source>Da&amp;ys Left</source>
        <translation>&amp;Tage bis zur Frist</translation>
    </message>
    <message>
        <source>Show the days left to each deadline
Days Left</source>
        <translation>Die Tage bis zu jeder Frist zeigen
Tage bis zur Frist</translation>
    </message>
    <message>
        <source>F&amp;it All</source>
        <translation>Alle &amp;zeigen</translation>
    </message>
    <message>
        <source>Show every quest on the quest map
Fit All</source>
        <translation>Jeden Auftrag auf der Auftragskarte zeigen
Alle zeigen</translation>
    </message>
    <message>
        <source>Waiting for the game folder to come back</source>
        <translation>Warte darauf, dass der Spielordner wieder da ist</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Following</source>
        <translation>Folgt</translation>
    </message>
    <message>
        <source>Quest Map</source>
        <translation>Auftragskarte</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Game Folder</source>
        <translation>Spielordner</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>Bericht speichern unter</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Printing page %1</source>
        <translation>Drucke Seite %1</translation>
    </message>
    <message>
        <source>Reloaded DKSAVE%1.SAV at %2</source>
        <translation>DKSAVE%1.SAV um %2 neu geladen</translation>
    </message>
    <message>
        <source>%1 new, %2 done since DKSAVE%3.SAV</source>
        <translation>%1 neu, %2 erledigt seit DKSAVE%3.SAV</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Vorheriger</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Nächster</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>E&amp;xportieren</translation>
    </message>
    <message>
        <source>&amp;CSV...</source>
        <translation>&amp;CSV...</translation>
    </message>
    <message>
        <source>Export the quests as the quest log shows them, for a spreadsheet
Export as CSV</source>
        <translation>Die Aufträge, wie die Auftragsliste sie zeigt, für eine Tabellenkalkulation exportieren
Als CSV exportieren</translation>
    </message>
    <message>
        <source>&amp;Quest Log	Ctrl+1</source>
        <translation>&amp;Auftragsliste	Strg+1</translation>
    </message>
    <message>
        <source>Show the quests as a table to sort and search
Quest Log</source>
        <translation>Die Aufträge als Tabelle zeigen, zum Sortieren und Suchen
Auftragsliste</translation>
    </message>
    <message>
        <source>&amp;Report	Ctrl+2</source>
        <translation>&amp;Bericht	Strg+2</translation>
    </message>
    <message>
        <source>Show the report as it prints
Report</source>
        <translation>Den Bericht zeigen, wie er gedruckt wird
Bericht</translation>
    </message>
    <message>
        <source>Export as CSV</source>
        <translation>Als CSV exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Reloads most recent save game
Show the newest save game</source>
        <translation>Lädt den neuesten Spielstand neu
Den neuesten Spielstand zeigen</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts	F1</source>
        <translation>&amp;Tastenkürzel	F1</translation>
    </message>
    <message>
        <source>List every key of the window and what it does
Keyboard Shortcuts</source>
        <translation>Jede Taste des Fensters und was sie tut auflisten
Tastenkürzel</translation>
    </message>
    <message>
        <source>S&amp;ettings...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <source>Choose the language, Days Left and how long Follow Saves waits
Settings</source>
        <translation>Die Sprache, die verbleibenden Tage und die Wartezeit von „Spielständen folgen“ wählen
Einstellungen</translation>
    </message>
    <message>
        <source>Mark the next match of the find
Find Next</source>
        <translation>Den nächsten Treffer der Suche markieren
Weitersuchen</translation>
    </message>
    <message>
        <source>Mark the match of the find before
Find Previous</source>
        <translation>Den Treffer der Suche davor markieren
Rückwärts suchen</translation>
    </message>
    <message>
        <source>Show the land of the game&apos;s map file under the quest map
Land</source>
        <translation>Das Gelände aus der Kartendatei des Spiels unter der Auftragskarte zeigen
Gelände</translation>
    </message>
    <message>
        <source>Lan&amp;d</source>
        <translation>&amp;Gelände</translation>
    </message>
    <message>
        <source>&amp;Note...	F2</source>
        <translation>&amp;Notiz...	F2</translation>
    </message>
    <message>
        <source>Write a note of your own for the quest
Note</source>
        <translation>Eine eigene Notiz zum Auftrag schreiben
Notiz</translation>
    </message>
    <message>
        <source>&amp;Pin Quest	Ctrl+Shift+P</source>
        <translation>An&amp;heften	Strg+Umschalt+P</translation>
    </message>
    <message>
        <source>Keep the quest at the top of the quest log, whatever the sort
Pin Quest</source>
        <translation>Den Auftrag oben in der Auftragsliste halten, wie auch immer sortiert wird
Anheften</translation>
    </message>
    <message>
        <source>&amp;Hide Quest	Ctrl+Shift+H</source>
        <translation>Aus&amp;blenden	Strg+Umschalt+H</translation>
    </message>
    <message>
        <source>Leave the quest out of the quest log unless hidden quests are shown
Hide Quest</source>
        <translation>Den Auftrag in der Auftragsliste nicht zeigen, außer ausgeblendete Aufträge werden gezeigt
Ausblenden</translation>
    </message>
    <message>
        <source>Show Hidd&amp;en</source>
        <translation>A&amp;usgeblendete zeigen</translation>
    </message>
    <message>
        <source>Show the quests you have hidden in the quest log
Show Hidden</source>
        <translation>Die Aufträge zeigen, die Sie in der Auftragsliste ausgeblendet haben
Ausgeblendete zeigen</translation>
    </message>
    <message>
        <source>Sho&amp;w Finished</source>
        <translation>Erle&amp;digte zeigen</translation>
    </message>
    <message>
        <source>Read the party&apos;s earlier saves for the quests no longer in this one
Show Finished</source>
        <translation>Die früheren Spielstände der Gruppe nach den Aufträgen lesen, die in diesem nicht mehr stehen
Erledigte zeigen</translation>
    </message>
    <message>
        <source>Note: %1</source>
        <translation>Notiz: %1</translation>
    </message>
</context>
<context>
    <name>OpenSaveDialog</name>
    <message>
        <source>Open save game</source>
        <translation>Spielstand öffnen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Spielstand</translation>
    </message>
    <message>
        <source>Party</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>Game date</source>
        <translation>Spieldatum</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>%1/%2/%3  hour %4</source>
        <translation>%1/%2/%3  Stunde %4</translation>
    </message>
</context>
<context>
    <name>Output</name>
    <message>
        <source>%1: this is one of the game&apos;s files.
Tallo never writes the game&apos;s files; save the report under another name.
</source>
        <translation>%1: Dies ist eine Datei des Spiels.
Tallo schreibt niemals in die Dateien des Spiels; speichern Sie den Bericht unter einem anderen Namen.
</translation>
    </message>
    <message>
        <source>%1: Tallo writes no file named as the game&apos;s files.
Names such as DKSAVE1.SAV and DARKLAND.LST are the game&apos;s alone; save the report under another name.
</source>
        <translation>%1: Tallo schreibt keine Datei, die wie die Dateien des Spiels heißt.
Namen wie DKSAVE1.SAV und DARKLAND.LST gehören allein dem Spiel; speichern Sie den Bericht unter einem anderen Namen.
</translation>
    </message>
    <message>
        <source>%1: this is the game&apos;s folder, or a copy of it.
Tallo writes nothing into the game&apos;s folder or its save folder, nor into a copy of either; save the report in another folder.
</source>
        <translation>%1: Dies ist der Ordner des Spiels oder eine Kopie davon.
Tallo schreibt nichts in den Spielordner oder seinen Ordner der Spielstände, auch nicht in eine Kopie davon; speichern Sie den Bericht in einem anderen Ordner.
</translation>
    </message>
    <message>
        <source>There is no printer to print on.</source>
        <translation>Es gibt keinen Drucker, auf dem gedruckt werden kann.</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print Setup</source>
        <translation>Druckereinrichtung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Tallo: quests of %1</source>
        <translation>Tallo: Aufträge aus %1</translation>
    </message>
    <message>
        <source>Tallo: quest map</source>
        <translation>Tallo: Auftragskarte</translation>
    </message>
    <message>
        <source>Quest map of %1</source>
        <translation>Auftragskarte von %1</translation>
    </message>
</context>
<context>
    <name>PrintPreview</name>
    <message>
        <source>Print...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <source>Previous Page</source>
        <translation>Vorherige Seite</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>One Page</source>
        <translation>Eine Seite</translation>
    </message>
    <message>
        <source>Two Page</source>
        <translation>Zwei Seiten</translation>
    </message>
</context>
<context>
    <name>PrintService</name>
    <message>
        <source>the print service cannot be reached: %1</source>
        <translation>der Druckdienst ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>The print service (CUPS) does not answer.</source>
        <translation>Der Druckdienst (CUPS) antwortet nicht.</translation>
    </message>
    <message>
        <source>The print service (CUPS) is not running.</source>
        <translation>Der Druckdienst (CUPS) läuft nicht.</translation>
    </message>
    <message>
        <source>no file was chosen to print to</source>
        <translation>es wurde keine Datei zum Drucken gewählt</translation>
    </message>
    <message>
        <source>no print service to send the job to</source>
        <translation>kein Druckdienst, an den der Auftrag gehen könnte</translation>
    </message>
    <message>
        <source>Could not write %1:
%2</source>
        <translation>Konnte %1 nicht schreiben:
%2</translation>
    </message>
    <message>
        <source>Could not start print job.</source>
        <translation>Konnte den Druckauftrag nicht starten.</translation>
    </message>
</context>
<context>
    <name>ProblemNotice</name>
    <message>
        <source>or choose File, Game Folder... to pick another game.</source>
        <translation>oder wählen Sie Datei, Spielordner..., um ein anderes Spiel zu wählen.</translation>
    </message>
    <message>
        <source>Choose File, Game Folder... to pick the folder Darklands is installed in.</source>
        <translation>Wählen Sie Datei, Spielordner..., um den Ordner zu wählen, in dem Darklands installiert ist.</translation>
    </message>
    <message>
        <source>No Darklands game in %1.

Tallo looks there for the game&apos;s item list, darkland.lst, and its save folder, SAVES.

</source>
        <translation>Kein Darklands-Spiel in %1.

Tallo sucht dort die Gegenstandsliste des Spiels, darkland.lst, und seinen Ordner der Spielstände, SAVES.

</translation>
    </message>
    <message>
        <source>No saved game in %1.

Tallo reports on the newest of the game&apos;s saves, the files named DKSAVE*.SAV. Save the game in Darklands and the report follows; </source>
        <translation>Kein Spielstand in %1.

Tallo berichtet über den neuesten Spielstand des Spiels, die Dateien namens DKSAVE*.SAV. Speichern Sie das Spiel in Darklands, und der Bericht folgt; </translation>
    </message>
    <message>
        <source>No saved game in %1.

Tallo reports on the newest of the game&apos;s saves, the files named DKSAVE*.SAV. Save the game in Darklands, then choose File, New; </source>
        <translation>Kein Spielstand in %1.

Tallo berichtet über den neuesten Spielstand des Spiels, die Dateien namens DKSAVE*.SAV. Speichern Sie das Spiel in Darklands und wählen Sie dann Datei, Neu; </translation>
    </message>
    <message>
        <source>The item list darkland.lst is missing from %1.

Tallo needs it for the names of the items the quests ask for; it lies beside the save folder SAVES. </source>
        <translation>Die Gegenstandsliste darkland.lst fehlt in %1.

Tallo braucht sie für die Namen der Gegenstände, nach denen die Aufträge fragen; sie liegt neben dem Ordner der Spielstände, SAVES. </translation>
    </message>
    <message>
        <source>Tallo could not read %1: %2.

Check that the file is there and can be read; the report follows once it can be; </source>
        <translation>Tallo konnte %1 nicht lesen: %2.

Prüfen Sie, ob die Datei da ist und gelesen werden kann; der Bericht folgt, sobald sie es kann; </translation>
    </message>
    <message>
        <source>Tallo could not read %1: %2.

Check that the file is there and can be read, then choose File, New; </source>
        <translation>Tallo konnte %1 nicht lesen: %2.

Prüfen Sie, ob die Datei da ist und gelesen werden kann, und wählen Sie dann Datei, Neu; </translation>
    </message>
    <message>
        <source>Tallo could not read the save folder %1: %2.

Check that the folder can be read; the report follows once it can be; </source>
        <translation>Tallo konnte den Ordner der Spielstände %1 nicht lesen: %2.

Prüfen Sie, ob der Ordner gelesen werden kann; der Bericht folgt, sobald er es kann; </translation>
    </message>
    <message>
        <source>Tallo could not read the save folder %1: %2.

Check that the folder can be read, then choose File, New; </source>
        <translation>Tallo konnte den Ordner der Spielstände %1 nicht lesen: %2.

Prüfen Sie, ob der Ordner gelesen werden kann, und wählen Sie dann Datei, Neu; </translation>
    </message>
    <message>
        <source>Tallo found more than one Darklands game:

%1

Choose the one to report on with File, Game Folder...</source>
        <translation>Tallo hat mehr als ein Darklands-Spiel gefunden:

%1

Wählen Sie mit Datei, Spielordner... das Spiel, über das berichtet werden soll.</translation>
    </message>
    <message>
        <source>%1 holds no Darklands game.

A game folder holds the item list darkland.lst and the save folder SAVES, as Darklands installs them; the store editions keep them in the DARKLAND folder of the install. Choose that folder, or its SAVES folder.</source>
        <translation>%1 enthält kein Darklands-Spiel.

Ein Spielordner enthält die Gegenstandsliste darkland.lst und den Ordner der Spielstände SAVES, so wie Darklands sie installiert; die Ausgaben der Läden haben sie im Ordner DARKLAND der Installation. Wählen Sie diesen Ordner oder seinen Ordner SAVES.</translation>
    </message>
    <message>
        <source>Tallo could not read the game folder %1: %2.

Check that it is a folder and can be read; the report follows once it can be; </source>
        <translation>Tallo konnte den Spielordner %1 nicht lesen: %2.

Prüfen Sie, ob er ein Ordner ist und gelesen werden kann; der Bericht folgt, sobald er es kann; </translation>
    </message>
    <message>
        <source>Tallo could not read the game folder %1: %2.

Check that it is a folder and can be read, then choose File, New; </source>
        <translation>Tallo konnte den Spielordner %1 nicht lesen: %2.

Prüfen Sie, ob er ein Ordner ist und gelesen werden kann, und wählen Sie dann Datei, Neu; </translation>
    </message>
</context>
<context>
    <name>QuestLogFilter</name>
    <message>
        <source>, pinned</source>
        <translation>, angeheftet</translation>
    </message>
    <message>
        <source>, hidden</source>
        <translation>, ausgeblendet</translation>
    </message>
</context>
<context>
    <name>QuestLogView</name>
    <message>
        <source>Dismiss</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Hide what changed since the save before</source>
        <translation>Ausblenden, was sich seit dem Spielstand davor geändert hat</translation>
    </message>
    <message>
        <source>Quest Log</source>
        <translation>Auftragsliste</translation>
    </message>
    <message>
        <source>%1 new since %2, in bold</source>
        <translation>%1 neu seit %2, fett gezeigt</translation>
    </message>
    <message>
        <source>Done since %1: %2</source>
        <translation>Erledigt seit %1: %2</translation>
    </message>
</context>
<context>
    <name>QuestMap</name>
    <message>
        <source>no limit</source>
        <translation>ohne Frist</translation>
    </message>
    <message>
        <source>by %1</source>
        <translation>bis %1</translation>
    </message>
    <message>
        <source>, late</source>
        <translation>, überfällig</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>Deliver</source>
        <translation>Liefern</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>Zurückbringen</translation>
    </message>
    <message>
        <source>Raubritter</source>
        <translation>Raubritter</translation>
    </message>
    <message>
        <source>Town</source>
        <translation>Stadt</translation>
    </message>
    <message>
        <source>Party</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>Late</source>
        <translation>Überfällig</translation>
    </message>
    <message>
        <source>1 place left out: its coordinates lie off the map</source>
        <translation>1 Ort ausgelassen: seine Koordinaten liegen außerhalb der Karte</translation>
    </message>
    <message>
        <source>%1 places left out: their coordinates lie off the map</source>
        <translation>%1 Orte ausgelassen: ihre Koordinaten liegen außerhalb der Karte</translation>
    </message>
    <message>
        <source>Quest map</source>
        <translation>Auftragskarte</translation>
    </message>
    <message>
        <source>Plains</source>
        <translation>Ebene</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Wasser</translation>
    </message>
    <message>
        <source>Marsh</source>
        <translation>Sumpf</translation>
    </message>
    <message>
        <source>Heath</source>
        <translation>Heide</translation>
    </message>
    <message>
        <source>Farmland</source>
        <translation>Ackerland</translation>
    </message>
    <message>
        <source>Wood&apos;s edge</source>
        <translation>Waldrand</translation>
    </message>
    <message>
        <source>Light wood</source>
        <translation>Lichter Wald</translation>
    </message>
    <message>
        <source>Forest</source>
        <translation>Wald</translation>
    </message>
    <message>
        <source>Hills</source>
        <translation>Hügel</translation>
    </message>
    <message>
        <source>Mountains</source>
        <translation>Gebirge</translation>
    </message>
    <message>
        <source>Road</source>
        <translation>Straße</translation>
    </message>
    <message>
        <source>Ford, bridge</source>
        <translation>Furt, Brücke</translation>
    </message>
    <message>
        <source>Castle, landmark</source>
        <translation>Burg, Wahrzeichen</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Stadt</translation>
    </message>
    <message>
        <source>row %1 holds %2 cells, not %3</source>
        <translation>Zeile %1 hat %2 Felder, nicht %3</translation>
    </message>
    <message>
        <source>no map file in %1</source>
        <translation>keine Kartendatei in %1</translation>
    </message>
    <message>
        <source>the map file %1 cannot be read: %2</source>
        <translation>die Kartendatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the map file %1 is damaged: %2</source>
        <translation>die Kartendatei %1 ist beschädigt: %2</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>the file ends after 1 byte, before the map&apos;s width and height</source>
        <translation>die Datei endet nach 1 Byte, vor Breite und Höhe der Karte</translation>
    </message>
    <message>
        <source>the file ends after %1 bytes, before the map&apos;s width and height</source>
        <translation>die Datei endet nach %1 Bytes, vor Breite und Höhe der Karte</translation>
    </message>
    <message>
        <source>the map is %1 by %2 cells, not %3 by %4</source>
        <translation>die Karte ist %1 mal %2 Felder groß, nicht %3 mal %4</translation>
    </message>
    <message>
        <source>the file ends after %1 bytes, within the table of row offsets (bytes %2 to %3)</source>
        <translation>die Datei endet nach %1 Bytes, in der Tabelle der Zeilenanfänge (Bytes %2 bis %3)</translation>
    </message>
    <message>
        <source>the first row starts at byte %1, not right after the table of row offsets at byte %2</source>
        <translation>die erste Zeile beginnt bei Byte %1, nicht gleich nach der Tabelle der Zeilenanfänge bei Byte %2</translation>
    </message>
    <message>
        <source>row %1 starts at byte %2, past the end of the file (%3 bytes)</source>
        <translation>Zeile %1 beginnt bei Byte %2, hinter dem Ende der Datei (%3 Bytes)</translation>
    </message>
    <message>
        <source>row %1 starts at byte %2, before row %3 (byte %4)</source>
        <translation>Zeile %1 beginnt bei Byte %2, vor Zeile %3 (Byte %4)</translation>
    </message>
    <message>
        <source>row %1 has a run of 0 cells at byte %2</source>
        <translation>Zeile %1 hat bei Byte %2 eine Folge von 0 Feldern</translation>
    </message>
    <message>
        <source>row %1 holds 1 cell, not %2</source>
        <translation>Zeile %1 hat 1 Feld, nicht %2</translation>
    </message>
    <message>
        <source>the file ends after %1 bytes, within row %2 after %3 of its %4 cells</source>
        <translation>die Datei endet nach %1 Bytes, in Zeile %2 nach %3 ihrer %4 Felder</translation>
    </message>
</context>
<context>
    <name>QuestMapView</name>
    <message>
        <source>and 1 more quest here</source>
        <translation>und 1 weiterer Auftrag hier</translation>
    </message>
    <message>
        <source>and %1 more quests here</source>
        <translation>und %1 weitere Aufträge hier</translation>
    </message>
</context>
<context>
    <name>QuestNotes</name>
    <message>
        <source>The quest notes in %1 could not be read; the file is kept as %2 and the notes start afresh.</source>
        <translation>Die Auftragsnotizen in %1 konnten nicht gelesen werden; die Datei ist als %2 aufbewahrt, und die Notizen beginnen neu.</translation>
    </message>
    <message>
        <source>The quest notes in %1 could not be read: %2. Notes changed now are kept until Tallo closes.</source>
        <translation>Die Auftragsnotizen in %1 konnten nicht gelesen werden: %2. Jetzt geänderte Notizen bleiben erhalten, bis Tallo beendet wird.</translation>
    </message>
    <message>
        <source>The quest notes could not be saved to %1: %2. They are kept until Tallo closes.</source>
        <translation>Die Auftragsnotizen konnten nicht in %1 gespeichert werden: %2. Sie bleiben erhalten, bis Tallo beendet wird.</translation>
    </message>
    <message>
        <source>it is damaged, and could not be set aside: %1</source>
        <translation>sie ist beschädigt und konnte nicht beiseitegelegt werden: %1</translation>
    </message>
    <message>
        <source>its file could not be read, and is not written over</source>
        <translation>ihre Datei konnte nicht gelesen werden und wird nicht überschrieben</translation>
    </message>
    <message>
        <source>the folder %1 could not be made</source>
        <translation>der Ordner %1 konnte nicht angelegt werden</translation>
    </message>
</context>
<context>
    <name>ReportDocument</name>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
</context>
<context>
    <name>ReportView</name>
    <message>
        <source>Quest report</source>
        <translation>Auftragsbericht</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>The system&apos;s</source>
        <translation>Die des Systems</translation>
    </message>
    <message>
        <source>Show the &amp;days left to each deadline</source>
        <translation>Die verbleibenden &amp;Tage bis zu jeder Frist zeigen</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>&amp;Language:</source>
        <translation>&amp;Sprache:</translation>
    </message>
    <message>
        <source>Follow Saves &amp;waits:</source>
        <translation>„Spielständen folgen“ &amp;wartet:</translation>
    </message>
    <message>
        <source>How long a save must stay unchanged before Follow Saves reads it</source>
        <translation>Wie lange ein Spielstand unverändert bleiben muss, bevor „Spielständen folgen“ ihn liest</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ShortcutsDialog</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>What they do</source>
        <translation>Was sie tun</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Scroll the report a line</source>
        <translation>Den Bericht um eine Zeile rollen</translation>
    </message>
    <message>
        <source>Scroll the report sideways</source>
        <translation>Den Bericht seitwärts rollen</translation>
    </message>
    <message>
        <source>Scroll the report a view&apos;s height; in page mode on to the page before or after</source>
        <translation>Den Bericht um eine Ansichtshöhe rollen; im Seitenmodus weiter zur Seite davor oder danach</translation>
    </message>
    <message>
        <source>The top or the end of the page shown</source>
        <translation>Anfang oder Ende der gezeigten Seite</translation>
    </message>
    <message>
        <source>The first page&apos;s top or the last page&apos;s end</source>
        <translation>Anfang der ersten oder Ende der letzten Seite</translation>
    </message>
    <message>
        <source>Select the quest before or after</source>
        <translation>Den Auftrag davor oder danach auswählen</translation>
    </message>
    <message>
        <source>Clear the selection; close the find bar</source>
        <translation>Die Auswahl aufheben; die Suchleiste schließen</translation>
    </message>
    <message>
        <source>Move between the report, the map and the find bar</source>
        <translation>Zwischen Bericht, Karte und Suchleiste wechseln</translation>
    </message>
    <message>
        <source>On the quest map: from mark to mark in the order shown</source>
        <translation>Auf der Auftragskarte: von Marke zu Marke in der gezeigten Ordnung</translation>
    </message>
    <message>
        <source>On the quest map: the nearest mark that way</source>
        <translation>Auf der Auftragskarte: die nächste Marke in dieser Richtung</translation>
    </message>
    <message>
        <source>On the quest map: show the mark&apos;s quest in the report</source>
        <translation>Auf der Auftragskarte: den Auftrag der Marke im Bericht zeigen</translation>
    </message>
    <message>
        <source>On the quest map: zoom in, out, and back to every quest</source>
        <translation>Auf der Auftragskarte: vergrößern, verkleinern und zurück zu allen Aufträgen</translation>
    </message>
    <message>
        <source>In the print preview: the next or the previous page</source>
        <translation>In der Druckvorschau: die nächste oder die vorige Seite</translation>
    </message>
    <message>
        <source>In the print preview: zoom in, out, and back to fit the window</source>
        <translation>In der Druckvorschau: vergrößern, verkleinern und zurück auf Fenstergröße</translation>
    </message>
    <message>
        <source>In the print preview: print, close</source>
        <translation>In der Druckvorschau: drucken, schließen</translation>
    </message>
</context>
</TS>
