#!/bin/sh
# Installs MERIDOX as a user or a packager would, into folders inside the
# build folder, and checks what comes out: the installed program and its
# stripped copy start and show the main screen; the desktop entry, the
# AppStream metadata and the manual page pass their linters, and the entry
# and the metadata name the same categories, one of them a main category (a
# menu lists the program once); the Debian package holds the files, names its
# section, version and libraries, has no maintainer script, trigger or
# configuration file, installs into a dpkg database of its own and leaves
# nothing registered when removed, its program opens its terminal host, and
# lintian --pedantic says nothing of it.
#   PackageTest.sh BUILD_DIR VERSION
set -eu
Build=$(cd "$1" && pwd)
Version=$2
Id=org.meridox.Meridox
Work=$Build/package-test
rm -rf "$Work"
mkdir -p "$Work/home" "$Work/tmp"
# The linters keep caches and scratch files; here they stay in the build folder.
export HOME="$Work/home" XDG_CACHE_HOME="$Work/home/.cache" TMPDIR="$Work/tmp"
Failed=0
fail() {
  echo "FAIL: $*"
  Failed=1
}
# A linter that must say nothing: its output is the complaint.
quiet() {
  Output=$("$@" 2>&1) || fail "$* exits with $?"
  [ -z "$Output" ] || fail "$*: $Output"
}

DESTDIR="$Work/plain" cmake --install "$Build" --prefix /usr > /dev/null
DESTDIR="$Work/stripped" cmake --install "$Build" --prefix /usr --strip > /dev/null
Root=$Work/plain/usr
for File in bin/meridox share/man/man1/meridox.1.gz share/applications/$Id.desktop share/metainfo/$Id.metainfo.xml \
    share/bash-completion/completions/meridox share/doc/meridox/README.md share/doc/meridox/LICENSE \
    share/icons/hicolor/scalable/apps/$Id.svg; do
  [ -f "$Root/$File" ] || fail "not installed: $File"
done
for Size in 16 32 48 64 128 256; do
  Icon=$Root/share/icons/hicolor/${Size}x$Size/apps/$Id.png
  # The PNG header's width and height, big-endian, at bytes 16 and 20.
  Dimensions=$(od -An -tu1 -j16 -N8 "$Icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$Dimensions" = "${Size}x$Size" ] || fail "icon $Icon is $Dimensions"
done

# Both installed copies start (the file check passes) and show the main screen.
if readelf -S "$Work/stripped/usr/bin/meridox" | grep -q '\.symtab'; then fail "the --strip install is not stripped"; fi
for Program in "$Root/bin/meridox" "$Work/stripped/usr/bin/meridox"; do
  "$Program" --keys '' --screen-text "$Work/screen.txt" || fail "$Program ends with $?"
  grep -q 'F1 for help and information' "$Work/screen.txt" || fail "$Program does not show the main screen"
done
[ "$("$Root/bin/meridox" --version | head -n 1)" = "meridox $Version" ] || fail "--version is not $Version"

Validation=$(desktop-file-validate "$Root/share/applications/$Id.desktop" 2>&1) || fail "desktop-file-validate: $Validation"
# The one hint allowed: HamRadio could go with Network too, but that is a
# second main category, and menus would list the program twice.
Complaints=$(echo "$Validation" | grep -v 'value item "HamRadio" in key "Categories" .* can be extended' || true)
[ -z "$Complaints" ] || fail "desktop-file-validate: $Complaints"
Categories=$(sed -n 's/^Categories=//p' "$Root/share/applications/$Id.desktop" | tr ';' '\n' | sed '/^$/d' | sort |
  tr '\n' ' ')
Main=$(echo "$Categories" | tr ' ' '\n' |
  grep -xE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' |
  tr '\n' ' ') || true
[ "$(echo "$Main" | wc -w)" -eq 1 ] || fail "the desktop entry's main categories are not one: $Main"
MetainfoCategories=$(sed -n 's|.*<category>\(.*\)</category>.*|\1|p' "$Root/share/metainfo/$Id.metainfo.xml" | sort |
  tr '\n' ' ')
[ "$MetainfoCategories" = "$Categories" ] ||
  fail "the metainfo's categories ($MetainfoCategories) are not the desktop entry's ($Categories)"
appstreamcli validate --no-net "$Root/share/metainfo/$Id.metainfo.xml" > "$Work/appstream.txt" 2>&1 ||
  fail "appstreamcli: $(cat "$Work/appstream.txt")"
grep -q "<release version=\"$Version\"" "$Root/share/metainfo/$Id.metainfo.xml" || fail "metainfo release is not $Version"
gzip -dc "$Root/share/man/man1/meridox.1.gz" > "$Work/meridox.1"
quiet groff -man -ww -z "$Work/meridox.1"
quiet mandoc -T lint "$Work/meridox.1"
grep -q "meridox $Version" "$Work/meridox.1" || fail "the manual page does not carry $Version"

# The completion offers the options, colour numbers after them, and after
# --calc every calculator that --calc list names.
Complete() {
  bash -c '. /usr/share/bash-completion/bash_completion; . "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _meridox; echo "${COMPREPLY[*]}"' - "$Root/share/bash-completion/completions/meridox" meridox "$@"
}
if [ -f /usr/share/bash-completion/bash_completion ]; then
  [ "$(Complete --vers)" = "--version" ] || fail "bash completion of --vers: $(Complete --vers)"
  [ "$(Complete 1)" = "1 10 11 12 13 14 15" ] || fail "bash completion of 1: $(Complete 1)"
  Offered=" $(Complete --calc '') "
  for Calculator in $("$Root/bin/meridox" --calc list | awk '{ print $1, $2 }'); do
    case $Offered in *" $Calculator "*) ;; *) fail "bash completion does not offer --calc $Calculator" ;; esac
  done
fi

# The Debian package.
(cd "$Build" && cpack -G DEB -B "$Work/deb" > "$Work/cpack.txt" 2>&1) || fail "cpack: $(cat "$Work/cpack.txt")"
Deb=$Work/deb/meridox_${Version}_amd64.deb
dpkg-deb -c "$Deb" > "$Work/contents.txt"
for File in ./usr/bin/meridox ./usr/share/man/man1/meridox.1.gz ./usr/share/applications/$Id.desktop \
    ./usr/share/icons/hicolor/256x256/apps/$Id.png ./usr/share/doc/meridox/copyright; do
  grep -q " $File\$" "$Work/contents.txt" || fail "not in the package: $File"
done
[ "$(dpkg-deb -f "$Deb" Section)" = hamradio ] || fail "section is not hamradio"
[ "$(dpkg-deb -f "$Deb" Version)" = "$Version" ] || fail "package version is not $Version"
dpkg-deb -f "$Deb" Depends | grep -q 'libsdl2' || fail "Depends lacks the libraries: $(dpkg-deb -f "$Deb" Depends)"
# The packaged program is the stripped one, and starts; in a terminal of
# script(1) it finds its terminal host where the package put it (Alt-X ends it).
dpkg-deb -x "$Deb" "$Work/unpacked"
"$Work/unpacked/usr/bin/meridox" --keys '' --screen-text /dev/null || fail "the packaged meridox ends with $?"
if [ -f "$Build/meridox-terminal.so" ] && [ -x /usr/bin/script ]; then
  (sleep 0.5; printf '\033x'; sleep 0.5) |
    TERM=xterm script -qec "$Work/unpacked/usr/bin/meridox --terminal" /dev/null > "$Work/terminal.txt" 2>&1 ||
    fail "the packaged meridox --terminal ends with $?: $(tr -cd '[:print:]\n' < "$Work/terminal.txt" | tail -n 3)"
fi
# Nothing for dpkg to run or keep: no maintainer script (the modules are on
# no linker path, so no ldconfig), no trigger, no configuration file.
Control=$(dpkg-deb --ctrl-tarfile "$Deb" | tar -t | sed 's|^\./||; /^$/d' | sort | tr '\n' ' ')
[ "$Control" = "control md5sums " ] || fail "the control archive holds $Control, not only control and md5sums"
# Installed into and removed from a dpkg database of its own (the libraries
# it depends on are not in it), the package leaves nothing: not in dpkg -l,
# no file or folder under the install folder.
Dpkg=$Work/dpkg
mkdir -p "$Dpkg/admin/updates" "$Dpkg/admin/info" "$Dpkg/admin/triggers" "$Dpkg/root"
touch "$Dpkg/admin/status" "$Dpkg/admin/available"
# dpkg wants ldconfig and start-stop-daemon on the path, even where it runs neither.
InDpkg() { PATH="$PATH:/usr/sbin:/sbin" dpkg --instdir="$Dpkg/root" --admindir="$Dpkg/admin" --log=/dev/null --force-not-root --force-depends "$@"; }
InDpkg --install "$Deb" > "$Work/dpkg.txt" 2>&1 || fail "dpkg --install: $(tail -n 5 "$Work/dpkg.txt")"
# shellcheck disable=SC2016 # dpkg-query's field, not the shell's
Status=$(dpkg-query --admindir="$Dpkg/admin" -W -f='${db:Status-Abbrev}' meridox 2>&1) || true
[ "$Status" = "ii " ] || fail "installed, dpkg-query says: $Status"
[ -x "$Dpkg/root/usr/bin/meridox" ] || fail "dpkg --install did not install usr/bin/meridox"
InDpkg --remove meridox > "$Work/dpkg.txt" 2>&1 || fail "dpkg --remove: $(tail -n 5 "$Work/dpkg.txt")"
if Listed=$(dpkg-query --admindir="$Dpkg/admin" -l meridox 2>&1); then fail "removed, dpkg -l still lists it: $Listed"; fi
Left=$(cd "$Dpkg/root" && find . -mindepth 1 | head -n 5)
[ -z "$Left" ] || fail "removed, it leaves $Left"
lintian --pedantic --fail-on error,warning,pedantic "$Deb" > "$Work/lintian.txt" 2>&1 ||
  fail "lintian --pedantic: $(cat "$Work/lintian.txt")"
Said=$(grep -v '^running with root privileges' "$Work/lintian.txt" || true)
[ -z "$Said" ] || fail "lintian --pedantic: $Said"

[ $Failed -eq 0 ] && echo "package test passed"
exit $Failed
