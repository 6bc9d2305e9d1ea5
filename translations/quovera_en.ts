<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="cs_CZ">
<context>
    <name>CommandLine</name>
    <message>
        <source>použití: quovera [--balance] [--language cs|en] [--version] [--help]
</source>
        <translation>usage: quovera [--balance] [--language cs|en] [--version] [--help]
</translation>
    </message>
    <message>
        <source>
Ukazuje živé hodnoty přístroje pro vyvažování motoru na jeho sériovém portu,
posílá mu jeho příkazy, zaznamenává naměřené hodnoty a kreslí záznam programem
gnuplot. Soubor nastavení QVconfig.txt a záznamy má v adresáři, ve kterém byl
spuštěn; spuštěn z nabídky aplikací je to ~/Quovera.

  --balance          otevře také okno vyvážení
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
</context>
</TS>
