#!/usr/bin/env bash
# cmake --install into a scratch root gives the program, a launcher and metadata that validate,
# and the icons.
set -euo pipefail
build=$1 id=$2 version=$3
source "$(dirname "$0")/Installed.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >"$scratch/install.log" ||
  { cat "$scratch/install.log"; exit 1; }
expect_files "$scratch/root"
expect_valid "$scratch/root"
echo "installed and valid: $(cd "$scratch/root" && find . -type f | wc -l) files"
