#!/bin/bash
# languages.sh KOBLI-SETUP.exe WINDOW-TEXTS.exe ARTIFACTS LANG: starts the wizard
# under Wine with the simulated node as a user whose display language is LANG (en,
# de, fr, es, it, nl) and checks that its texts (the Detect page, the Help button, the
# page help and its stock Close button), from the catalogues beside the program, are
# that language's; the help dialog's window texts
# and a screenshot go to ARTIFACTS/windows-LANG.txt and .png. Needs DISPLAY; uses
# $WINEPREFIX when set.
set -u
wizard=$1 texts=$2 artifacts=$3 lang=$4
# Per language: Wine's locale, the start of the Detect page's two lines (the node
# found, its serial number), the Help button, and the label the toolkit gives a Close
# button (on Windows without a mnemonic).
case $lang in
  en) locale=en_US.UTF-8 found="I found my Kobli" serial="Serialnumber" help="&Help" close="Close" ;;
  de) locale=de_DE.UTF-8 found="Ich habe meinen Kobli gefunden" serial="Seriennummer" help="&Hilfe" close="Schließen" ;;
  fr) locale=fr_FR.UTF-8 found="J'ai trouvé mon Kobli" serial="Numéro de série" help="&Aide" close="Fermer" ;;
  es) locale=es_ES.UTF-8 found="¡He encontrado mi Kobli" serial="Número de serie" help="A&yuda" close="Cerrar" ;;
  it) locale=it_IT.UTF-8 found="Ho trovato il mio Kobli" serial="Numero di serie" help="A&iuto" close="Chiudi" ;;
  nl) locale=nl_NL.UTF-8 found="Ik heb mijn Kobli gevonden" serial="Serienummer" help="&Hulp" close="Sluiten" ;;
  *) echo "languages.sh: unknown language $lang" >&2; exit 2 ;;
esac
. "$(dirname "$0")/wizard-under-wine.sh"
mkdir -p "$artifacts"
out=$artifacts/windows-$lang.txt

# Wine takes a program's display language from LC_ALL, by name, even where the
# machine has no such locale compiled (LANG and LC_MESSAGES alone leave it English).
LC_ALL=$locale "$run" "$wizard" --simulate &
wizard_pid=$!
# window-texts with its output in $out, without the console's carriage returns.
window_texts() {
  "$run" "$texts" "$@" >"$out.raw"
  local status=$?
  tr -d '\r' <"$out.raw" >"$out"
  rm -f "$out.raw"
  return $status
}
fail() {
  echo "FAILED ($lang): $*"
  cat "$out"
  kill "$wizard_pid" 2>/dev/null
  exit 1
}

# Up to 60 s: a first start in a fresh prefix boots it.
# The serial number line is the page's last text to be set.
window_texts "Kobli Setup" "$serial" "$(ms 60000)" || fail "no line \"$serial ...\" on the Detect page"
grep -q "^$found" "$out" || fail "the Detect page does not say \"$found\""
grep -qxF "$help" "$out" || fail "no \"$help\" button"
if [ "$lang" != en ]; then
  grep -qF "I found my Kobli" "$out" && fail "an English text among the $lang ones"
fi

# The page help: the program's dialog with a stock Close button, labelled by the
# toolkit (our catalogue says the same word, so test_i18n_display_LANG is what shows
# the toolkit's own catalogue at work). Clicked again while no dialog shows: a click
# can be lost while Wine is busy.
shown=no
for _ in $(seq 1 10); do
  "$run" "$texts" "Kobli Setup" "$found" 5000 --click "$help" >/dev/null ||
    fail "no \"$help\" button to click"
  if window_texts "Kobli Setup" "$close" 5000 && grep -qxF "$close" "$out"; then
    shown=yes
    break
  fi
done
[ "$shown" = yes ] || fail "no help dialog with a \"$close\" button"
timeout 10 import -window root "$artifacts/windows-$lang.png" 2>/dev/null ||
  echo "note: no screenshot taken"
cat "$out"

# Close the dialog, then the window.
"$run" "$texts" "Kobli Setup" "$close" 2000 --click "$close" >/dev/null
close_wizard "$found" || fail "the wizard did not close when asked"
wizard_exit_ok
