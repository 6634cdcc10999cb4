#!/usr/bin/env bash
# Fails when a program that the tests start would be missing on a fresh machine:
# each must come from a package that tools/setup installs, that is, one listed
# in tools/packages.txt (or the list named first). Programs named after the list
# take the place of the tests' own.
set -u
list=$1
shift

# What the real-window, print, install, spawner and benchmark runs start.
programs=(
  sh cat sleep
  Xvfb openbox xdotool xprop xwininfo import
  cupsd lpadmin lpstat cupsenable cupsaccept cupsdisable cupsreject cancel ipptool
  pdftotext pdfinfo pdftoppm
  hyperfine
  cpack rsvg-convert dpkg-deb dpkg dpkg-shlibdeps desktop-file-validate appstreamcli identify
  mount umount gnuplot
  /usr/bin/python3
  weston
  clang-format git
)
[ $# -gt 0 ] && programs=("$@")

mapfile -t listed < <(grep -vE '^[[:space:]]*(#|$)' "$list" | sed 's/[[:space:]]//g; s/:.*//')
is_listed() {
  local p
  for p in "${listed[@]}"; do [ "$p" = "$1" ] && return 0; done
  return 1
}

# The packages that own a file; with merged /usr a package may have shipped it under /bin or /sbin.
owners() {
  local out
  out=$(dpkg -S "$1" 2>/dev/null) ||
    case $1 in
      /usr/bin/* | /usr/sbin/*) out=$(dpkg -S "${1#/usr}" 2>/dev/null) ;;
      /bin/* | /sbin/*) out=$(dpkg -S "/usr$1" 2>/dev/null) ;;
    esac
  # "pkg[:arch][, pkg2…]: /path"; diversion notes are not owners.
  grep -v '^diversion ' <<<"${out:-}" | sed 's/: \/.*//; s/, /\n/g' | sed 's/:.*//' | sort -u
}

# The packages a listed one brings with it (Depends and Pre-Depends, a few levels deep): apt
# installs them too.
brought=()
brought_by_listed() {
  if [ ${#brought[@]} -eq 0 ]; then
    local level=("${listed[@]}") next p
    for _ in 1 2 3; do
      mapfile -t next < <(dpkg-query -W -f='${Depends},${Pre-Depends}\n' "${level[@]}" 2>/dev/null |
        tr ',|' '\n\n' | sed 's/(.*//; s/:.*//; s/[[:space:]]//g' | grep -v '^$' | sort -u)
      [ ${#next[@]} -eq 0 ] && break
      brought+=("${next[@]}")
      level=("${next[@]}")
    done
  fi
  for p in "${brought[@]}"; do [ "$p" = "$1" ] && return 0; done
  return 1
}

failed=0
for prog in "${programs[@]}"; do
  if ! path=$(command -v "$prog"); then
    echo "$prog: not installed (no listed package provides it)"
    failed=1
    continue
  fi
  real=$(readlink -f "$path")
  mapfile -t pkgs < <(owners "$real")
  if [ ${#pkgs[@]} -eq 0 ] || [ -z "${pkgs[0]}" ]; then
    echo "$prog: $real belongs to no Debian package"
    failed=1
    continue
  fi
  ok=0
  for p in "${pkgs[@]}"; do is_listed "$p" && ok=1; done
  if [ $ok -eq 0 ]; then
    for p in "${pkgs[@]}"; do brought_by_listed "$p" && ok=1; done
  fi
  if [ $ok -eq 0 ]; then
    echo "$prog: $real comes from ${pkgs[*]}, which $list does not list"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "all ${#programs[@]} programs come from listed packages"
exit $failed
