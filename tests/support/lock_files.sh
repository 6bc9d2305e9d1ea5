#!/usr/bin/env bash
# The suite's lock files. "before" makes the suite's lock directory (every test's QUOVERA_LOCK_DIR)
# empty and notes the lock files in the system's; "after" fails when a lock file is left in the
# suite's directory or is new in the system's, and removes the suite's directory.
# usage: lock_files.sh before|after SUITE_DIRECTORY SYSTEM_DIRECTORY
set -euo pipefail
step="$1" suite="$2" system="$3"
noted="$suite.before"

lock_files() {
    find "$1" -maxdepth 1 -name 'LCK..*' -printf '%f\n' 2>/dev/null | LC_ALL=C sort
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
    new="$(LC_ALL=C comm -13 "$noted" <(lock_files "$system"))"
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
