#!/usr/bin/env bash
# Starts the program in build/demo/ with the demo drive map: A: is a changer of
# copies of the demo floppy images (Ctrl-F4 or F12 puts the next one in). The
# copies live in build/demo/disks/, so labelling a disk (L, or the label
# question of A) never changes the images the build made; a copy is made
# again when the build has made its image anew.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$top/build/demo/disks"
cd "$top/build/demo"
imgs=()
for built in "$top"/build/demo-images/*.img "$top"/build/demo-images/*.imd; do
  [ -e "$built" ] || continue
  copy="$PWD/disks/$(basename "$built")"
  if [ ! -e "$copy" ] || [ "$built" -nt "$copy" ]; then
    cp -p "$built" "$copy"
    chmod u+w "$copy"
  fi
  imgs+=("$copy")
done
if [ ${#imgs[@]} -gt 0 ]; then
  ZORVDRIVES="A=$(IFS=,; echo "${imgs[*]}")"
  export ZORVDRIVES
fi
exec "$top/build/zorvelin" "$@"
