#!/usr/bin/env bash
# The manual page renders without a warning, names the program's version, and lists the options
# that --help lists, no more and no fewer, each with the same value.
set -euo pipefail
program=$1 page=$2 version=$3

warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "groff warns about $page:"; echo "$warnings"; exit 1; }
grep -q "^\.TH VELTRA 1 [0-9-]* \"Veltra $version\"" "$page" || { echo "$page does not name Veltra $version"; exit 1; }

# The options as --help shows them ("-h, --help", "--export FILE"), one a line.
from_help=$("$program" --help | sed -nE 's/^  +(-[a-z], )?(--[a-z][a-z-]*( [A-Za-z]+)?) .*/\1\2/p' | sort)
# The tags of the OPTIONS section as rendered: its lines indented by seven columns that begin with -.
from_page=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null |
  sed -n '/^OPTIONS$/,/^[A-Z]/{s/^       \(-.*\)$/\1/p}' | sed 's/ *$//' | sort)
[ -n "$from_help" ] || { echo "--help lists no option"; exit 1; }
if [ "$from_help" != "$from_page" ]; then
  echo "the options of --help (<) and of $page (>) differ:"
  diff <(echo "$from_help") <(echo "$from_page")
  exit 1
fi
echo "$(wc -l <<<"$from_help") options, the same in --help and the manual page"
