#!/usr/bin/env bash
# Checks what `cmake --install` and `cpack -G DEB` lay out, as a packager and a player meet it.
#   install_test.sh STEP BUILD_DIR SOURCE_DIR APP_ID
# STEP: install  lay the game out under BUILD_DIR/install-test/root (DESTDIR, prefix /usr)
#       layout   the files, run path, icons and assets of that tree
#       run      the tree moved elsewhere, the build and source trees hidden, played headless
#       metadata menu entry, catalogue entry and manual page validated and in step with --help
#       deb      the Debian package: its control fields and file list
set -uo pipefail
step=$1 build=$(cd "$2" && pwd) source=$(cd "$3" && pwd) app=$4
work="$build/install-test"
root="$work/root"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
need() { [ -e "$1" ] || fail "missing $1"; }
finish() { [ "$failures" -eq 0 ] && echo "ok: $step" && exit 0; echo "$failures failure(s) in $step" >&2; exit 1; }
icon_sizes=(16 22 24 32 48 64 128 256 512)

# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
# The files under a folder, relative to it, sorted.
tree() { (cd "$1" && find . -type f | sort); }
# The installed package that holds a library file, under any of the names merged /usr gives it.
package_of() {
  local p
  [ -n "$1" ] || return 0
  for p in "$(realpath "$1")" "$1" "/usr$1" "${1#/usr}"; do
    dpkg -S "$p" 2>/dev/null | head -1 | cut -d: -f1 | grep . && return 0
  done
}
program_version() { "$root/usr/bin/cairnfolds" --version | awk '{print $2}'; }

case "$step" in
install)
  rm -rf "$work"
  mkdir -p "$work"
  DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
  finish ;;

layout)
  usr="$root/usr"
  for f in bin/cairnfolds share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
           share/man/man6/cairnfolds.6.gz share/doc/cairnfolds/copyright \
           share/cairnfolds/assets/fonts/LiberationSans-LICENSE.txt; do
    need "$usr/$f"
  done
  lib=$(find "$usr/lib" -name libcairnfolds.so)
  [ -n "$lib" ] || fail "libcairnfolds.so is not installed under $usr/lib"
  # The program finds its library relative to itself, so the tree works wherever it lands.
  runpath=$(readelf -d "$usr/bin/cairnfolds" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
  expected="\$ORIGIN/$(realpath --relative-to="$usr/bin" "$(dirname "$lib")")"
  [ "$runpath" = "$expected" ] || fail "run path of bin/cairnfolds is '$runpath', expected '$expected'"
  # No path of this build or its sources survives in what is installed, debug information
  # included: the same sources give the same files wherever they are built. Sanitizer builds
  # name their sources in their checks, beyond the compiler's path maps; they are never shipped.
  if readelf -d "$usr/bin/cairnfolds" | grep -q 'NEEDED.*libasan'; then
    echo "note: a sanitizer build; its files are not checked for build paths"
  else
    for f in "$usr/bin/cairnfolds" "$lib"; do
      hits=$(strings -a "$f" | grep -c -e "$build" -e "$source")
      [ "$hits" -eq 0 ] || fail "$f names the build or source tree: $(strings -a "$f" | grep -m3 -e "$build" -e "$source" | tr '\n' ' ')"
    done
  fi
  if grep -rlq -e "$build" -e "$source" "$usr/share" --exclude-dir=assets; then
    fail "installed data names the build or source tree: $(grep -rl -e "$build" -e "$source" "$usr/share" --exclude-dir=assets | head -3)"
  fi
  [ -e "$usr/bin/cairnfolds-assets.txt" ] && fail "the build tree's assets marker was installed"
  # Every built asset, and nothing else, is installed.
  diff <(tree "$build/assets") <(tree "$usr/share/cairnfolds/assets") >"$work/assets.diff" ||
    fail "installed assets differ from the built ones: $(head -5 "$work/assets.diff" | tr '\n' ' ')"
  for s in "${icon_sizes[@]}"; do
    icon="$usr/share/icons/hicolor/${s}x${s}/apps/$app.png"
    if [ -e "$icon" ]; then
      [ "$(png_size "$icon")" = "${s}x${s}" ] || fail "$icon is $(png_size "$icon"), not ${s}x${s}"
    else
      fail "no ${s}x${s} icon ($icon)"
    fi
  done
  finish ;;

run)
  # Moved to a prefix of its own (outside the build tree, which is hidden below), the tree must
  # still find its library and assets.
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  moved="$scratch/moved" home="$scratch/home" shots="$scratch/shots"
  cp -a "$root/usr" "$moved"
  mkdir -p "$home" "$shots/screenshots"
  # A sanitizer build reads its leak suppressions from the source tree, which is hidden too.
  if [ -n "${LSAN_OPTIONS:-}" ]; then
    cp "$source/tests/lsan.supp" "$scratch/lsan.supp"
    export LSAN_OPTIONS="suppressions=$scratch/lsan.supp"
  fi
  # Each run sees an empty build tree and source tree (a private mount namespace), so the
  # program can only have what it installed.
  hidden() {
    unshare --mount --map-root-user sh -c \
      'mount -t tmpfs none "$1" && mount -t tmpfs none "$2" && shift 2 && cd / && exec "$@"' \
      hide "$build" "$source" "$@"
  }
  if ! unshare --mount --map-root-user true 2>/dev/null; then
    echo "this machine cannot make a private mount namespace (unshare), so the build tree cannot be hidden" >&2
    exit 77
  fi
  # The build took its catalogue screenshots from the build tree with this script and seed;
  # played the same way, the installed game must show the same frames.
  cp "$source/packaging/screenshots.txt" "$shots/script.txt"
  hidden env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$home/data" SDL_AUDIODRIVER=dummy \
    sh -c 'cd "$1" && exec "$2" --headless --script script.txt' run "$shots" "$moved/bin/cairnfolds" >"$work/run.log" 2>&1 ||
    fail "the moved program did not run: $(cat "$work/run.log")"
  grep -q "found no assets" "$work/run.log" && fail "the moved program did not find its assets: $(cat "$work/run.log")"
  for shot in main-menu.png level-choice.png; do
    if [ -e "$shots/screenshots/$shot" ]; then
      cp "$shots/screenshots/$shot" "$work/installed-$shot"
      cmp -s "$shots/screenshots/$shot" "$build/packaging/screenshots/$shot" ||
        fail "the installed game's $shot differs from the build's (see $work/installed-$shot)"
    else
      fail "no $shot from the installed game"
    fi
  done
  [ -s "$home/data/cairnfolds/cairnfolds.db" ] || fail "no save in \$XDG_DATA_HOME/cairnfolds"
  # Without its installed assets it says where it looked: the prefix, never the build.
  rm -rf "$moved/share/cairnfolds/assets"
  hidden env HOME="$home" XDG_DATA_HOME="$home/data" SDL_AUDIODRIVER=dummy \
    "$moved/bin/cairnfolds" --headless --run-for 0.1 >"$work/run-bare.log" 2>&1 &&
    fail "without assets the program went on as if all was well: $(cat "$work/run-bare.log")"
  grep -q "found no assets folder (looked in '$moved/share/cairnfolds/assets'" "$work/run-bare.log" ||
    fail "without assets the message does not name the prefix's folder: $(cat "$work/run-bare.log")"
  grep -q -e "$build" "$work/run-bare.log" && fail "without assets it looked in the build tree: $(cat "$work/run-bare.log")"
  finish ;;

metadata)
  usr="$root/usr"
  desktop="$usr/share/applications/$app.desktop" metainfo="$usr/share/metainfo/$app.metainfo.xml"
  desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || fail "appstreamcli validate: $(cat "$work/appstream.log")"
  grep -qx "Categories=Game;LogicGame;" "$desktop" || fail "menu entry is not in Game;LogicGame;"
  grep -qx "Terminal=false" "$desktop" || fail "menu entry does not say Terminal=false"
  grep -qx "Exec=cairnfolds" "$desktop" || fail "menu entry does not start cairnfolds"
  grep -qx "StartupWMClass=$app" "$desktop" || fail "menu entry does not name the window class $app"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -e "$usr/share/icons/hicolor/256x256/apps/$icon.png" ] || fail "menu entry's icon '$icon' is not installed"
  grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" || fail "catalogue entry does not launch $app.desktop"
  version=$(program_version)
  released=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -1)
  [ "$released" = "$version" ] || fail "catalogue's newest release is '$released', --version says '$version'"
  # Both licences: the game's, and the bundled font's.
  grep -q "<project_license>.* AND OFL-1.1</project_license>" "$metainfo" || fail "catalogue entry does not name the font's licence"
  game_licence=$(sed -n 's:.*<project_license>\(.*\) AND OFL-1.1</project_license>.*:\1:p' "$metainfo")
  grep -q "^License: $game_licence\$" "$usr/share/doc/cairnfolds/copyright" || fail "copyright file does not give the game's licence '$game_licence'"
  grep -q "^License: SIL-OFL-1.1" "$usr/share/doc/cairnfolds/copyright" || fail "copyright file does not give the font's licence"
  # Each screenshot the catalogue names was taken from the game.
  for shot in $(sed -n 's:.*<image[^>]*>.*/\([^/<]*\)</image>.*:\1:p' "$metainfo"); do
    f="$build/packaging/screenshots/$shot"
    if [ -e "$f" ]; then
      [ "$(png_size "$f")" = "480x800" ] || fail "screenshot $shot is $(png_size "$f")"
    else
      fail "catalogue names screenshot $shot, which the build did not take"
    fi
  done
  # The manual page: clean roff, the program's version, and every option of --help.
  man="$usr/share/man/man6/cairnfolds.6.gz"
  warnings=$(zcat "$man" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
  zcat "$man" | head -1 | grep -q "\"cairnfolds $version\"" || fail "manual page is not for version $version: $(zcat "$man" | head -1)"
  rendered=$(zcat "$man" | groff -man -Tutf8 -P-cbou 2>/dev/null | sed 's/‐/-/g')
  section=$(sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$rendered" | tr -s ' \n' ' ')
  while read -r option value rest; do
    [ "${option#--}" != "$option" ] || continue
    entry="$option"
    [[ "$value" =~ ^[A-Z][A-Z-]*$ ]] && entry="$option $value"
    grep -qF -- " $entry " <<<" $section " || fail "--help lists '$entry', the manual page's OPTIONS do not"
    help_text=$(sed -n "s/^  $entry  *//p" <<<"$("$usr/bin/cairnfolds" --help)")
    grep -qF -- "$help_text" <<<"$section" || fail "manual page does not explain $option as --help does ('$help_text')"
  done < <("$usr/bin/cairnfolds" --help)
  finish ;;

deb)
  pkgdir="$work/deb"
  rm -rf "$pkgdir"
  (cd "$build" && cpack -G DEB -B "$pkgdir") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack -G DEB"; finish; }
  deb=$(ls "$pkgdir"/*.deb)
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = cairnfolds ] || fail "package is named '$(field Package)'"
  [ "$(field Version)" = "$(program_version)" ] || fail "package version '$(field Version)' is not --version's '$(program_version)'"
  [ "$(field Section)" = games ] || fail "package section is '$(field Section)', not games"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "package architecture is '$(field Architecture)'"
  depends=$(field Depends)
  grep -q -- "-dev\b" <<<"$depends" && fail "Depends names development packages: $depends"
  # Every library the program and its library link comes from a package the .deb depends on.
  contents="$work/deb-root"
  rm -rf "$contents"
  dpkg-deb -x "$deb" "$contents"
  for elf in "$contents/usr/bin/cairnfolds" $(find "$contents/usr/lib" -name '*.so'); do
    for needed in $(readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      [ "$needed" = libcairnfolds.so ] && continue
      owner=$(package_of "$(ldconfig -p | awk -v n="$needed" '$1 == n {print $NF; exit}')")
      if [ -z "$owner" ]; then
        fail "no installed package holds $needed (linked by ${elf#$contents})"
      elif ! tr ',|' '\n\n' <<<"$depends" | awk '{print $1}' | grep -qxF -- "$owner"; then
        fail "${elf#$contents} links $needed from $owner, which Depends does not name: $depends"
      fi
    done
  done
  if ! readelf -d "$contents/usr/bin/cairnfolds" | grep -q 'NEEDED.*libasan'; then
    for f in "$contents/usr/bin/cairnfolds" $(find "$contents/usr/lib" -name '*.so'); do
      strings -a "$f" | grep -q -e "$build" -e "$source" && fail "${f#$contents} in the package names the build or source tree"
    done
  fi
  # The file list: everything under /usr, the pieces a desktop needs, the assets entire.
  dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/deb-files.txt"
  grep -v '^\./usr/' "$work/deb-files.txt" | grep -qv '^\./$' && fail "package holds files outside /usr: $(grep -v '^\./usr/' "$work/deb-files.txt" | head -3)"
  for f in ./usr/bin/cairnfolds ./usr/share/applications/$app.desktop ./usr/share/metainfo/$app.metainfo.xml \
           ./usr/share/man/man6/cairnfolds.6.gz ./usr/share/doc/cairnfolds/copyright; do
    grep -qx -- "$f" "$work/deb-files.txt" || fail "package lacks $f"
  done
  grep -q '^\./usr/lib/.*/libcairnfolds\.so$' "$work/deb-files.txt" || fail "package lacks the game's library"
  for s in "${icon_sizes[@]}"; do
    grep -qx "./usr/share/icons/hicolor/${s}x${s}/apps/$app.png" "$work/deb-files.txt" || fail "package lacks the ${s}x${s} icon"
  done
  diff <(tree "$build/assets" | sed 's|^\./|./usr/share/cairnfolds/assets/|') \
       <(grep '^\./usr/share/cairnfolds/assets/.*[^/]$' "$work/deb-files.txt" | sort) >"$work/deb-assets.diff" ||
    fail "package's assets differ from the built ones: $(head -5 "$work/deb-assets.diff" | tr '\n' ' ')"
  grep -Eq '\.(a|h|hpp|cmake)$' "$work/deb-files.txt" && fail "package holds build-only files: $(grep -E '\.(a|h|hpp|cmake)$' "$work/deb-files.txt" | head -3)"
  finish ;;

*)
  echo "install_test.sh: unknown step '$step'" >&2
  exit 2 ;;
esac
