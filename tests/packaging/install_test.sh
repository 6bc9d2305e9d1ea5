#!/usr/bin/env bash
# Checks of what `cmake --install` lays out under a prefix.
# usage: install_test.sh PREFIX VERSION CHECK, where CHECK is one of
#   install CMAKE BUILD_DIR   install the build into PREFIX (the other checks read it)
#   layout                    the files, and the installed programs run
#   desktop-entry             desktop-file-validate is silent; Exec, TryExec and Icon are installed
#   metainfo                  appstreamcli validate (pedantic, no network) is silent; the release
#   man-page                  groff and man render it without a warning; man quovera-sim finds it;
#                             it tells the balance view's keys and settings and the replay
#   doc                       share/doc/quovera: a machine-readable copyright file and the
#                             changelog, gzip -9n compressed, whose latest entry is VERSION
#   launcher                  quovera-home makes ~/Quovera and starts the program there
set -euo pipefail
prefix="$1" version="$2" check="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Runs a command that must succeed and print nothing on either stream.
silent() {
    local output
    output="$("$@" 2>&1)" || fail "$* ended with status $?: $output"
    [ -z "$output" ] || fail "$* printed: $output"
}

check_install() {
    local cmake="$1" build="$2"
    rm -rf "$prefix"
    "$cmake" --install "$build" --prefix "$prefix" >/dev/null
}

check_layout() {
    local expected actual
    expected="bin/quovera
bin/quovera-home
bin/quovera-sim
share/applications/quovera.desktop
share/doc/quovera/changelog.Debian.gz
share/doc/quovera/copyright
share/icons/hicolor/scalable/apps/quovera.svg
share/man/man1/quovera-home.1
share/man/man1/quovera-sim.1
share/man/man1/quovera.1
share/metainfo/cz.quovera.quovera.metainfo.xml"
    actual="$(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort)"
    [ "$actual" = "$expected" ] || fail "installed files differ: $(diff <(echo "$expected") <(echo "$actual"))"
    for program in quovera quovera-home quovera-sim; do
        [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
    done
    [ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/quovera" --version)" = "quovera $version" ] ||
        fail "the installed quovera --version"
    # grep reads to the end: grep -q would leave at the first match, and the writer's SIGPIPE would
    # fail the pipeline.
    "$prefix/bin/quovera-sim" --help | grep '^usage: quovera-sim' >/dev/null || fail "quovera-sim --help"
}

desktop_key() {  # of the entry itself, not of its actions
    sed -n "/^\[Desktop Entry\]/,/^\[/s/^$1=//p" "$prefix/share/applications/quovera.desktop"
}

check_desktop_entry() {
    silent desktop-file-validate "$prefix/share/applications/quovera.desktop"
    [ -x "$prefix/bin/$(desktop_key Exec)" ] || fail "Exec=$(desktop_key Exec) is not in bin/"
    [ "$(desktop_key TryExec)" = "$(desktop_key Exec)" ] || fail "TryExec differs from Exec"
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$(desktop_key Icon).svg" ] ||
        fail "Icon=$(desktop_key Icon) is not installed"
}

check_metainfo() {
    local metainfo="$prefix/share/metainfo/cz.quovera.quovera.metainfo.xml" output
    output="$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1)" ||
        fail "appstreamcli validate: $output"
    ! grep -q '^[EWIP]:' <<<"$output" || fail "appstreamcli validate: $output"
    grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
        fail "no release $version in the metainfo"
    grep -q '<launchable type="desktop-id">quovera.desktop</launchable>' "$metainfo" ||
        fail "the metainfo does not launch quovera.desktop"
}

check_man_page() {
    local page="$prefix/share/man/man1/quovera.1" rendered
    # Read as in a UTF-8 locale, whatever the caller's: in the C locale man formats for ASCII, which
    # has no ž, ů or ě, and troff warns of each.
    local -x LC_ALL=C.UTF-8
    silent groff -man -Tutf8 -ww -z "$page"
    rendered="$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/warnings")"
    [ ! -s "$work/warnings" ] || fail "man -l: $(cat "$work/warnings")"
    for section in NAME SYNOPSIS OPTIONS FILES "THE BALANCE VIEW" "SERIAL PORTS ON LINUX" \
        "THE SIMULATOR"; do
        grep -q "^$section\$" <<<"$rendered" || fail "no section $section"
    done
    local view
    view="$(sed -n '/^THE BALANCE VIEW$/,/^[A-Z]/p' <<<"$rendered")"
    for key in R Space F11 Esc; do
        grep -q "^       $key " <<<"$view" || fail "the balance view's key $key is not told"
    done
    for words in balance.ini --balance "Vyvážení a průběh"; do
        grep -qF -- "$words" <<<"$view" || fail "the balance view does not tell $words"
    done
    sed -n '/^THE SIMULATOR$/,/^[A-Z]/p' <<<"$rendered" | grep -- '--replay' >/dev/null ||
        fail "the simulator's --replay is not told"
    grep -q "Quovera $version" <<<"$rendered" || fail "the page does not name version $version"
    for name in quovera-home quovera-sim; do
        MANWIDTH=80 man -M "$prefix/share/man" "$name" 2>&1 | grep '^THE SIMULATOR$' >/dev/null ||
            fail "man $name does not show the page"
    done
}

check_doc() {
    local doc="$prefix/share/doc/quovera" output
    output="$(/usr/bin/python3 - "$doc/copyright" 2>&1 <<'PYTHON'
import sys
from debian.copyright import Copyright
with open(sys.argv[1], encoding="utf-8") as text:
    parsed = Copyright(text, strict=True)
files = parsed.find_files_paragraph("usr/bin/quovera")
if files is None or not files.copyright or not files.license.text:
    sys.exit("no copyright and licence text for the program's files")
PYTHON
)" || fail "copyright: $output"
    gzip -t "$doc/changelog.Debian.gz" || fail "changelog.Debian.gz is not gzip"
    # The header's flags and time stamp: no name, no time (gzip -n).
    [ "$(od -A n -t x1 -j 3 -N 5 "$doc/changelog.Debian.gz" | tr -d ' ')" = 0000000000 ] ||
        fail "changelog.Debian.gz keeps a name or a time stamp (not made with gzip -n)"
    output="$(zcat "$doc/changelog.Debian.gz" | dpkg-parsechangelog -l - -S Version 2>&1)" ||
        fail "dpkg-parsechangelog: $output"
    [ "$output" = "$version" ] || fail "the changelog's latest version is $output, not $version"
}

# Waits until the process runs the installed program in the directory, or fails after a minute.
wait_for_program_in() {
    local pid="$1" directory="$2"
    for _ in $(seq 600); do
        if [ "$(readlink "/proc/$pid/exe")" = "$prefix/bin/quovera" ] &&
            [ "$(readlink "/proc/$pid/cwd")" = "$directory" ]; then
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the program ended"
        sleep 0.1
    done
    fail "process $pid runs $(readlink "/proc/$pid/exe") in $(readlink "/proc/$pid/cwd")"
}

check_launcher() {
    export HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
    mkdir -p "$HOME" "$XDG_CONFIG_HOME/quovera/ports"
    # COM2, the default port, names no device: no real port is opened.
    ln -s "$work/no-such-device" "$XDG_CONFIG_HOME/quovera/ports/COM2"
    [ "$(cd / && "$prefix/bin/quovera-home" --version)" = "quovera $version" ] ||
        fail "quovera-home --version"
    [ -d "$HOME/Quovera" ] || fail "quovera-home did not make ~/Quovera"

    (cd / && exec "$prefix/bin/quovera-home" >"$work/program.log" 2>&1) &
    program=$!
    trap 'kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; rm -rf "$work"' EXIT
    wait_for_program_in "$program" "$HOME/Quovera"
}

case "$check" in
install) check_install "$4" "$5" ;;
layout) check_layout ;;
desktop-entry) check_desktop_entry ;;
metainfo) check_metainfo ;;
man-page) check_man_page ;;
doc) check_doc ;;
launcher) check_launcher ;;
*) fail "unknown check: $check" ;;
esac
