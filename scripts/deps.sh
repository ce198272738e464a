#!/usr/bin/env bash
# Installs what building, running and testing need (Debian, as root).
set -euo pipefail
pkgs=(build-essential cmake libncurses-dev libgtest-dev     # the build and the tests
      clang libclang-rt-14-dev                              # the fuzz targets
      clang-format python3 git                              # the format and host-call checks, test scripts
      mtools dosfstools arc nomarch tmux                    # disk fixtures, archives, end-to-end runs
      libarchive-dev libdsk4-dev zlib1g-dev                 # archive members, image formats, compressed images
      libseccomp-dev                                        # the decoder process's system-call filter
      libdsk-utils zip unzip p7zip-full libarchive-tools lhasa  # converted and archived test images, the listers
      libcli11-dev nlohmann-json3-dev                       # zorv's flags and JSON output
      libssl-dev libexpat1-dev                              # zorv's checksums (MD5, SHA-1), DAT files
      liblzma-dev)                                          # 7z members' stored CRC-32 (packed headers)
missing=()
for p in "${pkgs[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
