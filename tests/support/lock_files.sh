#!/usr/bin/env bash
# The suite's lock files. "before" makes the suite's lock directory (every test's QUOVERA_LOCK_DIR)
# empty and notes the lock files in the system's; "after" fails when a lock file is left in the
# suite's directory or is new in the system's, and removes the suite's directory. A new lock in the
# system's directory that a live process outside the suite holds is another program's (a demo, a
# terminal program) and is left out. Both steps run as tests, so their parent runs the suite.
# usage: lock_files.sh before|after SUITE_DIRECTORY SYSTEM_DIRECTORY
set -euo pipefail
step="$1" suite="$2" system="$3"
noted="$suite.before"
runner="$PPID"

lock_files() {
    [ -d "$1" ] || return 0
    find "$1" -maxdepth 1 -name 'LCK..*' -printf '%f\n' 2>/dev/null | LC_ALL=C sort
}

# The process a lock file names: ten ASCII digits padded with spaces, or a binary int.
lock_pid() {
    local text
    text="$(head -c 64 "$1" | tr -d '[:space:]')"
    if [[ "$text" =~ ^[0-9]+$ ]]; then
        echo "$text"
    elif [ "$(stat -c %s "$1")" = 4 ]; then
        od -An -td4 "$1" | tr -d '[:space:]'
    fi
}

# Whether the process runs and descends from the one that runs the suite.
of_the_suite() {
    local pid="$1" stat
    while [ "$pid" -gt 1 ]; do
        [ "$pid" = "$runner" ] && return 0
        stat="$(cat "/proc/$pid/stat" 2>/dev/null)" || return 1
        read -r _ pid _ <<<"${stat##*) }"
    done
    return 1
}

# The names read, less those whose lock a live process outside the suite holds or its owner has
# removed meanwhile.
not_anothers() {
    local directory="$1" name pid
    while read -r name; do
        [ -e "$directory/$name" ] || continue
        pid="$(lock_pid "$directory/$name" 2>/dev/null)" || pid=""
        if [ -n "$pid" ] && [ -d "/proc/$pid" ] && ! of_the_suite "$pid"; then
            continue
        fi
        echo "$name"
    done
}

# Each lock file with the process it names, for the failure's message.
describe() {
    local directory="$1" name
    while read -r name; do
        echo "  $directory/$name: $(head -c 64 "$directory/$name" | tr -c '[:print:]' ' ')"
    done
}

case "$step" in
before)
    rm -rf "$suite"
    mkdir -p "$suite"
    lock_files "$system" >"$noted"
    ;;
after)
    left="$(lock_files "$suite")"
    # Without a note (the suite run again without its first step) every lock file there is new.
    new="$(LC_ALL=C comm -13 <(cat "$noted" 2>/dev/null) <(lock_files "$system") | not_anothers "$system")"
    [ -z "$left" ] || { echo "lock files left in the suite's lock directory:"; describe "$suite" <<<"$left"; }
    [ -z "$new" ] || { echo "lock files new in $system since the suite began:"; describe "$system" <<<"$new"; }
    rm -rf "$suite" "$noted"
    [ -z "$left$new" ]
    ;;
*)
    echo "lock_files.sh: unknown step $step" >&2
    exit 2
    ;;
esac
