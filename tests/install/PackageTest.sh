#!/usr/bin/env bash
# CPack's .deb: lintian finds no error and no warning in it; its dependencies come from the binary
# and name the fonts and Qt's platform plugins; made again it is the same file, its time stamps are
# the source's and no path of the build is in it; unpacked into a scratch root, its manual page
# renders, and its program starts under Xvfb with the package's icon, and a blank line at the
# temperature prompt ends it with 0.
set -euo pipefail
build=$1 id=$2 version=$3
source "$(dirname "$0")/Installed.sh"
scratch=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  if [ "${ok:-0}" = 1 ]; then rm -rf "$scratch"; else echo "logs kept in $scratch"; fi
}
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; exit 1; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "cpack made ${#debs[@]} packages"; exit 1; }
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = veltra ] || { echo "package name: $(dpkg-deb -f "$deb" Package)"; exit 1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "package version: $(dpkg-deb -f "$deb" Version)"; exit 1; }
# Lintian's own notes (such as running as root) are neither errors nor warnings. It leaves a cache folder
# in TMPDIR: one in the scratch folder, removed with it.
mkdir "$scratch/tmp"
findings=$(TMPDIR="$scratch/tmp" lintian --no-tag-display-limit "$deb" 2>&1 | grep -E '^[EW]: ' || true)
[ -z "$findings" ] || { echo "lintian:"; echo "$findings"; exit 1; }

# A second package, made a second later by someone whose umask lets the group write, is the same
# file; every member carries the same time.
sleep 1
(umask 002 && cpack --config "$build/CPackConfig.cmake" -B "$scratch/again" >"$scratch/cpack-again.log" 2>&1) ||
  { cat "$scratch/cpack-again.log"; exit 1; }
cmp "$deb" "$scratch/again/$(basename "$deb")" || { echo "a second cpack made another package"; exit 1; }
times=$(dpkg-deb --fsys-tarfile "$deb" | tar -t --full-time -v | awk '{print $4, $5}' | sort -u)
[ "$(wc -l <<<"$times")" = 1 ] || { echo "the package's files carry different times:"; echo "$times"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
# The package names alone, one a line.
names=$(sed 's/([^)]*)//g; s/,/\n/g; s/ //g' <<<"$depends")
# The shared libraries the program links, as dpkg-shlibdeps finds them, and what it loads at run time.
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libcairo2 libcups2 libfontconfig1 libxcb1 \
  fonts-dejavu-core fonts-urw-base35 qt6-qpa-plugins; do
  grep -qxF "$p" <<<"$names" || { echo "Depends lacks $p: $depends"; exit 1; }
done

mkdir "$scratch/root"
dpkg -x "$deb" "$scratch/root"
expect_files "$scratch/root"
expect_valid "$scratch/root"
source=$(cd "$(dirname "$0")/../.." && pwd)
for folder in "$source" "$(cd "$build" && pwd)"; do
  if grep -rlF "$folder" "$scratch/root"; then echo "the files above hold the path $folder"; exit 1; fi
done
[ "$(zcat "$scratch/root/usr/share/doc/veltra/changelog.gz" | head -n1)" = "veltra ($version) unstable; urgency=medium" ] ||
  { echo "the changelog does not begin with $version"; exit 1; }
says=$(MANWIDTH=80 man --warnings -l "$scratch/root/usr/share/man/man1/veltra.1.gz" 2>&1 >/dev/null)
[ -z "$says" ] || { echo "man -l of the packaged page:"; echo "$says"; exit 1; }

# A server that names its display but takes no client within 5 s (seen now and then when the test command's
# stages run side by side: xdotool could not open the display the server had named) keeps that display, and
# another is started on the next free one, up to three times.
display=
for attempt in 1 2 3; do
  : >"$scratch/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >>"$scratch/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 150); do grep -q . "$scratch/display" 2>/dev/null && break; sleep 0.1; done
  display=":$(head -n1 "$scratch/display")"
  if [ "$display" != ":" ]; then
    for _ in $(seq 50); do xprop -display "$display" -root >/dev/null 2>&1 && break 2; sleep 0.1; done
  fi
  echo "attempt $attempt: Xvfb on '$display' took no client" >>"$scratch/xvfb.log"
  display=
done
[ -n "$display" ] || { echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1; }

mkdir -m 700 "$scratch/home" "$scratch/runtime"
# Qt picks its platform as on a desktop: no QT_QPA_PLATFORM. The unpacked share/ is where the
# desktop would look for the icon.
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" HOME="$scratch/home" \
  XDG_RUNTIME_DIR="$scratch/runtime" XDG_DATA_DIRS="$scratch/root/usr/share:/usr/share" \
  "$scratch/root/usr/bin/veltra" >"$scratch/veltra.log" 2>&1 &
program=$!
pids+=($program)
export DISPLAY=$display
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Veltra$' | head -n1) ||
  { echo "no Veltra window appeared:"; cat "$scratch/veltra.log"; exit 1; }
# The window carries the package's icon, found by the desktop id (set beside the mapping: a busy machine
# may show the window a moment before its icon).
icon=0
for _ in $(seq 50); do
  xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (' && { icon=1; break; }
  sleep 0.1
done
[ "$icon" = 1 ] || { echo "the window has no icon"; exit 1; }
# The focus and the key, asked again while xdotool fails (an X error on a window not yet viewable); once
# the key has ended the program there is nothing left to send it to.
sent=0
for _ in $(seq 10); do
  xdotool windowfocus --sync "$window" key Return 2>>"$scratch/xdotool.log" && { sent=1; break; }
  kill -0 "$program" 2>/dev/null || { sent=1; break; }
  sleep 0.2
done
[ "$sent" = 1 ] || { echo "xdotool could not give the window the focus and the key:"; cat "$scratch/xdotool.log"; exit 1; }
for _ in $(seq 200); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program" 2>/dev/null; then
  echo "the installed program did not end after a blank line:"
  cat "$scratch/veltra.log"
  exit 1
fi
code=0
wait "$program" || code=$?
[ "$code" -eq 0 ] || { echo "the installed program ended with $code:"; cat "$scratch/veltra.log"; exit 1; }
ok=1
echo "$(basename "$deb") installs, starts under Xvfb and ends with 0 after a blank line"
