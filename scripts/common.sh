# Shared by run.sh and test.sh: installs what is missing and builds.
# Sourced, not run.

# Debian packages, one list per use, so that each mode installs only what it needs.
# Running: build and start the wizard.
KOBLI_RUN_PACKAGES=(
  cmake g++ make pkg-config
  libwxgtk3.2-dev
  nlohmann-json3-dev   # the command line's --json output
  libcsv-dev   # the rig plan's CSV (rig/)
)
# Testing: the suite, its own X display and accessibility bus, the end-to-end driver.
KOBLI_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils dbus-x11 dbus-bin at-spi2-core python3 python3-pyatspi python3-xlib xdotool imagemagick
  fonts-dejavu-core
  locales   # localedef sources: the value-kind tests switch to a German locale (tests/kinds)
  dpkg-dev file help2man lintian desktop-file-utils appstream   # the Debian package and its checks (tests/packaging)
  clang-format   # the house style of the sources (scripts/check-format.sh)
  iproute2   # the network tests' own loopback network inside a namespace (tests/net)
  gettext wx3.2-i18n   # the catalogues: template, checks, compiled ones (po/, tests/i18n), the toolkit's own
  valgrind   # bench/startup-language --instructions: start-up instruction counts per language
)
# The heavy optional ones, each installed only by the mode that needs it.
KOBLI_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Windows (test.sh --windows): the cross compiler and zlib for it, dpkg-source for
# the toolkit's and expat's source packages, GoogleTest's source, Wine, NSIS, and
# the display the wizard runs on under Wine with its screenshot tools.
KOBLI_WINDOWS_PACKAGES=(
  cmake make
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

# A deb-src twin of every Debian archive entry the machine already uses, so that
# apt-get fetches (and verifies against the signed index) the source packages.
kobli_ensure_deb_src() {
  if [ -n "$(apt-cache showsrc --only-source wxwidgets3.2 2>/dev/null)" ]; then return; fi
  echo "adding deb-src entries for the Debian archive in use" >&2
  local f out=/etc/apt/sources.list.d/kobli-deb-src
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    # deb822 stanzas: keep those of type deb whose URIs point at a Debian archive.
    awk 'function flush() { if (deb && debian) printf "%s\n", stanza; stanza = ""; deb = debian = 0 }
         /^[ \t]*$/ { flush(); next }
         /^Types:/ { if ($0 ~ /[ :]deb( |$)/) deb = 1; stanza = stanza "Types: deb-src\n"; next }
         /^URIs:/ { if ($0 ~ /debian/) debian = 1 }
         { stanza = stanza $0 "\n" }
         END { flush() }' "$f"
  done | kobli_as_root tee "$out.sources" >/dev/null
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [ -e "$f" ]; then sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' "$f"; fi
  done | kobli_as_root tee "$out.list" >/dev/null
  [ -s "$out.sources" ] || kobli_as_root rm -f "$out.sources"
  [ -s "$out.list" ] || kobli_as_root rm -f "$out.list"
  kobli_as_root apt-get update -qq
}

# kobli_build DIR [cmake options...]: configures and builds DIR.
# KOBLI_TARGET, when set, builds only that target.
kobli_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)" ${KOBLI_TARGET:+--target "$KOBLI_TARGET"}
}
