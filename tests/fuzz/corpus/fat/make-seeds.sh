#!/usr/bin/env bash
# Makes the seed images of the FAT reader's fuzz target in this folder:
# small disks with files, subdirectories, attributes, long names and labels.
set -euo pipefail
cd "$(dirname "$0")"
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "first file" >"$tmp/a.txt"
head -c 3000 /dev/zero | tr '\0' 'x' >"$tmp/b.dat"

fill() {  # image
  mmd -i "$1" ::SUB ::SUB/DEEP ::HIDE
  mcopy -i "$1" "$tmp/a.txt" ::README.TXT
  mcopy -i "$1" "$tmp/b.dat" ::SUB/B.DAT
  mcopy -i "$1" "$tmp/a.txt" "::SUB/DEEP/Long name.text"
  mattrib -i "$1" +h ::HIDE
  mattrib -i "$1" +s +r ::README.TXT
  mlabel -i "$1" ::SEED
}

# FAT12, 64K.
rm -f fat12.img
mkfs.fat -C fat12.img 64 >/dev/null
fill fat12.img

# DOS 1.x 160K: no BPB, known by the media byte.
rm -f dos1.img
mformat -C -i dos1.img -f 160 ::
mcopy -i dos1.img "$tmp/a.txt" ::ONE.TXT
mmd -i dos1.img ::DIR
dd if=/dev/zero of=dos1.img bs=1 count=62 conv=notrunc status=none

# FAT16: the first 120K of a 16 MB disk (the FATs, the root and the first files).
mkfs.fat -F 16 -C "$tmp/fat16.img" 16384 >/dev/null
fill "$tmp/fat16.img"
head -c 122880 "$tmp/fat16.img" >fat16-head.img

# FAT32 layout on a disk too small for mtools: empty, root in a cluster chain.
rm -f fat32.img
mkfs.fat -F 32 -s 1 -C fat32.img 100 >/dev/null 2>&1
ls -l *.img
