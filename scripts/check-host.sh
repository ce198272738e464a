#!/usr/bin/env bash
# Fails when an include climbs out of its folder, reaches a layer above its own
# (the layers of CMakeLists.txt) or breaks a one-way rule between platform's
# rooms, and when system code (every folder but platform/, tests/ and bench/)
# includes a header outside the plain C/C++ allow-list or calls the host
# directly instead of going through platform/. Checks the tree given as
# argument (default: this one).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "${1:-$here/..}" && pwd)
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  files=$(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||')
fi
printf '%s\n' "$files" | grep -vE '^build/' | grep . |
  python3 "$here/check-host.py" "$root/scripts/check-host.allow"
