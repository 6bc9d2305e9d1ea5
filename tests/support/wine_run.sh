#!/usr/bin/env bash
# Runs a Windows test executable of the window's tests under wine (the emulator that
# cmake/windows_tests.cmake gives them, for test discovery and for CTest):
# - in a wine prefix of its own for as long as it runs: one of $(nproc) slots under
#   QUOVERA_WINE_SLOTS, each a copy of one template prefix (scripts/wine-prefix) with a
#   wineserver of its own, kept running and with its services started before the test, so that
#   wine's start-up does not race the test; every test finds no COM ports, settings or scratch
#   files of an earlier one;
# - with the instrument simulator on the Linux side (QUOVERA_SIM_HOST_PROGRAM,
#   tests/support/sim_host.cpp), whose address the test finds in QUOVERA_SIM_HOST;
# - with its DLLs found through WINEPATH (the folders in QUOVERA_WINE_DLL_PATH), the QT_*
#   variables handed on (wine passes them to Windows programs only as WINEQT_*), Qt's messages on
#   stderr, and the prefix's sans faces for the offscreen platform.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
slots=${QUOVERA_WINE_SLOTS:?}
mkdir -p "$slots"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

template="$slots/template"
(
    flock 9
    "$here/../../scripts/wine-prefix" "$template"
) 9>"$slots/template.lock"

# A free slot; with no more tests at once than cores, one is always free.
take_slot() {
    local count n
    count=$(nproc)
    slot=
    for ((n = 1; n <= count; n++)); do
        exec 8>"$slots/slot-$n.lock"
        if flock -n 8; then
            slot=$n
            break
        fi
    done
    if [ -z "$slot" ]; then
        slot=$((RANDOM % count + 1))
        exec 8>"$slots/slot-$slot.lock"
        flock 8
    fi
    export WINEPREFIX="$slots/slot-$slot"
    if ! cmp -s "$template/.quovera-ready" "$WINEPREFIX/.quovera-ready"; then
        make_copy
    fi
}
# The prefix WINEPREFIX made anew as a copy of the template.
make_copy() {
    local file
    rm -rf "$WINEPREFIX"
    cp -al "$template" "$WINEPREFIX"
    # wine rewrites these in place: each copy needs its own.
    for file in "$WINEPREFIX"/*.reg "$WINEPREFIX"/drive_c/windows/*.ini; do
        cp --remove-destination "$template/${file#"$WINEPREFIX"/}" "$file"
    done
}
# With QUOVERA_WINE_SCREEN (WIDTHxHEIGHT) and QUOVERA_WINE_DPI, the test runs on the Windows
# platform, in a wine desktop of that size and scaling (96 dots per inch are 100 %) on a virtual
# X display of its own, in a prefix of its own that goes with it.
screen_prefix() {
    export WINEPREFIX
    WINEPREFIX=$(mktemp -d "$slots/screen.XXXXXX")
    make_copy
    local number="$WINEPREFIX.display"
    mkfifo "$number"
    Xvfb -displayfd 3 -screen 0 "${QUOVERA_WINE_SCREEN}x24" -nolisten tcp 3>"$number" \
        </dev/null >/dev/null 2>&1 8>&- &
    display_pid=$!
    local display
    read -r -t 30 display <"$number" || true
    rm -f "$number"
    [ -n "$display" ] || { echo "wine_run.sh: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$display"
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$QUOVERA_WINE_SCREEN" /f
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${QUOVERA_WINE_DPI:?}" /f
} >/dev/null 2>&1
display_pid=
if [ -n "${QUOVERA_WINE_SCREEN:-}" ]; then
    screen_prefix
else
    take_slot
fi
# Started once and kept for a minute after its last program; wine's services (which place the
# machine's serial ports as COM ports at their start) run before the test, and its COM ports are
# removed after, from the dosdevices and from the system's list of serial ports (which an
# earlier test may have added to). Neither holds the test's output or the slot's lock (fd 8) open.
wineserver -p60 </dev/null >/dev/null 2>&1 8>&- || true
wine cmd /c reg delete 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /va /f </dev/null >/dev/null 2>&1 8>&- || true
rm -f "$WINEPREFIX"/dosdevices/com*
for profile in "$WINEPREFIX"/drive_c/users/*; do
    rm -rf "$profile/AppData/Local/quovera" "$profile"/Temp/quovera-test-*
done

coproc host { exec "${QUOVERA_SIM_HOST_PROGRAM:?}" 8>&-; }
host_pid=$host_PID
# shellcheck disable=SC2317  # run by the trap below
end() {
    kill "$host_pid" 2>/dev/null || true
    if [ -n "$display_pid" ]; then
        wineserver -k 2>/dev/null || true
        kill "$display_pid" 2>/dev/null || true
        rm -rf "$WINEPREFIX"
    fi
}
trap end EXIT
read -r port <&"${host[0]}"
export QUOVERA_SIM_HOST="127.0.0.1:$port"

winepath=
IFS=: read -r -a folders <<<"${QUOVERA_WINE_DLL_PATH:?}"
for folder in "${folders[@]}"; do
    winepath+="Z:${folder//\//\\};"
done
export WINEPATH="$winepath"
while IFS='=' read -r name value; do
    export "WINE$name=$value"
done < <(env | grep '^QT_' || true)
fonts="$WINEPREFIX/offscreen-fonts"
export WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QPA_FONTDIR="Z:${fonts//\//\\}"
status=0
wine "$@" || status=$?
exit "$status"
