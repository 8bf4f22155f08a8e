#!/bin/sh
# validate.sh TOOL ARGS...: runs a validator, or reports the test skipped (77)
# where the tool is not installed (scripts/test installs it).
if ! command -v "$1" >/dev/null 2>&1; then
    echo "SKIPPED: $1 is not installed (Debian: desktop-file-utils, appstream)"
    exit 77
fi
exec "$@"
