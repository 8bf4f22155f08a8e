#!/usr/bin/env bash
# runpath.sh PATH...: every program and module among PATHs (files, folders
# searched whole, a .deb or a .tar.gz unpacked first) has no run path or only
# $ORIGIN. An empty entry makes the loader search the current folder, and an
# entry such as $ORIGIN/../lib loads from beside the copy: a library planted
# there would run.
set -euo pipefail

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

failures=0
checked=0

check_file() {
    local file=$1 line entries entry
    readelf -h "$file" >/dev/null 2>&1 || return 0
    checked=$((checked + 1))
    line=$(readelf -d "$file" 2>/dev/null | grep -E '\((RUNPATH|RPATH)\)' || true)
    [ -n "$line" ] || return 0
    entries=${line#*[}
    entries=${entries%]*}
    # awk keeps the empty entries that a split on ":" by the shell would drop.
    while IFS= read -r entry; do
        if [ "$entry" != '$ORIGIN' ]; then
            echo "FAIL: $file: run path entry '$entry' (run path '$entries')" >&2
            failures=$((failures + 1))
        fi
    done < <(awk -F: '{ for (i = 1; i <= NF; i++) print $i } END { if (NR == 0) print "" }' <<<"$entries")
}

check_tree() {
    local file
    while IFS= read -r -d '' file; do
        check_file "$file"
    done < <(find "$1" -type f -print0)
}

for path in "$@"; do
    case "$path" in
        *.deb)
            target="$unpacked/$(basename "$path")"
            mkdir -p "$target"
            dpkg-deb -x "$path" "$target"
            check_tree "$target" ;;
        *.tar.gz)
            target="$unpacked/$(basename "$path")"
            mkdir -p "$target"
            tar -xzf "$path" -C "$target"
            check_tree "$target" ;;
        *)
            if [ -d "$path" ]; then check_tree "$path"; else check_file "$path"; fi ;;
    esac
done

if [ "$checked" -eq 0 ]; then
    echo "FAIL: no program or module found in $*" >&2
    exit 1
fi
[ "$failures" -eq 0 ] || exit 1
echo "ok: $checked programs and modules, run paths only \$ORIGIN or none"
