#!/usr/bin/env bash
# The sources keep their layers (docs/architecture.md): a Qt-free folder includes no header of Qt
# (nor of QCustomPlot), and every folder includes the program's headers only from the folders
# below it and from itself. A folder of sources that is not in the table fails too, so that a new
# one is given its place. The tests (tests/) may include anything; build trees (build*/, as
# .gitignore has them) are not looked at.
set -euo pipefail
top="$1"
cd "$top"

# folder, whether it may use Qt, the folders it may include from ("-": none, "*": any).
rules=$(cat <<'TABLE'
common             qt-free  common
link               qt-free  common link
recording          qt-free  common link recording
plot               qt-free  common link recording plot
balance/model      qt-free  common balance/model
balance/sound      qt-free  common balance/model balance/sound
app/core           qt-free  common link recording app/core
tools              qt-free  common link recording tools
fuzz               qt-free  common link recording plot app/core balance/model tools fuzz
packaging/windows  qt-free  common app/core
common/ui          qt       common common/ui
balance/view       qt       common common/ui link balance/model balance/sound balance/view
app                qt       common common/ui link recording plot balance/model balance/sound balance/view app/core app app/window
app/window         qt       common common/ui link recording plot balance/model balance/sound balance/view app/core app app/window
bench              qt       *
TABLE
)

status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# Prints the sources directly in a folder (its subfolders have rules of their own).
sources_in() {
    find "$1" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort
}

check_folder() {
    local folder="$1" kind="$2"
    shift 2
    local allowed=" $* "
    local file line included from
    for file in $(sources_in "$folder"); do
        if [[ "$kind" == qt-free ]] &&
            grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q|qcustomplot)' "$file"; then
            fail "$file, in a Qt-free folder, includes a header of Qt"
        fi
        [[ "$allowed" == " * " ]] && continue
        while IFS= read -r line; do
            included="${line#*\"}"
            included="${included%\"*}"
            # The meta-object code that moc makes of the file itself.
            [[ "$included" == "$(basename "$file" .cpp).moc" ]] && continue
            from="$(dirname "$included")"
            if [[ "$allowed" != *" $from "* ]]; then
                fail "$file includes $included: $folder may include from$allowed only"
            fi
        done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
    done
}

declare -A ruled
while read -r folder kind rest; do
    ruled[$folder]=1
    [[ -d "$folder" ]] || fail "the table names $folder, which does not exist"
    read -ra from <<<"$rest"
    check_folder "$folder" "$kind" "${from[@]}"
done <<<"$rules"

while IFS= read -r folder; do
    folder="${folder#./}"
    [[ -n "${ruled[$folder]:-}" ]] ||
        fail "$folder holds sources but has no place in the table of layers"
done < <(find . \( -path './.*' -o -path './build*' -o -path ./tests \) -prune -o -type f \
    \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' | sort -u)

exit "$status"
