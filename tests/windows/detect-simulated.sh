#!/bin/sh
# detect-simulated.sh KOBLI-SETUP.exe WINDOW-TEXTS.exe ARTIFACTS [DPI]: starts the
# wizard under Wine with the simulated node, waits until the Detect page names
# the node, checks that every text and button of the window fits (window-texts
# --fit), takes a screenshot (ARTIFACTS/windows-detect.png), closes the window and
# expects exit status 0. With DPI (120, 144, 192: 125 %, 150 %, 200 %) the screen
# scale is set to it in a prefix of its own and the screenshot is
# ARTIFACTS/windows-detect-PERCENT.png. Needs DISPLAY; uses $WINEPREFIX when set
# (and no DPI is given).
set -u
wizard=$1 texts=$2 artifacts=$3 dpi=${4:-}
name=windows-detect
if [ -n "$dpi" ]; then
  name=windows-detect-$((dpi * 100 / 96))
  unset WINEPREFIX   # the scale is the prefix's: a fresh one, not the suite's
fi
. "$(dirname "$0")/wizard-under-wine.sh"
mkdir -p "$artifacts"
if [ -n "$dpi" ]; then
  # Where this Wine reads the screen's scale (older releases read the second).
  "$run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$run" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
fi

"$run" "$wizard" --simulate &
wizard_pid=$!
# Waits up to 60 s (a first start in a fresh prefix boots it) for the page's last
# text: the page's texts are set one after another, and another program may read
# them in between.
"$run" "$texts" "Kobli Setup" "Serialnumber: 1" "$(ms 60000)" >"$artifacts/$name.txt"
found=$?
if [ "$found" = 1 ] || [ "$found" = 2 ]; then
  echo "FAILED: the Detect page did not show the simulated node; window texts:"
  cat "$artifacts/$name.txt"
  kill "$wizard_pid" 2>/dev/null
  exit 1
fi
cat "$artifacts/$name.txt"
grep -q "I found my Kobli!" "$artifacts/$name.txt" || { echo "FAILED: the page does not say it found the node"; kill "$wizard_pid"; exit 1; }
# The window may still be growing to its content: ask again until all fits, for 10 s.
for _ in $(seq 1 20); do
  "$run" "$texts" "Kobli Setup" "Serialnumber: 1" 2000 --fit >"$artifacts/$name.txt"
  found=$?
  [ "$found" = 0 ] && break
  sleep 0.5
done
if [ "$found" != 0 ]; then
  echo "FAILED: texts or buttons cut off or outside the window:"
  grep -E '^(cut off|outside): ' "$artifacts/$name.txt"
  kill "$wizard_pid"
  exit 1
fi
# The window alone when the display tells which it is, else the whole screen.
window=$(xdotool search --onlyvisible --name "^Kobli Setup" 2>/dev/null | head -n 1)
# Wine may not have painted the window yet when its texts are there: shoot until the
# picture has more than one colour and two shots in a row agree (about 15 s at most).
shot="$artifacts/$name.png" previous="$artifacts/$name.previous.png"
settled=no
for _ in $(seq 1 75); do
  timeout 10 import -window "${window:-root}" "$shot" 2>/dev/null || break
  if [ "$(identify -format %k "$shot" 2>/dev/null)" != 1 ] && [ -f "$previous" ] &&
     [ "$(compare -metric AE "$shot" "$previous" null: 2>&1)" = 0 ]; then
    settled=yes
    break
  fi
  cp "$shot" "$previous"
  sleep 0.2
done
rm -f "$previous"
[ "$settled" = yes ] || echo "note: no settled screenshot taken"
if ! close_wizard ""; then
  echo "FAILED: the wizard did not close when asked"
  kill "$wizard_pid"
  exit 1
fi
wizard_exit_ok
