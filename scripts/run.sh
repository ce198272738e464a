#!/usr/bin/env bash
# Starts the program in build/demo/ with the demo drive map: A: is a changer of
# the demo floppy images (Ctrl-F4 or F12 puts the next one in).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$top/build/demo"
cd "$top/build/demo"
imgs=$(ls "$top"/build/demo-images/*.img "$top"/build/demo-images/*.imd 2>/dev/null | paste -sd, - || true)
if [ -n "$imgs" ]; then
  export ZORVDRIVES="A=$imgs"
fi
exec "$top/build/zorvelin" "$@"
