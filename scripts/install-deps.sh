#!/usr/bin/env bash
# Installs the Debian packages that dravik needs, and only those that are missing.
#   scripts/install-deps.sh build   what building and running the game needs
#   scripts/install-deps.sh test    that plus everything the test suite needs
# The package lists are scripts/deps/build*.txt and scripts/deps/test*.txt, one package a line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
what=${1:-build}

lists=("$here"/deps/build*.txt)
if [ "$what" = test ]; then
  lists+=("$here"/deps/test*.txt)
fi
mapfile -t wanted < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
