#!/usr/bin/env bash
# Each translation is finished and in step with the program's texts: lupdate run on a copy of it
# changes nothing (no text of the sources is missing from it, none of its texts has gone from the
# sources) and none of its entries is unfinished.
set -euo pipefail
top="$1"
scratch="$(mktemp -d -t quovera-ts.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
"$top/scripts/update-translations" --into "$scratch"
status=0
for ts in "$top"/translations/quovera_*.ts; do
    name="$(basename "$ts")"
    if ! diff -u "$ts" "$scratch/$name"; then
        echo "FAIL: $name is not in step with the sources: run scripts/update-translations and" \
            "translate what it marks unfinished"
        status=1
    fi
    if grep -n -B2 'type="unfinished"\|type="vanished"\|type="obsolete"' "$ts"; then
        echo "FAIL: $name has texts without a finished translation"
        status=1
    fi
done
exit "$status"
