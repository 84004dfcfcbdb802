#!/usr/bin/env bash
# Builds the toolkit for Windows (MinGW-w64, x86_64, posix threads, static) from
# Debian's own source packages, with expat (also from source) and zlib from
# libz-mingw-w64-dev. Nothing prebuilt is fetched from anywhere else.
#
# The result goes to a cache folder outside the clone, keyed by the source
# versions, the toolchain version and this script, so that later runs on the
# same machine reuse it:  ${KOBLI_CACHE:-/var/cache/kobli}/wx-mingw-<key>
# On success the last line on stdout is that folder (its bin/wx-config is the
# one to use); progress goes to stderr. A rerun with a finished cache returns
# at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

host=x86_64-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix

KOBLI_CACHE=$(kobli_cache_dir)
log() { echo "build-wx-mingw: $*" >&2; }
# This run's temporary folders (apt_dir: kobli_ensure_deb_src's), removed however it ends.
apt_dir= work=
trap 'rm -rf ${apt_dir:+"$apt_dir"} ${work:+"$work"}' EXIT

# kobli_ensure_deb_src (common.sh) sets apt_src and apt_dir.

# The versions of a source package the configured archives offer, newest first.
source_versions() {
  apt-cache "${apt_src[@]}" showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -Vr | uniq
}
# The build's recipe: what goes into the cache key besides the versions. Raise
# the revision when a step below changes what gets built.
recipe_revision=1
expat_options=(
  -DCMAKE_BUILD_TYPE=Release -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF
  -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF
  -DEXPAT_BUILD_PKGCONFIG=OFF
)
# Only what the wizard links (base, core, xml, propgrid, the data view of the
# network window) and what those need;
# everything else, libraries and the controls and dialogs the wizard does not use,
# is off to keep the build short (the editable list box stays: the property
# grid's array editor is built on it). Precompiled headers spare
# every file from parsing the same toolkit headers again.
wx_options=(
  --with-msw --disable-shared --enable-unicode --disable-dependency-tracking --enable-pch
  --with-zlib=sys --with-expat=sys
  --without-libpng --without-libjpeg --without-libtiff --without-liblzma --without-opengl
  --without-libcurl --without-libmspack --without-sdl --without-nanosvg
  --disable-svg --disable-sockets --disable-ipv6 --disable-url --disable-protocols --disable-fs_inet
  --disable-webview --disable-webrequest --disable-mediactrl --disable-sound
  --disable-html --disable-htmlhelp --disable-mshtmlhelp --disable-richtext --disable-stc
  --disable-aui --disable-ribbon --disable-xrc --disable-debugreport
  --disable-joystick --disable-gif --disable-pcx --disable-iff --disable-pnm
  --disable-tga --disable-grid
  --disable-treelist --disable-webviewie --disable-webviewedge
  --disable-docview --disable-mdi --disable-mdidoc --disable-printarch --disable-postscript --disable-help
  --disable-wizarddlg --disable-calendar --disable-datepick --disable-timepick --disable-animatectrl
  --disable-bannerwindow --disable-commandlinkbutton --disable-hyperlink
  --disable-richmsgdlg --disable-richtooltip --disable-splash --disable-addremovectrl
  --disable-fswatcher --disable-metafile --disable-infobar --disable-notifmsg
  --disable-taskbaricon --disable-toolbook --disable-treebook --disable-listbook --disable-choicebook
  --disable-tipdlg --disable-splines --disable-rearrangectrl --disable-collpane --disable-searchctrl
)
toolchain=$(dpkg-query -W -f='${Version} ' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev)
cache_folder() {   # cache_folder WX_VERSION EXPAT_VERSION
  local key
  key=$(echo "$1 $2 $toolchain $recipe_revision ${expat_options[*]} ${wx_options[*]}" | sha256sum | cut -c1-12)
  echo "$KOBLI_CACHE/wx-mingw-${1//[^A-Za-z0-9.]/_}-$key"
}

kobli_ensure_deb_src
mapfile -t wx_versions < <(source_versions wxwidgets3.2)
mapfile -t expat_versions < <(source_versions expat)
[ ${#wx_versions[@]} -gt 0 ] && [ ${#expat_versions[@]} -gt 0 ] || { log "source packages not found"; exit 1; }

# A finished build of any offered version pair is reused as it is.
finished() {
  local w e
  for w in "${wx_versions[@]}"; do for e in "${expat_versions[@]}"; do
    if [ -e "$(cache_folder "$w" "$e")/.complete" ]; then cache_folder "$w" "$e"; return 0; fi
  done; done
  return 1
}
if finished; then exit 0; fi

# One build at a time per cache; a second caller waits and then reuses it.
exec 9>"$KOBLI_CACHE/.wx-mingw.lock"
flock 9
if finished; then exit 0; fi
# Left-overs of an interrupted build.
for stale in "$KOBLI_CACHE"/wx-mingw-*/ "$KOBLI_CACHE"/work.*/; do
  if [ -d "$stale" ] && [ ! -e "$stale/.complete" ]; then rm -rf "$stale"; fi
done

work=$(mktemp -d "$KOBLI_CACHE/work.XXXXXX")
chmod 755 "$work"   # apt's download user writes here
cd "$work"

# fetch PACKAGE VERSION...: downloads the newest of those versions a mirror
# actually serves (an index may list a security update the mirror lacks) and
# prints it. apt verifies the files against the signed index.
fetch() {
  local pkg=$1 v; shift
  for v in "$@"; do
    log "fetching $pkg $v"
    if apt-get "${apt_src[@]}" source --download-only -qq "$pkg=$v" >/dev/null 2>"$work/fetch.err"; then
      echo "$v"; return 0
    fi
    rm -f "${pkg}_"*
  done
  cat "$work/fetch.err" >&2
  return 1
}
wx_version=$(fetch wxwidgets3.2 "${wx_versions[@]}")
expat_version=$(fetch expat "${expat_versions[@]}")
prefix=$(cache_folder "$wx_version" "$expat_version")
start=$(date +%s)
stage=$prefix   # complete only once the stamp file is written
rm -rf "$stage"
jobs=${KOBLI_JOBS:-$(nproc)}

dpkg-source -x --no-check "$(ls wxwidgets3.2_*.dsc)" wx >/dev/null   # apt already verified the files against the signed index
dpkg-source -x --no-check "$(ls expat_*.dsc)" expat >/dev/null

log "building expat"
expat_src=expat
[ -f expat/CMakeLists.txt ] || expat_src=expat/expat
# Debian's backported fixes test "#if XML_DTD == 1", which the CMake build's
# config header leaves defined but empty (the autotools one sets it to 1).
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$expat_src/expat_config.h.cmake"
cmake -S "$expat_src" -B expat-build -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER=$cc \
  -DCMAKE_INSTALL_PREFIX="$stage" "${expat_options[@]}" >/dev/null
cmake --build expat-build -j"$jobs" >/dev/null
cmake --install expat-build >/dev/null

log "configuring the toolkit"
# The regular-expression engine ships inside the toolkit's source (when kept).
regex=no
[ -d wx/3rdparty/pcre ] && regex=builtin
mkdir wx-build
cd wx-build
../wx/configure --host=$host --build="$(dpkg-architecture -qDEB_BUILD_GNU_TYPE)" --prefix="$stage" \
  CC=$cc CXX=$cxx CPPFLAGS="-I$stage/include" LDFLAGS="-L$stage/lib" \
  "${wx_options[@]}" --with-regex=$regex \
  >/dev/null 2>"$KOBLI_CACHE/wx-mingw-configure.log" ||
  { cat "$KOBLI_CACHE/wx-mingw-configure.log" >&2; exit 1; }
log "building the toolkit with $jobs jobs"
make -j"$jobs" >"$KOBLI_CACHE/wx-mingw-make.log" 2>&1 || { tail -n 40 "$KOBLI_CACHE/wx-mingw-make.log" >&2; exit 1; }
make install >/dev/null
cd "$work"

{ echo "wxwidgets3.2 $wx_version"; echo "expat $expat_version"; echo "toolchain $toolchain"
  echo "seconds $(( $(date +%s) - start ))"; } >"$prefix/.complete"
log "done in $(( $(date +%s) - start )) s"
echo "$prefix"
