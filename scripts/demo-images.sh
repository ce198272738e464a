#!/usr/bin/env bash
# Builds the demo floppies build/demo-images/DISK1.img .. DISK3.img with mtools
# and arc (or into the folder given as argument): labelled 360K/720K disks with
# subdirectories, DOS files (one disk is bootable: it holds COMMAND.COM) and an
# .ARC archive; and DISK4.imd, an ImageDisk image holding a .ZIP archive.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="${1:-$top/build/demo-images}"
for tool in mkfs.fat mcopy mmd mlabel arc; do
  if ! command -v "$tool" >/dev/null; then
    echo "demo-images: $tool is missing (scripts/deps.sh installs it); no demo disks" >&2
    exit 0
  fi
done
# Fixed serial numbers and directory dates, so every build makes the same disks.
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null SOURCE_DATE_EPOCH=583750800
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# file NAME DATE TEXT...: a host file with that content and modification time.
file() {
  local name=$1 date=$2
  shift 2
  printf '%s\r\n' "$@" >"$tmp/$name"
  touch -d "$date" "$tmp/$name"
}

# put IMAGE DOSPATH NAME: copies a prepared file in, keeping its time.
put() { mcopy -m -o -i "$1" "$tmp/$3" "::$2"; }

disk() {  # disk IMAGE SIZE-KB LABEL SERIAL
  rm -f "$1"
  mkfs.fat -C -i "$4" "$1" "$2" >/dev/null
  mlabel -i "$1" "::$3"
}

# DISK1: a bootable system disk.
d1="$out/DISK1.img"
disk "$d1" 360 SYSTEM 19880701
file COMMAND.COM "1987-08-14 12:00:00" "A stand-in for the command interpreter."
file AUTOEXEC.BAT "1988-02-01 09:15:20" "@ECHO OFF" "PATH C:\\DOS;C:\\UTIL" "PROMPT \$P\$G"
file CONFIG.SYS "1988-02-01 09:16:02" "FILES=20" "BUFFERS=15" "DEVICE=ANSI.SYS"
file ANSI.SYS "1987-08-14 12:00:00" "Console driver."
file FORMAT.COM "1987-08-14 12:00:00" "Formats diskettes."
file XCOPY.EXE "1987-08-14 12:00:00" "Copies directories."
file README.TXT "1988-03-03 16:40:10" "System disk for the office PCs." "Do not write-protect."
put "$d1" COMMAND.COM COMMAND.COM
put "$d1" AUTOEXEC.BAT AUTOEXEC.BAT
put "$d1" CONFIG.SYS CONFIG.SYS
put "$d1" README.TXT README.TXT
mmd -i "$d1" ::DOS
put "$d1" DOS/ANSI.SYS ANSI.SYS
put "$d1" DOS/FORMAT.COM FORMAT.COM
put "$d1" DOS/XCOPY.EXE XCOPY.EXE

# DISK2: utilities, one of them an .ARC archive.
d2="$out/DISK2.img"
disk "$d2" 360 UTILITIES 19880702
file LIST.DOC "1987-11-20 20:05:44" "LIST shows text files a screen at a time."
file LIST.COM "1987-11-20 20:05:00" "A file lister."
file SWEEP.COM "1986-05-02 10:10:10" "Runs a command in every directory."
file WHEREIS.COM "1987-01-09 14:30:00" "Finds files anywhere on a disk."
(cd "$tmp" && arc a TOOLS.ARC LIST.DOC LIST.COM SWEEP.COM >/dev/null)
touch -d "1988-01-15 11:11:12" "$tmp/TOOLS.ARC"
put "$d2" TOOLS.ARC TOOLS.ARC
mmd -i "$d2" ::UTIL ::UTIL/FIND
put "$d2" UTIL/WHEREIS.COM WHEREIS.COM
put "$d2" UTIL/FIND/LIST.DOC LIST.DOC

# DISK3: documents in nested folders, on a 720K disk.
d3="$out/DISK3.img"
disk "$d3" 720 LETTERS 19880703
file SMITH.LTR "1988-04-11 08:30:00" "Dear Mr. Smith," "Thank you for your order."
file JONES.LTR "1988-05-02 13:45:30" "Dear Ms. Jones," "The diskettes are on their way."
file BUDGET.WKS "1988-01-04 17:00:00" "Budget 1988, first quarter."
file NOTES.TXT "1988-06-30 23:59:58" "Call the printer repair shop."
mmd -i "$d3" ::WP ::WP/LETTERS ::WP/LETTERS/1988 ::CALC
put "$d3" WP/LETTERS/1988/SMITH.LTR SMITH.LTR
put "$d3" WP/LETTERS/1988/JONES.LTR JONES.LTR
put "$d3" CALC/BUDGET.WKS BUDGET.WKS
put "$d3" NOTES.TXT NOTES.TXT

# DISK4: games kept as an ImageDisk image, with a ZIP archive on it (when
# dsktrans and zip are there).
d4="$out/DISK4.imd"
if command -v dsktrans >/dev/null && command -v zip >/dev/null; then
  raw4="$tmp/disk4.img"
  disk "$raw4" 360 GAMES 19880704
  file CHESS.EXE "1987-03-12 10:00:00" "A chess program."
  file CHESS.DOC "1987-03-12 10:05:00" "How to play against the computer."
  file TETRIS.EXE "1988-02-29 18:20:00" "Falling blocks."
  file "High Scores.txt" "1988-06-01 21:45:12" "1. ANN 48210" "2. BOB 31200"
  (cd "$tmp" && zip -q -X GAMES.ZIP CHESS.EXE CHESS.DOC "High Scores.txt")
  touch -d "1988-06-02 09:00:00" "$tmp/GAMES.ZIP"
  put "$raw4" GAMES.ZIP GAMES.ZIP
  mmd -i "$raw4" ::ARCADE
  put "$raw4" ARCADE/TETRIS.EXE TETRIS.EXE
  rm -f "$d4"
  if dsktrans -itype raw "$raw4" -otype imd "$d4" >/dev/null 2>&1; then
    # The header's comment holds the time of conversion: a fixed one instead.
    perl -0777 -pi -e 's{^(IMD [^:\r\n]*: )\d\d/\d\d/\d{4} \d\d:\d\d:\d\d}{${1}04/07/1988 12:00:00}' "$d4"
  else
    rm -f "$d4"
  fi
fi

echo "demo-images: $d1 $d2 $d3${d4:+ $d4}"
