#!/usr/bin/env bash
# scripts/setup beside another package manager, on a private apt configuration (APT_CONFIG) and
# dpkg database. The other package manager is a process that holds dpkg's frontend lock as apt
# does (an fcntl lock); apt-get is a stand-in that records its calls, for the real one would change
# the machine.
# usage: setup_test.sh SETUP CASE, where CASE is one of
#   present               nothing missing (a package with pending triggers, one held): no apt, no
#                         wait, while the lock is held
#   waits                 a package missing: setup says once what it waits for, and runs apt once
#                         the lock is free
#   installed-meanwhile   the other package manager installs the missing package: no apt after it
#   gives-up              the lock held beyond the bound: setup gives up, saying why, without apt
set -euo pipefail
setup="$(realpath "$1")" case="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

eval "$(sed -n '/^packages=(/,/^)/p' "$setup")"  # the packages setup installs

mkdir -p "$work/dpkg/updates" "$work/dpkg/info" "$work/lists" "$work/archives" "$work/sources" \
    "$work/bin"
printf 'Types: deb deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\n' \
    >"$work/sources/debian.sources"
cat >"$work/apt.conf" <<CONF
Dir::State::status "$work/dpkg/status";
Dir::State::lists "$work/lists/";
Dir::Cache::archives "$work/archives/";
Dir::Etc::sourcelist "$work/sources.list";
Dir::Etc::sourceparts "$work/sources/";
CONF
export APT_CONFIG="$work/apt.conf"
lock="$work/dpkg/lock-frontend"

# dpkg's record of a package: STATUS is its Status field, EXTRA more fields.
record() {
    local package="$1" status="$2" extra="${3:-}"
    printf 'Package: %s\nStatus: %s\nMaintainer: test\nArchitecture: all\nVersion: 1\n' \
        "$package" "$status"
    printf 'Description: test\n%s\n\n' "$extra" | cat -s
}

# The database: every package installed but those named, which are left out.
write_status() {
    local package
    for package in "${packages[@]}"; do
        case " $* " in
        *" $package "*) ;;
        *) record "$package" "install ok installed" ;;
        esac
    done >"$work/dpkg/status"
}

# Records each call of apt-get with whether dpkg's lock was free then.
cat >"$work/bin/apt-get" <<'STANDIN'
#!/usr/bin/env python3
import fcntl, os, sys
work = os.environ["SETUP_TEST_WORK"]
with open(work + "/dpkg/lock-frontend", "a") as lock:
    try:
        fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        state = "lock free"
    except OSError:
        state = "lock held"
with open(work + "/apt-calls", "a") as calls:
    print(" ".join(sys.argv[1:]), "|", state, file=calls)
STANDIN
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/apt-get" "$work/bin/sudo"
export SETUP_TEST_WORK="$work" PATH="$work/bin:$PATH"

# The other package manager: holds the lock from its start until its input ends.
coproc HOLDER {
    exec python3 -c 'import fcntl, sys
lock = open(sys.argv[1], "a")
fcntl.lockf(lock, fcntl.LOCK_EX)
print("held", flush=True)
sys.stdin.read()' "$lock"
}
holder_in="${HOLDER[1]}"
if ! read -r -t 60 -u "${HOLDER[0]}" ready || [ "$ready" != held ]; then
    fail "the lock was not taken"
fi
release() { exec {holder_in}>&-; }

# Starts setup; its output is read from the descriptor setup_out, and once that has ended, its
# exit status from a file (waiting for a process substitution is not reliable in every bash).
start_setup() {
    exec {setup_out}< <(
        exec {holder_in}>&-
        status=0
        "$setup" 2>&1 || status=$?
        echo "$status" >"$work/setup-status"
    )
}
next_line() { read -r -t 120 -u "$setup_out" line || line="(setup said nothing more)"; }
setup_status() { cat "$work/setup-status" 2>/dev/null || echo "(no status)"; }
apt_calls() { cat "$work/apt-calls" 2>/dev/null || true; }
waiting="setup: waiting up to 600 s for another package manager: $lock is held by process"
waiting+=" $HOLDER_PID (python3)"

case "$case" in
present)
    write_status man-db fontconfig cmake
    {
        record man-db "install ok triggers-pending" "Triggers-Pending: /usr/share/man"
        record fontconfig "install ok triggers-awaited" "Triggers-Awaited: man-db"
        record cmake "hold ok installed"
    } >>"$work/dpkg/status"
    output="$(QUOVERA_APT_LOCK_WAIT=1 "$setup" 2>&1 {holder_in}>&-)" ||
        fail "setup ended with status $?: $output"
    [ -z "$output" ] || fail "setup printed: $output"
    [ -z "$(apt_calls)" ] || fail "apt-get ran: $(apt_calls)"
    ;;
waits | installed-meanwhile)
    write_status socat
    start_setup
    next_line
    [ "$line" = "$waiting" ] || fail "setup said '$line', not '$waiting'"
    [ -z "$(apt_calls)" ] || fail "apt-get ran while the lock was held: $(apt_calls)"
    expected="update -qq | lock free
install -y -qq --no-install-recommends socat | lock free"
    if [ "$case" = installed-meanwhile ]; then
        record socat "install ok installed" >>"$work/dpkg/status"
        expected=""
    fi
    release
    rest="$(cat <&"$setup_out")"
    status="$(setup_status)"
    [ "$status" -eq 0 ] || fail "setup ended with status $status: $rest"
    [ "$rest" = "$([ -z "$expected" ] || echo "setup: installing socat")" ] ||
        fail "setup then said: $rest"
    calls="$(apt_calls | sed 's/-o DPkg::Lock::Timeout=[0-9]* //')"
    [ "$calls" = "$expected" ] || fail "apt-get calls: '$calls', not '$expected'"
    ;;
gives-up)
    write_status socat
    output="$(QUOVERA_APT_LOCK_WAIT=1 "$setup" 2>&1 {holder_in}>&-)" && fail "setup went on: $output"
    expected="${waiting/600 s/1 s}
setup: gave up after 1 s: $lock is held by process $HOLDER_PID (python3); run scripts/setup again"
    expected+=" once it has finished"
    [ "$output" = "$expected" ] || fail "setup said: $output"
    [ -z "$(apt_calls)" ] || fail "apt-get ran: $(apt_calls)"
    ;;
*) fail "unknown case: $case" ;;
esac
