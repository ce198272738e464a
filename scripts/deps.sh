#!/usr/bin/env bash
# Installs what building, running and testing need (Debian, as root).
set -euo pipefail
pkgs=(build-essential cmake pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
      clang libclang-rt-14-dev mtools dosfstools arc nomarch tmux)
missing=()
for p in "${pkgs[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
