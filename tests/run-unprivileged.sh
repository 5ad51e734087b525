#!/bin/sh
# Runs a test program as an ordinary user, so that file permissions hold:
# as root (as CI runs) through setpriv as "nobody", from a copy in a folder
# that user may read; otherwise as it is.
#   run-unprivileged.sh PROGRAM [ARGUMENTS...]
set -e
program="$1"
shift
if [ "$(id -u)" != 0 ]; then
    exec "$program" "$@"
fi
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/"
chmod 755 "$folder" "$folder/$(basename "$program")"
cd "$folder"
setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -u LSAN_OPTIONS HOME="$folder" XDG_RUNTIME_DIR= TMPDIR=/tmp "$folder/$(basename "$program")" "$@"
