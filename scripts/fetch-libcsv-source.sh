#!/usr/bin/env bash
# Gets libcsv's source from Debian's own source package (verified by apt against the
# signed index) for the Windows cross build, which compiles its one C file: Debian ships
# libcsv for the host only. The result goes to a cache folder outside the clone,
#   ${KOBLI_CACHE:-/var/cache/kobli}/libcsv-<version>
# holding libcsv.c, csv.h and its licence (COPYING.LESSER, which the Windows installer
# ships); on success the last line on stdout is that folder. A rerun
# with the folder present returns at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

KOBLI_CACHE=$(kobli_cache_dir)
# This run's temporary folders (apt_dir: kobli_ensure_deb_src's), removed however it ends.
apt_dir= work=
trap 'rm -rf ${apt_dir:+"$apt_dir"} ${work:+"$work"}' EXIT

kobli_ensure_deb_src
version=$(apt-cache "${apt_src[@]}" showsrc --only-source libcsv | sed -n 's/^Version: //p' | sort -Vr | head -n 1)
[ -n "$version" ] || { echo "fetch-libcsv-source: libcsv's source package not found" >&2; exit 1; }
folder=$KOBLI_CACHE/libcsv-$version
if [ -f "$folder/libcsv.c" ] && [ -f "$folder/csv.h" ] && [ -f "$folder/COPYING.LESSER" ]; then echo "$folder"; exit 0; fi

work=$(mktemp -d "$KOBLI_CACHE/work.XXXXXX")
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
