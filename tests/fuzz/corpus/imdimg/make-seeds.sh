#!/usr/bin/env bash
# Makes the seeds of the ImageDisk fuzz target in this folder: a small floppy
# converted by dsktrans (seed.imd), and two tracks written here that have
# every record type, an interleaved numbering map and cylinder and head maps
# (records.imd).
set -euo pipefail
cd "$(dirname "$0")"
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkfs.fat -C "$tmp/disk.img" 160 >/dev/null
mlabel -i "$tmp/disk.img" ::SEED
rm -f seed.imd records.imd
dsktrans -itype raw "$tmp/disk.img" -otype imd seed.imd >/dev/null 2>&1
python3 - <<'PY'
import sys
out = bytearray(b"IMD 1.18: seed\r\n\x1a")
for head in (0, 1):
    ids = [1, 3, 5, 7, 9, 2, 4, 6, 8]
    out += bytes([5, 0, head | 0xC0, len(ids), 2]) + bytes(ids)
    out += bytes([0] * len(ids)) + bytes([head] * len(ids))
    for i, _ in enumerate(ids):
        t = i % 9
        out.append(t)
        if t and t % 2:
            out += bytes([(i * 37 + k) & 0xFF for k in range(512)])
        elif t:
            out.append(0xE5)
open("records.imd", "wb").write(out)
PY
ls -l seed.imd records.imd
