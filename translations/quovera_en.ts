<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="cs_CZ">
<context>
    <name>BalanceBar</name>
    <message>
        <source>sloupec vyvážení</source>
        <translation>balance bar</translation>
    </message>
    <message>
        <source>L vlevo, P vpravo, nula uprostřed</source>
        <translation>L on the left, R on the right, zero in the middle</translation>
    </message>
    <message>
        <source>L</source>
        <comment>the left side</comment>
        <translation>L</translation>
    </message>
    <message>
        <source>P</source>
        <comment>the right side</comment>
        <translation>R</translation>
    </message>
</context>
<context>
    <name>BalanceEntry</name>
    <message>
        <source>Vyvážení a průběh...</source>
        <translation>Balance and graph...</translation>
    </message>
    <message>
        <source>Vyvážení a průběh: F2 nebo pravé tlačítko</source>
        <translation>Balance and graph: F2 or the right mouse button</translation>
    </message>
</context>
<context>
    <name>BalanceGraph</name>
    <message>
        <source>průběh L, P a rozdílu</source>
        <translation>graph of L, R and their difference</translation>
    </message>
    <message>
        <source>čas [s]</source>
        <translation>time [s]</translation>
    </message>
    <message>
        <source>L</source>
        <comment>the left side</comment>
        <translation>L</translation>
    </message>
    <message>
        <source>P</source>
        <comment>the right side</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>otáčky</source>
        <translation>engine speed</translation>
    </message>
    <message>
        <source>otáčky [rpm]</source>
        <translation>engine speed [rpm]</translation>
    </message>
    <message>
        <source>L - P</source>
        <translation>L - R</translation>
    </message>
    <message>
        <source>tlak [%1]</source>
        <translation>pressure [%1]</translation>
    </message>
    <message>
        <source>L - P [%1]</source>
        <translation>L - R [%1]</translation>
    </message>
</context>
<context>
    <name>BalanceJob</name>
    <message>
        <source>otáčky %1 rpm pod volnoběhem %2-%3</source>
        <translation>engine speed %1 rpm below idle %2-%3</translation>
    </message>
    <message>
        <source>otáčky %1 rpm nad volnoběhem %2-%3</source>
        <translation>engine speed %1 rpm above idle %2-%3</translation>
    </message>
    <message>
        <source>otáčky %1 rpm pod volnoběhem od %2</source>
        <translation>engine speed %1 rpm below idle from %2</translation>
    </message>
    <message>
        <source>otáčky %1 rpm nad volnoběhem do %2</source>
        <translation>engine speed %1 rpm above idle up to %2</translation>
    </message>
    <message>
        <source>teplota %1 °C pod %2 °C</source>
        <translation>temperature %1 °C below %2 °C</translation>
    </message>
    <message>
        <source>L = válec %1   P = válec %2</source>
        <translation>L = cylinder %1   R = cylinder %2</translation>
    </message>
    <message>
        <source>krok %1 z %2</source>
        <translation>step %1 of %2</translation>
    </message>
    <message>
        <source>výsledek proti válci 1</source>
        <translation>result against cylinder 1</translation>
    </message>
    <message>
        <source>před</source>
        <translation>before</translation>
    </message>
    <message>
        <source>po</source>
        <translation>after</translation>
    </message>
    <message>
        <source>v toleranci</source>
        <translation>within tolerance</translation>
    </message>
    <message>
        <source>mimo toleranci</source>
        <translation>out of tolerance</translation>
    </message>
    <message>
        <source>neustáleno</source>
        <translation>not settled</translation>
    </message>
    <message>
        <source>mimo podmínky</source>
        <translation>outside the conditions</translation>
    </message>
    <message>
        <source>záznam %1 ms</source>
        <translation>record %1 ms</translation>
    </message>
    <message>
        <source>válec %1: %2</source>
        <translation>cylinder %1: %2</translation>
    </message>
    <message>
        <source>referenční</source>
        <translation>reference</translation>
    </message>
    <message>
        <source>chybí odečet</source>
        <translation>capture missing</translation>
    </message>
</context>
<context>
    <name>BalanceReport</name>
    <message>
        <source>Protokol o vyvážení motoru</source>
        <translation>Engine balancing report</translation>
    </message>
    <message>
        <source>datum</source>
        <translation>date</translation>
    </message>
    <message>
        <source>vozidlo</source>
        <translation>vehicle</translation>
    </message>
    <message>
        <source>zákazník</source>
        <translation>customer</translation>
    </message>
    <message>
        <source>mechanik</source>
        <translation>mechanic</translation>
    </message>
    <message>
        <source>neuvedeno</source>
        <translation>not given</translation>
    </message>
    <message>
        <source>tolerance ±%1   jednotka %2   tlumení %3 s   válců %4, %5</source>
        <translation>tolerance ±%1   unit %2   damping %3 s   %4 cylinders, %5</translation>
    </message>
    <message>
        <source>po dvojicích</source>
        <translation>in pairs</translation>
    </message>
    <message>
        <source>proti referenčnímu válci 1</source>
        <translation>against reference cylinder 1</translation>
    </message>
    <message>
        <source>podmínky: %1</source>
        <translation>conditions: %1</translation>
    </message>
    <message>
        <source>žádné</source>
        <translation>none</translation>
    </message>
    <message>
        <source>volnoběh %1-%2 rpm</source>
        <translation>idle %1-%2 rpm</translation>
    </message>
    <message>
        <source>otáčky nejméně %1 rpm</source>
        <translation>engine speed at least %1 rpm</translation>
    </message>
    <message>
        <source>otáčky nejvýše %1 rpm</source>
        <translation>engine speed at most %1 rpm</translation>
    </message>
    <message>
        <source>teplota nejméně %1 °C</source>
        <translation>temperature at least %1 °C</translation>
    </message>
    <message>
        <source>Kroky</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>krok</source>
        <translation>step</translation>
    </message>
    <message>
        <source>hadice</source>
        <translation>hoses</translation>
    </message>
    <message>
        <source>L = válec %1   P = válec %2</source>
        <translation>L = cylinder %1   R = cylinder %2</translation>
    </message>
    <message>
        <source>před</source>
        <translation>before</translation>
    </message>
    <message>
        <source>po</source>
        <translation>after</translation>
    </message>
    <message>
        <source>v toleranci ±%1</source>
        <translation>within tolerance ±%1</translation>
    </message>
    <message>
        <source>mimo toleranci ±%1</source>
        <translation>out of tolerance ±%1</translation>
    </message>
    <message>
        <source>Válce proti referenčnímu válci 1</source>
        <translation>Cylinders against reference cylinder 1</translation>
    </message>
    <message>
        <source>válec</source>
        <translation>cylinder</translation>
    </message>
    <message>
        <source>válec %1</source>
        <translation>cylinder %1</translation>
    </message>
    <message>
        <source>válec 1 - válec</source>
        <translation>cylinder 1 - cylinder</translation>
    </message>
    <message>
        <source>stav</source>
        <translation>state</translation>
    </message>
    <message>
        <source>referenční</source>
        <translation>reference</translation>
    </message>
    <message>
        <source>chybí odečet</source>
        <translation>capture missing</translation>
    </message>
    <message>
        <source>Odečty před a po</source>
        <translation>Captures before and after</translation>
    </message>
    <message>
        <source>čas</source>
        <translation>time</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>P</source>
        <translation>R</translation>
    </message>
    <message>
        <source>L - P</source>
        <translation>L - R</translation>
    </message>
    <message>
        <source>otáčky</source>
        <translation>engine speed</translation>
    </message>
    <message>
        <source>teplota</source>
        <translation>temperature</translation>
    </message>
    <message>
        <source>poznámka</source>
        <translation>note</translation>
    </message>
    <message>
        <source>otáčky pod volnoběhem</source>
        <translation>engine speed below idle</translation>
    </message>
    <message>
        <source>otáčky nad volnoběhem</source>
        <translation>engine speed above idle</translation>
    </message>
    <message>
        <source>motor studený</source>
        <translation>engine cold</translation>
    </message>
    <message>
        <source>neustáleno</source>
        <translation>not settled</translation>
    </message>
    <message>
        <source>odečtů celkem %1, z nich mimo podmínky %2, neustálených %3</source>
        <translation>%1 captures in all, %2 of them outside the conditions, %3 not settled</translation>
    </message>
    <message>
        <source>Zakázka nemá žádný odečet: není co vyhodnotit.</source>
        <translation>The job has no capture: there is nothing to evaluate.</translation>
    </message>
    <message>
        <source>Rozdíl L - P v odečtech zakázky</source>
        <translation>Difference L - R in the job&apos;s captures</translation>
    </message>
    <message>
        <source>odečet</source>
        <translation>capture</translation>
    </message>
    <message>
        <source>L - P [%1]</source>
        <translation>L - R [%1]</translation>
    </message>
    <message>
        <source>vytvořeno %1 programem Quovera</source>
        <translation>made %1 by Quovera</translation>
    </message>
    <message>
        <source>Protokol nelze zapsat do souboru %1.</source>
        <translation>Cannot write the report to the file %1.</translation>
    </message>
</context>
<context>
    <name>BalanceView</name>
    <message>
        <source>v toleranci</source>
        <translation>within tolerance</translation>
    </message>
    <message>
        <source>mimo toleranci</source>
        <translation>out of tolerance</translation>
    </message>
    <message>
        <source>POZASTAVENO</source>
        <translation>PAUSED</translation>
    </message>
    <message>
        <source>ŽÁDNÁ DATA</source>
        <translation>NO DATA</translation>
    </message>
    <message>
        <source>ustáleno</source>
        <translation>settled</translation>
    </message>
    <message>
        <source>čeká se na první data</source>
        <translation>waiting for data</translation>
    </message>
    <message>
        <source>spojení s přístrojem přerušeno</source>
        <translation>instrument connection lost</translation>
    </message>
    <message>
        <source>přístroj nic neposílá</source>
        <translation>instrument sends nothing</translation>
    </message>
    <message>
        <source> průměru L a P</source>
        <translation> of the mean</translation>
    </message>
    <message>
        <source>Zvukový výstup není k dispozici</source>
        <translation>No sound output available</translation>
    </message>
    <message>
        <source>zvukový systém neodpověděl včas</source>
        <translation>the sound system did not answer in time</translation>
    </message>
    <message>
        <source>neklid - prodlužte ustálení</source>
        <translation>unsteady - lengthen the settling time</translation>
    </message>
    <message>
        <source>R vynulovat  Mezerník pozastavit  F11 celá obrazovka  Z zvuk  Enter odečet  PgDn/PgUp krok</source>
        <translation>R reset  Space pause  F11 full screen  Z sound  Enter capture  PgDn/PgUp step</translation>
    </message>
    <message>
        <source>výš L</source>
        <translation>L higher</translation>
    </message>
    <message>
        <source>výš P</source>
        <translation>R higher</translation>
    </message>
    <message>
        <source>vyrovnáno</source>
        <translation>balanced</translation>
    </message>
    <message>
        <source>vynulováno</source>
        <translation>reset done</translation>
    </message>
    <message>
        <source>pozastaveno</source>
        <translation>paused</translation>
    </message>
    <message>
        <source>pokračuje</source>
        <translation>going on</translation>
    </message>
    <message>
        <source>zvuk zapnut</source>
        <translation>sound on</translation>
    </message>
    <message>
        <source>zvuk vypnut</source>
        <translation>sound off</translation>
    </message>
    <message>
        <source>zvuk nelze zapnout</source>
        <translation>sound cannot be turned on</translation>
    </message>
    <message>
        <source>celá obrazovka</source>
        <translation>full screen</translation>
    </message>
    <message>
        <source>okno</source>
        <translation>window</translation>
    </message>
</context>
<context>
    <name>BalanceWindow</name>
    <message>
        <source>rozdíl L - P</source>
        <translation>difference L - R</translation>
    </message>
    <message>
        <source>rozdíl v procentech průměru</source>
        <translation>difference in percent of the mean</translation>
    </message>
    <message>
        <source>tolerance</source>
        <translation>tolerance</translation>
    </message>
    <message>
        <source>ustálení</source>
        <translation>settling</translation>
    </message>
    <message>
        <source>příčina</source>
        <translation>cause</translation>
    </message>
    <message>
        <source>minimum rozdílu</source>
        <translation>minimum of the difference</translation>
    </message>
    <message>
        <source>maximum rozdílu</source>
        <translation>maximum of the difference</translation>
    </message>
    <message>
        <source>otáčky</source>
        <translation>engine speed</translation>
    </message>
    <message>
        <source>Quovera - vyvážení</source>
        <translation>Quovera - balance</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>neznámá volba: %1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>nečekaný argument: %1</source>
        <translation>unexpected argument: %1</translation>
    </message>
    <message>
        <source>%1 potřebuje hodnotu</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>(quovera --help vypíše volby)
</source>
        <translation>(quovera --help lists the options)
</translation>
    </message>
    <message>
        <source>quovera: nenalezen žádný displej (DISPLAY ani WAYLAND_DISPLAY nejsou nastaveny).
Spusťte program v pracovní ploše, nebo ve virtuálním displeji: xvfb-run build/quovera
</source>
        <translation>quovera: no display found (DISPLAY and WAYLAND_DISPLAY are not set).
Start it from a desktop session, or under a virtual display: xvfb-run build/quovera
</translation>
    </message>
    <message>
        <source>--language: jazyk %1 program neumí</source>
        <translation>--language: the program does not speak %1</translation>
    </message>
    <message>
        <source>použití: quovera [--balance] [--language cs|en] [--version] [--help]
         quovera --report ZAKÁZKA.json PROTOKOL.pdf [--language cs|en]
</source>
        <translation>usage: quovera [--balance] [--language cs|en] [--version] [--help]
       quovera --report JOB.json REPORT.pdf [--language cs|en]
</translation>
    </message>
    <message>
        <source>
Ukazuje živé hodnoty přístroje pro vyvažování motoru na jeho sériovém portu,
posílá mu jeho příkazy, zaznamenává naměřené hodnoty a kreslí záznam programem
gnuplot. Soubor nastavení QVconfig.txt a záznamy má v adresáři, ve kterém byl
spuštěn; spuštěn z nabídky aplikací je to ~/Quovera.

  --balance          otevře také okno vyvážení
  --report ZAKÁZKA PROTOKOL
                     zapíše protokol zakázky ze souboru zakázky do souboru PDF
                     a skončí; okno neotevře a displej nepotřebuje
  --language cs|en   mluví česky, nebo anglicky; bez ní anglicky, když je
                     angličtina první z jazyků uživatele, jinak česky
  --version          vypíše verzi a skončí
  --help             vypíše tento text a skončí

Volby Qt -platform, -platformtheme, -style, -stylesheet, -session, -display,
-geometry, -qwindowgeometry, -qwindowtitle (každá s hodnotou) a -reverse
dostane Qt. Více v quovera(1).
</source>
        <translation>
Shows the live values of the engine-balancing instrument on its serial port, sends
it its commands, records the readings and plots a recording with gnuplot.
It keeps its settings file QVconfig.txt and its recordings in the directory it is
started in; started from the applications menu, that is ~/Quovera.

  --balance          open the balance view as well
  --report JOB REPORT
                     write the report of the job in the job file into a PDF
                     file and exit; opens no window and needs no display
  --language cs|en   speak Czech or English; without it English when English is
                     the first of the user&apos;s languages, else Czech
  --version          print the version and exit
  --help             print this text and exit

Qt&apos;s options -platform, -platformtheme, -style, -stylesheet, -session, -display,
-geometry, -qwindowgeometry, -qwindowtitle (each with a value) and -reverse are
handed on to Qt. More in quovera(1).
</translation>
    </message>
    <message>
        <source>%1 potřebuje dva soubory: zakázku a protokol</source>
        <translation>%1 needs two files: the job and the report</translation>
    </message>
    <message>
        <source>quovera: zakázku %1 nelze přečíst: %2
</source>
        <translation>quovera: cannot read the job %1: %2
</translation>
    </message>
</context>
<context>
    <name>ControlStrip</name>
    <message>
        <source>Pokračovat</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Pozastavit</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>vypnuto</source>
        <translation>off</translation>
    </message>
    <message>
        <source>&amp;otáčky v grafu</source>
        <translation>rpm &amp;curve</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Vynuluje min/max a tlumení (R)</source>
        <translation>Resets min/max and the damping (R)</translation>
    </message>
    <message>
        <source>Zastaví pohyb zobrazení; příjem i záznam běží dál (mezerník)</source>
        <translation>Stops the view moving; receiving and recording go on (Space)</translation>
    </message>
    <message>
        <source>&amp;zvuk</source>
        <translation>s&amp;ound</translation>
    </message>
    <message>
        <source>Mimo toleranci pípání: nízké (600 Hz), je-li výš L, vysoké (1000 Hz), je-li výš P, tím rychlejší, čím blíž je tolerance. V toleranci tichý tón 440 Hz. Ve stereu zní pípání i tón ze strany, která je výš (L vlevo, P vpravo); tón v toleranci kolísá tím hlouběji a rychleji, čím dál je rozdíl od nuly; v nule zní stále, uprostřed. Dvojtón: ustáleno; dvě hluboká pípnutí: data přestala chodit (Z)</source>
        <translation>Out of tolerance, beeps: low (600 Hz) when L is higher, high (1000 Hz) when P is higher, the quicker the nearer the tolerance. Within tolerance a soft 440 Hz tone. In stereo the beeps and the tone come from the higher side (L left, P right); the tone within tolerance wavers the deeper and quicker the farther the difference is from zero; at zero it is still, in the centre. Two notes: settled; two low beeps: the readings stopped (Z)</translation>
    </message>
    <message>
        <source>&amp;tlumení</source>
        <translation>&amp;damping</translation>
    </message>
    <message>
        <source>&amp;jednotka</source>
        <translation>&amp;unit</translation>
    </message>
    <message>
        <source>to&amp;lerance</source>
        <translation>to&amp;lerance</translation>
    </message>
    <message>
        <source>&amp;graf</source>
        <translation>&amp;graph</translation>
    </message>
    <message>
        <source>&amp;ustálení po</source>
        <translation>&amp;settled after</translation>
    </message>
    <message>
        <source>&amp;hlasitost</source>
        <translation>&amp;volume</translation>
    </message>
</context>
<context>
    <name>JobFile</name>
    <message>
        <source>soubor je větší než %1 MiB, zakázka to není</source>
        <translation>the file is larger than %1 MiB, it is not a job</translation>
    </message>
    <message>
        <source>soubor je prázdný</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>soubor je zkrácený: končí uprostřed zápisu</source>
        <translation>the file is cut short: it ends in the middle of an entry</translation>
    </message>
    <message>
        <source>soubor není platný JSON: chyba na řádku %1, ve sloupci %2</source>
        <translation>the file is not valid JSON: error at line %1, column %2</translation>
    </message>
    <message>
        <source>soubor není platný JSON: číslo je příliš velké</source>
        <translation>the file is not valid JSON: a number is too large</translation>
    </message>
    <message>
        <source>soubor není zakázka (chybí &quot;format&quot;: &quot;quovera-job&quot;)</source>
        <translation>the file is not a job (&quot;format&quot;: &quot;quovera-job&quot; is missing)</translation>
    </message>
    <message>
        <source>soubor je z novější verze programu: verze souboru %1, program čte verzi %2</source>
        <translation>the file is from a later version of the program: file version %1, the program reads version %2</translation>
    </message>
    <message>
        <source>neplatná verze souboru %1</source>
        <translation>invalid file version %1</translation>
    </message>
    <message>
        <source>chybí pole %1</source>
        <translation>field %1 is missing</translation>
    </message>
    <message>
        <source>neznámé pole %1</source>
        <translation>unknown field %1</translation>
    </message>
    <message>
        <source>pole %1 je v souboru dvakrát</source>
        <translation>field %1 is in the file twice</translation>
    </message>
    <message>
        <source>pole %1 má být objekt { }</source>
        <translation>field %1 must be an object { }</translation>
    </message>
    <message>
        <source>pole %1 má být seznam [ ]</source>
        <translation>field %1 must be a list [ ]</translation>
    </message>
    <message>
        <source>pole %1 má být text</source>
        <translation>field %1 must be a text</translation>
    </message>
    <message>
        <source>pole %1 má být číslo</source>
        <translation>field %1 must be a number</translation>
    </message>
    <message>
        <source>pole %1 má být celé číslo</source>
        <translation>field %1 must be a whole number</translation>
    </message>
    <message>
        <source>pole %1 má být true nebo false</source>
        <translation>field %1 must be true or false</translation>
    </message>
    <message>
        <source>pole %1 má hodnotu %2 mimo rozsah %3 až %4</source>
        <translation>field %1 has the value %2 outside the range %3 to %4</translation>
    </message>
    <message>
        <source>pole %1 má neznámou hodnotu &quot;%2&quot;</source>
        <translation>field %1 has an unknown value &quot;%2&quot;</translation>
    </message>
    <message>
        <source>pole %1 nemá tvar data a času RRRR-MM-DD HH:MM:SS</source>
        <translation>field %1 is not a date and time YYYY-MM-DD HH:MM:SS</translation>
    </message>
    <message>
        <source>pole %1 je větší než pole %2</source>
        <translation>field %1 is greater than field %2</translation>
    </message>
</context>
<context>
    <name>JobPanel</name>
    <message>
        <source>nezadáno</source>
        <translation>not set</translation>
    </message>
    <message>
        <source>Odečty</source>
        <translation>Captures</translation>
    </message>
    <message>
        <source>Zakázka</source>
        <translation>Job</translation>
    </message>
    <message>
        <source>podmínky</source>
        <translation>conditions</translation>
    </message>
    <message>
        <source>odečty, nejnovější první</source>
        <translation>captures, newest first</translation>
    </message>
    <message>
        <source>vozidlo</source>
        <translation>vehicle</translation>
    </message>
    <message>
        <source>zákazník</source>
        <translation>customer</translation>
    </message>
    <message>
        <source>mechanik</source>
        <translation>mechanic</translation>
    </message>
    <message>
        <source>dílna</source>
        <translation>workshop</translation>
    </message>
    <message>
        <source>válců</source>
        <translation>cylinders</translation>
    </message>
    <message>
        <source>po dvojicích</source>
        <translation>in pairs</translation>
    </message>
    <message>
        <source>proti referenčnímu válci</source>
        <translation>against a reference cylinder</translation>
    </message>
    <message>
        <source>postup</source>
        <translation>method</translation>
    </message>
    <message>
        <source>volnoběh od</source>
        <translation>idle from</translation>
    </message>
    <message>
        <source>volnoběh do</source>
        <translation>idle to</translation>
    </message>
    <message>
        <source>teplota nejméně</source>
        <translation>least temperature</translation>
    </message>
    <message>
        <source>Nová zakázka</source>
        <translation>New job</translation>
    </message>
    <message>
        <source>Otevřít zakázku...</source>
        <translation>Open job...</translation>
    </message>
    <message>
        <source>Protokol...</source>
        <translation>Report...</translation>
    </message>
    <message>
        <source>Tisk...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>Tisk</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Není nainstalována žádná tiskárna. Protokol lze uložit jako PDF tlačítkem Protokol...</source>
        <translation>No printer is installed. The report can be saved as a PDF with Report...</translation>
    </message>
    <message>
        <source>Zakázku %1 nelze zapsat: %2</source>
        <translation>The job %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>Otevřít zakázku</source>
        <translation>Open job</translation>
    </message>
    <message>
        <source>Zakázku %1 nelze otevřít: %2</source>
        <translation>The job %1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>Zakázky (*.json)</source>
        <translation>Jobs (*.json)</translation>
    </message>
    <message>
        <source>Protokol</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Protokol %1 nelze zapsat: %2</source>
        <translation>The report %1 cannot be written: %2</translation>
    </message>
</context>
<context>
    <name>Log</name>
    <message>
        <source>chyba: konfig. soubor nenalezen, nebo nepouzitelny</source>
        <translation>error: settings file not found, or unusable</translation>
    </message>
    <message>
        <source>       port nastaven na %1</source>
        <translation>       port set to %1</translation>
    </message>
    <message>
        <source>       cesta k GNUplot nastavena na %1</source>
        <translation>       path to GNUplot set to %1</translation>
    </message>
    <message>
        <source>chyba - k portu %1 nejsou prava (skupina %2)</source>
        <translation>error - no rights to port %1 (group %2)</translation>
    </message>
    <message>
        <source>chyba - spojeni s pristrojem preruseno</source>
        <translation>error - connection with the instrument lost</translation>
    </message>
    <message>
        <source>spojeni s pristrojem obnoveno</source>
        <translation>connection with the instrument restored</translation>
    </message>
    <message>
        <source>kalibrace nuly probehla uspesne</source>
        <translation>zero calibration succeeded</translation>
    </message>
    <message>
        <source>chyba - kalibrace nuly neprobehla</source>
        <translation>error - zero calibration failed</translation>
    </message>
    <message>
        <source>chyba - spatne zadane prumerovaci okno</source>
        <translation>error - invalid averaging window</translation>
    </message>
    <message>
        <source>prumerovaci okno nastaveno na %1(*10)</source>
        <translation>averaging window set to %1(*10)</translation>
    </message>
    <message>
        <source>chyba - nastaveni prum. okna neprobehlo</source>
        <translation>error - setting the averaging window failed</translation>
    </message>
    <message>
        <source>chyba - prumerovaci okno se nepodarilo precist</source>
        <translation>error - the averaging window could not be read</translation>
    </message>
    <message>
        <source>hledam ....</source>
        <translation>searching ....</translation>
    </message>
    <message>
        <source>%1 ...</source>
        <translation>%1 ...</translation>
    </message>
    <message>
        <source>zarizeni nalezeno na portu %1</source>
        <translation>instrument found on port %1</translation>
    </message>
    <message>
        <source>zarizeni nenalezeno</source>
        <translation>instrument not found</translation>
    </message>
    <message>
        <source>nelze cist z disku %1</source>
        <translation>cannot read from drive %1</translation>
    </message>
    <message>
        <source>%1 není použitelné jméno souboru</source>
        <translation>%1 is not a usable file name</translation>
    </message>
    <message>
        <source>chyba - zaznam nelze zapsat do souboru (%1)</source>
        <translation>error - the recording cannot be written to the file (%1)</translation>
    </message>
    <message>
        <source>zaznam jede ...</source>
        <translation>recording ...</translation>
    </message>
    <message>
        <source>zaznam zastaven</source>
        <translation>recording stopped</translation>
    </message>
    <message>
        <source>soubor nenalezen</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>chyba - jmeno souboru obsahuje znaky, ktere GNU plot neprijme</source>
        <translation>error - the file name holds characters that GNU plot does not accept</translation>
    </message>
    <message>
        <source>chyba - nelze spustit GNU plot</source>
        <translation>error - cannot start GNU plot</translation>
    </message>
    <message>
        <source>   ShellExecute error cislo %1</source>
        <translation>   ShellExecute error number %1</translation>
    </message>
    <message>
        <source>chyba - port drzi jiny program (%1, proces %2)</source>
        <translation>error - the port is held by another program (%1, process %2)</translation>
    </message>
    <message>
        <source>chyba - port drzi jiny program (%1)</source>
        <translation>error - the port is held by another program (%1)</translation>
    </message>
    <message>
        <source>chyba - zastaraly zamek portu nelze odstranit (%1)</source>
        <translation>error - the stale lock of the port cannot be removed (%1)</translation>
    </message>
    <message>
        <source>   cesta ke GNU plot: %1 - lze ji zmenit na 2. radku QVconfig.txt</source>
        <translation>   path of GNU plot: %1 - it can be changed on line 2 of QVconfig.txt</translation>
    </message>
    <message>
        <source>do slozky %1 nelze zapisovat, program pracuje ve slozce %2</source>
        <translation>the folder %1 cannot be written, the program works in the folder %2</translation>
    </message>
</context>
<context>
    <name>Plot</name>
    <message>
        <source>tlaky </source>
        <translation>pressures </translation>
    </message>
    <message>
        <source>dif. tlak </source>
        <translation>pressure diff. </translation>
    </message>
    <message>
        <source>napeti </source>
        <translation>voltage </translation>
    </message>
    <message>
        <source>otacky </source>
        <translation>engine speed </translation>
    </message>
    <message>
        <source>MAP abs.</source>
        <translation>MAP abs.</translation>
    </message>
    <message>
        <source>MAP dif.</source>
        <translation>MAP diff.</translation>
    </message>
    <message>
        <source>Napětí</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>Otáčky</source>
        <translation>Engine speed</translation>
    </message>
    <message>
        <source>cas [ms]</source>
        <translation>time [ms]</translation>
    </message>
    <message>
        <source>otáčky [1/min]</source>
        <translation>engine speed [1/min]</translation>
    </message>
    <message>
        <source>tlak [Pa]</source>
        <translation>pressure [Pa]</translation>
    </message>
    <message>
        <source>napětí [V]</source>
        <translation>voltage [V]</translation>
    </message>
    <message>
        <source>tlak L</source>
        <translation>pressure L</translation>
    </message>
    <message>
        <source>tlak P</source>
        <translation>pressure R</translation>
    </message>
    <message>
        <source>dif. tlak</source>
        <translation>pressure diff.</translation>
    </message>
    <message>
        <source>otacky</source>
        <translation>engine speed</translation>
    </message>
    <message>
        <source>napeti</source>
        <translation>voltage</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>zprávy</source>
        <translation>messages</translation>
    </message>
    <message>
        <source>tlak</source>
        <translation>MAP</translation>
    </message>
    <message>
        <source>dif.</source>
        <translation>diff</translation>
    </message>
    <message>
        <source>otáčky</source>
        <translation>rpm</translation>
    </message>
    <message>
        <source>teplota</source>
        <translation>temp.</translation>
    </message>
    <message>
        <source>napětí</source>
        <translation>volt.</translation>
    </message>
    <message>
        <source>tlak L</source>
        <comment>read-out</comment>
        <translation>left pressure</translation>
    </message>
    <message>
        <source>tlak P</source>
        <comment>read-out</comment>
        <translation>right pressure</translation>
    </message>
    <message>
        <source>dif.</source>
        <comment>read-out</comment>
        <translation>pressure difference</translation>
    </message>
    <message>
        <source>otáčky</source>
        <comment>read-out</comment>
        <translation>engine speed</translation>
    </message>
    <message>
        <source>teplota</source>
        <comment>read-out</comment>
        <translation>temperature</translation>
    </message>
    <message>
        <source>napětí</source>
        <comment>read-out</comment>
        <translation>voltage</translation>
    </message>
    <message>
        <source>záznam</source>
        <translation>recording</translation>
    </message>
    <message>
        <source>adresáře</source>
        <translation>directories</translation>
    </message>
    <message>
        <source>soubory</source>
        <translation>files</translation>
    </message>
    <message>
        <source>Spustit záznam</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>Zastavit záznam</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>poznámka:</source>
        <translation>note:</translation>
    </message>
    <message>
        <source>Zobrazit</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>osa x = čas  multiplot</source>
        <translation>x = time  multiplot</translation>
    </message>
    <message>
        <source>osa x = otáčky multiplot</source>
        <translation>x = rpm  multiplot</translation>
    </message>
    <message>
        <source>osa x = čas</source>
        <translation>x axis = time</translation>
    </message>
    <message>
        <source>osa x = otáčky</source>
        <translation>x axis = rpm</translation>
    </message>
    <message>
        <source>zobrazení</source>
        <translation>plot layout</translation>
    </message>
    <message>
        <source>jméno souboru</source>
        <translation>file name</translation>
    </message>
    <message>
        <source>Hledat port</source>
        <translation>Find port</translation>
    </message>
    <message>
        <source>Kalibrace nuly</source>
        <translation>Zero calibration</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>prům. okno</source>
        <translation>avg. window</translation>
    </message>
    <message>
        <source>Nastavit</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Číst</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>ANO</source>
        <translation>YES</translation>
    </message>
    <message>
        <source>NE</source>
        <translation>NO</translation>
    </message>
    <message>
        <source>Soubor existuje. Přepsat?</source>
        <translation>File exists. Overwrite?</translation>
    </message>
    <message>
        <source>Prům. okno je příliš dlouhé</source>
        <translation>Avg. window is too long</translation>
    </message>
    <message>
        <source>doporučená hodnota pro záznam je 330 vz. </source>
        <translation>recommended value for recording is 330 </translation>
    </message>
    <message>
        <source>Upravit?</source>
        <translation>Change it?</translation>
    </message>
    <message>
        <source>Quovera ver. 1.0</source>
        <translation>Quovera ver. 1.0</translation>
    </message>
</context>
</TS>
