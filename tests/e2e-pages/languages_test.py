"""End-to-end: the real binary in each language it ships (LANGUAGE=xx, the catalogues of
the build) with the in-memory simulated node: the frame's title, the Detect page and the
buttons read as that language's catalogue says, and none of them is left in English.
The expected texts come from po/xx.po, so the test follows the translators' wording.
"""
import ast
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
import kobli_e2e  # noqa: E402
from kobli_e2e import KobliApp, fail, run, wait_until  # noqa: E402

PO_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "po")
LANGUAGES = ["de", "fr", "es", "it", "nl"]
FOUND = "I found my Kobli!\nIts name is '%s'"
SERIAL = "Serialnumber: %u"
# Buttons by their catalogue text; the accessible name drops the mnemonic's "&".
# "Help" is drawn by GTK (a stock button), from GTK's own catalogue.
BUTTONS = ["Program and Exit", "&Help", "&Previous", "&Next", "Check on network"]
TITLE = "Kobli Setup by Tarvo lighting"


def catalogue(lang):
    """The catalogue's single-form messages: {msgid: msgstr}."""
    with open(os.path.join(PO_DIR, lang + ".po"), encoding="utf-8") as f:
        text = f.read()
    entries = {}
    for block in text.split("\n\n"):
        if "msgid_plural" in block:
            continue
        m = re.search(r'^msgid ((?:".*"\n?)+)^msgstr ((?:".*"\n?)+)', block, re.M)
        if m:
            join = lambda part: "".join(ast.literal_eval(s) for s in re.findall(r'".*"', part))  # noqa: E731
            entries[join(m.group(1))] = join(m.group(2))
    return entries


def check(lang):
    tr = catalogue(lang)
    if lang == "de":
        # As a German desktop sets it, also where that locale is not generated: GTK's
        # own texts must follow our language all the same.
        os.environ.pop("LANGUAGE", None)
        os.environ["LANG"] = "de_DE.UTF-8"
    else:
        os.environ["LANGUAGE"] = lang
    kobli_e2e.TITLE = tr[TITLE]  # the frame is found by its title
    app = KobliApp(["--simulate"], log_name="e2e-language-" + lang)
    try:
        app.start()
        app.wait_for_label(tr[FOUND].replace("%s", "My Kobli"), timeout=15)
        app.wait_for_label(tr[SERIAL].replace("%u", "1"))
        names = [tr[b].replace("&", "") for b in BUTTONS]
        wait_until(lambda: all(app.find_all("push button", n) for n in names), 10, what=f"the {lang} buttons {names}")
        shown = app.labels() + [b.name for b in app.find_all("push button")]
        # (A button whose translation is the English word is not counted.)
        english = [t for t in [FOUND.replace("%s", "My Kobli")] + [b.replace("&", "") for b in BUTTONS]
                   if t in shown and t not in names]
        if english:
            fail(f"{lang}: English texts on the Detect page: {english}")
        app.screenshot("language-" + lang + "-detect", title=tr[TITLE])
    finally:
        app.kill()


def test():
    for lang in LANGUAGES:
        check(lang)


if __name__ == "__main__":
    sys.exit(run(test))
