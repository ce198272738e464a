#!/usr/bin/env bash
# Makes the seed images of the converted-image fuzz target in this folder: a
# small floppy as ImageDisk, TeleDisk and CopyQM, gzip-compressed, and in ZIP
# and 7z archives (one of them with two images).
set -euo pipefail
cd "$(dirname "$0")"
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "first file" >"$tmp/a.txt"

mkfs.fat -C "$tmp/disk.img" 160 >/dev/null
mmd -i "$tmp/disk.img" ::SUB
mcopy -i "$tmp/disk.img" "$tmp/a.txt" ::README.TXT
mcopy -i "$tmp/disk.img" "$tmp/a.txt" ::SUB/B.TXT
mlabel -i "$tmp/disk.img" ::SEED
cp "$tmp/disk.img" "$tmp/other.img"
mlabel -i "$tmp/other.img" ::OTHER

rm -f seed.imd seed.td0 seed.cqm seed.gz seed.zip seed.7z
for t in imd:imd tele:td0 copyqm:cqm; do
  dsktrans -itype raw "$tmp/disk.img" -otype "${t%%:*}" "seed.${t##*:}" >/dev/null 2>&1
done
gzip -9 -c "$tmp/disk.img" >seed.gz
(cd "$tmp" && zip -q -9 two.zip disk.img other.img) && mv "$tmp/two.zip" seed.zip
cp seed.imd "$tmp/inner.imd"
7z a -bd -bso0 -bsp0 seed.7z "$tmp/inner.imd"
ls -l seed.*
