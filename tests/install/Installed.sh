# Checks shared by the install and package tests; sourced. $id is the desktop id, $version the
# project's version.

# Exactly the program, its launcher, metadata, icons, manual page, licence, changelog and lintian's
# overrides, under usr/ of the root $1.
expect_files() {
  local want got
  want=$(printf '%s\n' usr/bin/veltra usr/libexec/veltra/veltra-export.so usr/libexec/veltra/veltra-window "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$id.svg" "usr/share/icons/hicolor/48x48/apps/$id.png" \
    "usr/share/icons/hicolor/128x128/apps/$id.png" "usr/share/icons/hicolor/256x256/apps/$id.png" \
    usr/share/man/man1/veltra.1.gz usr/share/doc/veltra/copyright usr/share/doc/veltra/changelog.gz \
    usr/share/lintian/overrides/veltra | sort)
  got=$(cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort)
  if [ "$got" != "$want" ]; then
    echo "installed files differ from what the program needs:"
    diff <(echo "$want") <(echo "$got")
    return 1
  fi
}

# The launcher and the metadata validate, and they and the icons agree with each other.
expect_valid() {
  local root=$1 desktop="$1/usr/share/applications/$id.desktop" meta="$1/usr/share/metainfo/$id.metainfo.xml"
  # Not even a hint: a launcher in two main categories would show twice in some menus.
  local says
  says=$(desktop-file-validate "$desktop" 2>&1) || { echo "$says"; return 1; }
  [ -z "$says" ] || { echo "$says"; return 1; }
  # The note that the id may not be a reverse domain name stays: the project has no domain.
  says=$(appstreamcli validate --no-net "$meta" 2>&1) || { echo "$says"; return 1; }
  if grep -E '^[EWI]: ' <<<"$says" | grep -v ': cid-maybe-not-rdns '; then echo "$says"; return 1; fi
  appstreamcli validate-tree --no-net "$root" || return 1
  local key value
  for key in "Name=Veltra" "Icon=$id" "Exec=veltra" "Categories=Science;Physics;"; do
    grep -qxF "$key" "$desktop" || { echo "$desktop lacks $key"; return 1; }
  done
  grep -q "^Comment=." "$desktop" || { echo "$desktop has no comment"; return 1; }
  grep -qF "<release version=\"$version\"" "$meta" || { echo "$meta names no release $version"; return 1; }
  grep -qF "<content_rating type=\"oars-1.1\"" "$meta" || { echo "$meta has no content rating"; return 1; }
  grep -qF "<project_license>MIT</project_license>" "$meta" || { echo "$meta names no MIT licence"; return 1; }
  grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" ||
    { echo "$meta does not launch $id.desktop"; return 1; }
  local size
  for size in 48 128 256; do
    value=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png")
    [ "$value" = "${size}x$size" ] || { echo "the ${size}px icon is $value"; return 1; }
  done
  value=$("$root/usr/bin/veltra" --version)
  [ "$value" = "Veltra $version" ] || { echo "the installed program says '$value'"; return 1; }
}
