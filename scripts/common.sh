# Shared by run.sh and test.sh: installs what is missing and builds.
# Sourced, not run.

# Debian packages, one list per use, so that each mode installs only what it needs.
# Running: build and start the wizard.
KOBLI_RUN_PACKAGES=(
  cmake g++ make pkg-config
  libwxgtk3.2-dev
  libexpat1-dev   # the .kob file's reader (config/)
  nlohmann-json3-dev   # the command line's --json output
  libcsv-dev   # the rig plan's CSV (rig/)
)
# Testing: the suite, its own X display and accessibility bus, the end-to-end driver.
KOBLI_TEST_PACKAGES=(
  ccache   # the compiler cache of the test builds (kobli_build), kept beside the toolkit's
  libgtest-dev libgmock-dev
  xvfb xauth x11-utils dbus-x11 dbus-bin at-spi2-core python3 python3-pyatspi python3-xlib xdotool imagemagick
  fonts-dejavu-core
  locales   # localedef sources: the value-kind tests switch to a German locale (tests/kinds)
  dpkg-dev file help2man lintian desktop-file-utils appstream   # the Debian package and its checks (tests/packaging)
  clang-format   # the house style of the sources (scripts/check-format.sh)
  iproute2   # the network tests' own loopback network inside a namespace (tests/net)
  gettext wx3.2-i18n   # the catalogues: template, checks, compiled ones (po/, tests/i18n), the toolkit's own
)
# The heavy optional ones, each installed only by the mode that needs it.
# Benchmarks (test.sh --bench): Google Benchmark, and valgrind for
# bench/startup-language --instructions (start-up instruction counts per language).
KOBLI_BENCH_PACKAGES=(libbenchmark-dev valgrind)
KOBLI_FUZZ_PACKAGES=(ccache clang libclang-rt-14-dev)
# Windows (test.sh --windows): the cross compiler and zlib for it, dpkg-source for
# the toolkit's and expat's source packages, GoogleTest's source, Wine, NSIS, and
# the display the wizard runs on under Wine with its screenshot tools.
KOBLI_WINDOWS_PACKAGES=(
  cmake make ccache
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev
  libgtest-dev libgmock-dev nlohmann-json3-dev
  wine64 nsis
  gettext wx3.2-i18n   # our catalogues and the toolkit's, shipped beside the program
  xvfb xauth x11-utils xdotool imagemagick
)

kobli_as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# kobli_install_deps PACKAGE...: installs those that are missing; does nothing when
# all are present.
kobli_install_deps() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    kobli_as_root apt-get update -qq
    kobli_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# kobli_ensure_deb_src: where the machine's archives offer no source packages, a
# deb-src twin of every Debian archive entry it already uses, in a sources list,
# package lists and apt cache of the caller's run only: apt-get fetches (and verifies
# against the signed index) the source packages, and the machine's apt sources and
# lists stay as they were. Sets apt_src to the apt options of that temporary
# configuration (empty when the machine's own sources offer the source packages) and
# apt_dir to its folder, which the caller removes when it ends.
apt_src=() apt_dir=
kobli_ensure_deb_src() {
  if [ -n "$(apt-cache showsrc --only-source wxwidgets3.2 2>/dev/null)" ]; then return; fi
  echo "reading the Debian archive's source lists into a temporary apt configuration" >&2
  apt_dir=$(mktemp -d)
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  chmod -R 755 "$apt_dir"   # apt's download user reads and writes here
  : >"$apt_dir/sources.list"
  local f out=$apt_dir/sources.list.d/kobli-deb-src
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    # deb822 stanzas: keep those of type deb whose URIs point at a Debian archive.
    awk 'function flush() { if (deb && debian) printf "%s\n", stanza; stanza = ""; deb = debian = 0 }
         /^[ \t]*$/ { flush(); next }
         /^Types:/ { if ($0 ~ /[ :]deb( |$)/) deb = 1; stanza = stanza "Types: deb-src\n"; next }
         /^URIs:/ { if ($0 ~ /debian/) debian = 1 }
         { stanza = stanza $0 "\n" }
         END { flush() }' "$f"
  done >"$out.sources"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [ -e "$f" ]; then sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' "$f"; fi
  done >"$out.list"
  [ -s "$out.sources" ] || rm -f "$out.sources"
  [ -s "$out.list" ] || rm -f "$out.list"
  apt_src=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
           -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  kobli_as_root apt-get "${apt_src[@]}" update -qq
}

# kobli_cache_dir: the machine's cache folder for builds (the toolkit for Windows, the
# compiler cache): KOBLI_CACHE when set, else /var/cache/kobli where it can be
# written, else the user's cache folder. Created; printed.
kobli_cache_dir() {
  local dir=${KOBLI_CACHE:-}
  if [ -z "$dir" ]; then
    dir=/var/cache/kobli
    if ! mkdir -p "$dir" 2>/dev/null || [ ! -w "$dir" ]; then
      dir=${XDG_CACHE_HOME:-$HOME/.cache}/kobli
    fi
  fi
  mkdir -p "$dir"
  echo "$dir"
}

# kobli_configure DIR [cmake options...]: configures DIR quietly; when that fails,
# shows what cmake said. Builds go through ccache where it is installed (its
# cache beside the toolkit's unless CCACHE_DIR says otherwise). Paths below the
# clone's root are hashed relative to it, and the compiler's working folder not at
# all, so that a clone in another folder (a second worktree, a fresh CI checkout)
# finds what an earlier one compiled. The launcher carries these settings, so a
# later `cmake --build DIR` by hand uses the same cache the same way.
kobli_configure() {
  local dir=$1; shift
  local launcher=() log
  if command -v ccache >/dev/null; then
    if [ -z "${CCACHE_DIR:-}" ]; then CCACHE_DIR="$(kobli_cache_dir)/ccache"; export CCACHE_DIR; fi
    CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
    export CCACHE_BASEDIR CCACHE_NOHASHDIR
    local ccache="env;CCACHE_DIR=$CCACHE_DIR;CCACHE_BASEDIR=$CCACHE_BASEDIR;CCACHE_NOHASHDIR=1;ccache"
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$ccache" -DCMAKE_CXX_COMPILER_LAUNCHER="$ccache")
  fi
  log=$(mktemp)
  if ! cmake -S . -B "$dir" "${launcher[@]}" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "cmake could not configure $dir (its output is above)" >&2
    return 1
  fi
  rm -f "$log"
}

# kobli_build DIR [cmake options...]: configures and builds DIR.
# KOBLI_TARGET, when set, builds only that target.
kobli_build() {
  local dir=$1; shift
  kobli_configure "$dir" -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$dir" -j"$(nproc)" ${KOBLI_TARGET:+--target "$KOBLI_TARGET"}
}
