#!/usr/bin/env bash
# Gets libcsv's source from Debian's own source package (verified by apt against the
# signed index) for the Windows cross build, which compiles its one C file: Debian ships
# libcsv for the host only. The result goes to a cache folder outside the clone,
#   ${KOBLI_CACHE:-/var/cache/kobli}/libcsv-<version>
# holding libcsv.c and csv.h; on success the last line on stdout is that folder. A rerun
# with the folder present returns at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

if [ -z "${KOBLI_CACHE:-}" ]; then
  KOBLI_CACHE=/var/cache/kobli
  if ! mkdir -p "$KOBLI_CACHE" 2>/dev/null || [ ! -w "$KOBLI_CACHE" ]; then
    KOBLI_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/kobli
  fi
fi
mkdir -p "$KOBLI_CACHE"

kobli_ensure_deb_src
# apt_src: apt options of a temporary source configuration, when kobli_ensure_deb_src made one.
apt_src=(${apt_src[@]+"${apt_src[@]}"})
version=$(apt-cache "${apt_src[@]}" showsrc --only-source libcsv | sed -n 's/^Version: //p' | sort -Vr | head -n 1)
[ -n "$version" ] || { echo "fetch-libcsv-source: libcsv's source package not found" >&2; exit 1; }
folder=$KOBLI_CACHE/libcsv-$version
if [ -f "$folder/libcsv.c" ] && [ -f "$folder/csv.h" ]; then echo "$folder"; exit 0; fi

work=$(mktemp -d "$KOBLI_CACHE/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"   # apt's download user writes here
cd "$work"
echo "fetch-libcsv-source: fetching libcsv $version" >&2
apt-get "${apt_src[@]}" source --download-only -qq "libcsv=$version" >/dev/null
dpkg-source -x --no-check "$(ls libcsv_*.dsc)" src >/dev/null   # apt already verified the files
mkdir -p "$folder.part"
cp src/libcsv.c src/csv.h src/COPYING.LESSER "$folder.part/"
rm -rf "$folder"
mv "$folder.part" "$folder"
echo "$folder"
