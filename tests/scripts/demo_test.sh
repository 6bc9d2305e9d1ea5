#!/usr/bin/env bash
# scripts/demo ended by SIGTERM ends the program and the simulator it started, and leaves neither
# the port's lock file nor its scratch directory behind. Runs the demo on the suite's build
# (QUOVERA_BUILT: no setup, no build), offscreen, with a home, a config, a lock directory and a
# temporary directory of its own, and no sound server.
# usage: demo_test.sh TOP BUILD
set -euo pipefail
top="$1" build="$2"
scratch="$(mktemp -d -t quovera-demo-test.XXXXXX)"
demo=""
children=()
# What the demo left running is ended here, so that a failing run leaves nothing either.
cleanup() {
    for process in $demo "${children[@]%%:*}"; do kill "$process" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "demo_test: $*" >&2
    exit 1
}
# Waits, up to a minute, until the command succeeds.
wait_until() {
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

mkdir -p "$scratch/home" "$scratch/config" "$scratch/locks" "$scratch/tmp" "$scratch/runtime"
chmod 700 "$scratch/runtime"
printf 'autospawn = no\n' >"$scratch/pulse-client.conf"
env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
    TMPDIR="$scratch/tmp" QUOVERA_LOCK_DIR="$scratch/locks" QUOVERA_BUILT="$build" \
    QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled: \
    PULSE_SERVER="unix:$scratch/no-sound-server" PULSE_CLIENTCONFIG="$scratch/pulse-client.conf" \
    "$top/scripts/demo" >"$scratch/demo.log" 2>&1 &
demo=$!

# The program holds the simulator's port once its window is up.
port_locked() { compgen -G "$scratch/locks/LCK..*" >/dev/null; }
wait_until port_locked || fail "the program did not open the simulator's port; the demo said:
$(cat "$scratch/demo.log")"
for child in $(pgrep -P "$demo"); do children+=("$child:$(cat "/proc/$child/comm")"); done
[[ " ${children[*]} " == *":quovera "* && " ${children[*]} " == *":quovera-sim "* ]] ||
    fail "the demo's processes are not the program and the simulator: ${children[*]}"

kill -TERM "$demo"
demo_ended() { ! kill -0 "$demo" 2>/dev/null; }
wait_until demo_ended || fail "the demo did not end on SIGTERM"
wait "$demo" || true
demo=""
for child in "${children[@]}"; do
    ! kill -0 "${child%%:*}" 2>/dev/null || fail "${child#*:} still runs after the demo ended"
done
! port_locked || fail "the port's lock file was left: $(ls "$scratch/locks")"
[ -z "$(ls -A "$scratch/tmp")" ] || fail "the demo left $(ls "$scratch/tmp")"
echo "demo_test: SIGTERM ended the demo, the program and the simulator"
