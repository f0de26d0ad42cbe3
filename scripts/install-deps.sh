#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building and testing.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libhyperscan-dev
          libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
          libwxgtk3.2-dev xvfb xauth)
# The command-line parser.
packages+=(libcli11-dev)
# Document text extraction: XML and HTML, ZIP archives, PDF, encoding detection.
packages+=(libxml2-dev libzip-dev libpoppler-cpp-dev libuchardet-dev)
# The JSON library.
packages+=(nlohmann-json3-dev)
# The help files (chmcmd), the man page, and the completion the package check loads.
packages+=(fp-utils help2man bash-completion)
# The crash tests kill the program at a chosen system call.
packages+=(strace)
# Word forms for learning keyword sources (Snowball stemmers).
packages+=(libstemmer-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
