# shellcheck shell=bash
# The steps several scripts share; sourced by them (. "$(dirname "$0")/lib.sh"), not run.
#
# top is the clone, built the directory the programs are taken from: build/, or the one named by
# QUOVERA_BUILT when the caller has installed the packages and built the programs there already
# (the tests that run a script on the suite's own build); then setup and build are left out.
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
built="${QUOVERA_BUILT:-$top/build}"

# Installs the packages that are missing (scripts/setup).
install_packages() {
    [ -n "${QUOVERA_BUILT:-}" ] || "$top/scripts/setup"
}

# Installs what is missing and builds the program, the simulator and the tests into build/.
setup_and_build() {
    [ -n "${QUOVERA_BUILT:-}" ] || { "$top/scripts/setup" && "$top/scripts/build"; }
}

# Ends the processes (ids), the last first, each before the next: the program before its
# instrument and its display.
stop_all() {
    local i
    for ((i = $#; i > 0; i--)); do
        kill "${!i}" 2>/dev/null || true
        wait "${!i}" 2>/dev/null || true
    done
}

# Starts the instrument simulator linked as COM2 in the config directory $1 (further arguments
# are the simulator's options) and returns once the link is there; simulator is its process id.
start_simulator() {
    local config="$1" link="$1/quovera/ports/COM2"
    shift
    "$built/quovera-sim" --port COM2 --config "$config" "$@" &
    simulator=$!
    for _ in $(seq 100); do
        [ -L "$link" ] && return 0
        kill -0 "$simulator" 2>/dev/null || break
        sleep 0.1
    done
    echo "$(basename "$0"): the simulator did not link $link" >&2
    return 1
}

# Starts a virtual X display of the size $2 (WIDTHxHEIGHT) on a display number Xvfb picks free
# itself, and exports DISPLAY; $1 is a scratch directory for the number's hand-over, display_server
# the server's process id. Xvfb writes the number once it takes clients.
start_display() {
    local number="$1/display-number"
    mkfifo "$number"
    Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    display_server=$!
    local display
    read -r -t 30 display <"$number" || true
    [ -n "$display" ] || { echo "$(basename "$0"): Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$display"
}

# The window whose name matches $1 (a pattern, as xdotool's --name takes it), once it is there;
# further arguments narrow xdotool's search (--pid ID). Gives up after five minutes.
shown_window() {
    local name="$1" window
    shift
    window="$(timeout 300 xdotool search --sync "$@" --name "$name" | head -n 1)" || true
    [ -n "$window" ] || { echo "$(basename "$0"): no window $name came" >&2; return 1; }
    echo "$window"
}

# The part of the screen the windows (ids) cover, as WIDTHxHEIGHT+X+Y.
covered_by() {
    local window
    for window in "$@"; do xwininfo -id "$window"; done | awk '
        /Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF }
        /Height:/ {
            h = $NF
            if (!seen || x < left) left = x
            if (!seen || y < top) top = y
            if (!seen || x + w > right) right = x + w
            if (!seen || y + h > bottom) bottom = y + h
            seen = 1
        }
        END { print right - left "x" bottom - top "+" left "+" top }'
}

# Takes the picture $1 of what the windows (ids) cover.
take_picture() {
    local file="$1"
    shift
    import -window root -crop "$(covered_by "$@")" +repage "$file"
}

# Waits until the picture of the window $2 passes the check $1 (a function given a picture
# file), taking a picture after each look; gives up after 300 looks (a minute and more).
wait_for_picture() {
    local check="$1" window="$2" picture
    picture="$(mktemp --suffix=.png)"
    for _ in $(seq 300); do
        take_picture "$picture" "$window"
        if "$check" "$picture"; then
            rm -f "$picture"
            return 0
        fi
        sleep 0.2
    done
    rm -f "$picture"
    echo "$(basename "$0"): the window did not come to show what it should ($check)" >&2
    return 1
}

# How many pixels of the picture $1 are of the colour $2.
pixels_of() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:round(mean*w*h)]' info:
}

# Whether the main window's read-outs (lime on black) show values: six "- " make about a hundred
# lime pixels, six values some thousands.
readouts_show_values() {
    [ "$(pixels_of "$1" 'rgb(0,255,0)')" -ge 1000 ]
}

# Whether the balance view's L - P curve (green, in the lower plot, the lowest 40 % of the view)
# reaches 40 % of the view's width: about 12 s of the 30 s its graph shows.
graph_filled() {
    convert "$1" -gravity South -crop 100%x40%+0+0 +repage -fill black +opaque 'rgb(0,130,0)' \
        -fill white -opaque 'rgb(0,130,0)' -format '%@ %w' info: 2>/dev/null |
        awk -F '[x+ ]' '{ exit !($1 > 0 && $3 + $1 >= 0.4 * $5) }'
}
