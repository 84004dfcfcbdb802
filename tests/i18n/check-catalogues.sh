#!/bin/sh
# check-catalogues.sh ROOT POT WORKDIR LANGUAGE... -- XGETTEXT_OPTION... -- SOURCE...
# Fails when the template misses a text of the sources or holds one they no longer
# have (a text changed without running the kobli_pot target), or when a catalogue has
# an untranslated, fuzzy or format-mismatched entry, or one the template lacks.
set -u
root=$1 pot=$2 work=$3; shift 3
langs=""
while [ "$1" != "--" ]; do langs="$langs $1"; shift; done; shift
opts=""
while [ "$1" != "--" ]; do opts="$opts $1"; shift; done; shift
mkdir -p "$work"
fresh=$work/fresh.pot
status=0
# shellcheck disable=SC2086 # the options are words on purpose
(cd "$root" && xgettext $opts --output="$fresh" "$@") || { echo "xgettext failed"; exit 1; }

# Both directions, msgids only (--use-untranslated: the template's msgstrs are empty).
if ! msgcmp --use-untranslated "$pot" "$fresh" >"$work/stale.txt" 2>&1; then
    echo "po/kobli-setup.pot is older than the sources (texts missing); run the kobli_pot target:"
    cat "$work/stale.txt"
    status=1
fi
if ! msgcmp --use-untranslated "$fresh" "$pot" >"$work/extra.txt" 2>&1; then
    echo "po/kobli-setup.pot holds texts the sources no longer have; run the kobli_pot target:"
    cat "$work/extra.txt"
    status=1
fi

for lang in $langs; do
    po=$root/po/$lang.po
    # Untranslated entries count as missing here; fuzzy ones too.
    if ! msgcmp "$po" "$pot" >"$work/$lang-missing.txt" 2>&1; then
        echo "$lang.po: entries of the template untranslated or missing:"
        cat "$work/$lang-missing.txt"
        status=1
    fi
    if ! msgcmp --use-untranslated "$pot" "$po" >"$work/$lang-extra.txt" 2>&1; then
        echo "$lang.po: entries the template no longer has (run msgmerge):"
        cat "$work/$lang-extra.txt"
        status=1
    fi
    if ! msgfmt --check --statistics --output-file=/dev/null "$po" >"$work/$lang-stats.txt" 2>&1; then
        echo "$lang.po: msgfmt --check fails:"
        cat "$work/$lang-stats.txt"
        status=1
    elif grep -Eq 'fuzzy|untranslated' "$work/$lang-stats.txt"; then
        echo "$lang.po: $(cat "$work/$lang-stats.txt")"
        status=1
    else
        echo "$lang: $(cat "$work/$lang-stats.txt")"
    fi
done
exit $status
