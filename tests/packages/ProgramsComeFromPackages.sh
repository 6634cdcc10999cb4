#!/usr/bin/env bash
# Fails when a program that the build or the tests start would be missing on a fresh machine:
# what the build of the package starts must come from a package of the build's list (tools/setup
# alone installs it), what the tests start from one of either list (tools/setup test). With
# --only LIST PROGRAM..., just those programs, from that list (the cross build's compiler and emulator).
set -u
if [ "$1" = --only ]; then
  only_list=$2
  shift 2
  only_programs=("$@")
else
  build_list=$1 test_list=$2
fi

# What the build of the program and of its package starts.
build_programs=(
  sh cat cmake make c++ pkg-config cpack rsvg-convert gzip dpkg dpkg-shlibdeps file readelf objcopy strip perl git
)
# What the real-window, print, install, spawner and benchmark runs start.
test_programs=(
  sleep
  Xvfb openbox xdotool xprop xwininfo import
  cupsd lpadmin lpstat cupsenable cupsaccept cupsdisable cupsreject cancel ipptool
  pdftotext pdfinfo pdftoppm
  hyperfine
  dpkg-deb desktop-file-validate appstreamcli identify lintian man groff
  mount umount gnuplot
  /usr/bin/python3
  weston
  clang-format
)

listed=()
read_lists() {
  mapfile -t listed < <(grep -hvE '^[[:space:]]*(#|$)' "$@" | sed 's/[[:space:]]//g; s/:.*//')
  brought=()
  lists_read="$*"
}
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
check() {
  local prog path real ok p pkgs
  for prog in "$@"; do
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
      echo "$prog: $real comes from ${pkgs[*]}, which $lists_read do not list"
      failed=1
    fi
  done
}

if [ -n "${only_list:-}" ]; then
  read_lists "$only_list"
  check "${only_programs[@]}"
  [ $failed -eq 0 ] && echo "all ${#only_programs[@]} programs come from $(basename "$only_list")"
  exit $failed
fi
read_lists "$build_list"
check "${build_programs[@]}"
read_lists "$build_list" "$test_list"
check "${test_programs[@]}"
[ $failed -eq 0 ] && echo "all ${#build_programs[@]} build programs come from $(basename "$build_list"), all ${#test_programs[@]} test programs from it or $(basename "$test_list")"
exit $failed
