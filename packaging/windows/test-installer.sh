#!/bin/sh
# test-installer.sh INSTALLER.exe VERSION: installs silently under Wine into a
# fresh prefix, checks the program folder, the Start-menu entry, the uninstall
# registration, that the installed program answers --version, that the catalogues
# (ours and the toolkit's) are installed beside it and that it finds them there for a
# German user, that libcsv's licence is installed, then uninstalls silently and checks
# that all of it is gone.
set -u
installer=$1 version=$2
here=$(cd "$(dirname "$0")" && pwd)
run=$here/../../scripts/wine-run.sh
wineserver=$(dirname "${KOBLI_WINE:-/usr/lib/wine/wine64}")/wineserver
WINEPREFIX=$(mktemp -d) || exit 1
export WINEPREFIX
trap '"$wineserver" -k 2>/dev/null; rm -rf "$WINEPREFIX"' EXIT
failures=0
check() {   # check DESCRIPTION COMMAND...
  what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
contains() { case "$1" in *"$2"*) return 0 ;; esac; return 1; }
registered() { "$run" reg query "$key" /v UninstallString >/dev/null 2>&1; }
unregistered() { ! registered; }
# Wine's processes have ended (the installer and uninstaller included) once
# the prefix's server has.
settle() { "$wineserver" -w; }
# The uninstaller runs on from a copy of itself in the temporary folder: wait up to
# 10 s for what it removes to be gone.
removed() { for _ in $(seq 1 50); do [ ! -e "$1" ] && return 0; settle; sleep 0.2; done; return 1; }

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KobliSetup'
check "silent install exits 0" "$run" "$installer" /S
settle
user_dir=$(ls -d "$WINEPREFIX"/drive_c/users/* | grep -v /Public | head -n 1)
program_dir="$user_dir/AppData/Local/Programs/Kobli Setup"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Kobli Setup.lnk"
check "program installed below LocalAppData\\Programs" test -f "$program_dir/kobli-setup.exe"
check "uninstaller installed" test -f "$program_dir/uninstall.exe"
check "Start-menu entry" test -f "$shortcut"
check "uninstaller registered for the user" registered
out=$("$run" "$program_dir/kobli-setup.exe" --version 2>&1)
check "installed program answers --version ($out)" contains "$out" "$version"
for lang in de fr es it nl; do
  for domain in kobli-setup wxstd-3.2; do
    check "$domain.mo for $lang installed" test -f "$program_dir/locale/$lang/LC_MESSAGES/$domain.mo"
  done
done
check "libcsv's licence installed" grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$program_dir/licenses/libcsv-COPYING.LESSER.txt"
# Wine takes the user's display language from LC_ALL; a file check's reason is
# translated (the file is missing on purpose).
out=$(LC_ALL=de_DE.UTF-8 "$run" "$program_dir/kobli-setup.exe" --simulate --verify 'C:\missing.kob' 2>&1)
check "installed program speaks German to a German user ($out)" contains "$out" "gibt es nicht"

check "silent uninstall exits 0" "$run" "$program_dir/uninstall.exe" /S
settle
check "program folder removed" removed "$program_dir"
check "Start-menu entry removed" removed "$shortcut"
check "registration removed" unregistered
[ "$failures" = 0 ] && echo PASSED || echo "FAILED: $failures check(s)"
[ "$failures" = 0 ]
