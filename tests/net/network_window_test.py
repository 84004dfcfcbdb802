"""End-to-end, in a network namespace of its own (see CMakeLists.txt): the "Check on
network" window at a text scale (first argument) in a language (second argument, the
build's catalogue) against the simulated Kobli and one more Art-Net node. A screen
reader finds the nodes as a table with its column headers (named as the catalogue
says) and a row per node; the window lies within the screen; its screenshot is
KOBLI_ARTIFACTS/network-check-SCALE-LANG.png.
"""
import ast
import os
import re
import sys
import tempfile
import shutil

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
import kobli_e2e  # noqa: E402
from kobli_e2e import KobliApp, fail, find_window, run, wait_until, walk, is_showing  # noqa: E402
from network_check_test import OtherNode, node_bytes  # noqa: E402

import pyatspi  # noqa: E402

PO_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "po")
HEADERS = ["Node", "IP address", "Hardware address", "Name", "Firmware", "Ports"]


def catalogue(lang):
    """The catalogue's single-form messages ({msgid: msgstr}); empty for English."""
    if lang == "en":
        return {}
    with open(os.path.join(PO_DIR, lang + ".po"), encoding="utf-8") as f:
        text = f.read()
    entries = {}
    for block in text.split("\n\n"):
        m = re.search(r'^msgid ((?:".*"\n?)+)^msgstr ((?:".*"\n?)+)', block, re.M)
        if m and "msgid_plural" not in block:
            join = lambda part: "".join(ast.literal_eval(s) for s in re.findall(r'".*"', part))  # noqa: E731
            entries[join(m.group(1))] = join(m.group(2))
    return entries


def screen_size():
    """The X screen's size (the bus's desktop does not know it)."""
    import subprocess
    out = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    return tuple(map(int, re.search(r"dimensions:\s+(\d+)x(\d+)", out).groups()))


def scale_and_language():
    """This run's text scale and language, from the arguments (1 and English when not
    given), set for the program started next: (scale, language, t), where t(text) is the
    text in that language."""
    scale = sys.argv[1] if len(sys.argv) > 1 else "1"
    lang = sys.argv[2] if len(sys.argv) > 2 else "en"
    os.environ["GDK_DPI_SCALE"] = scale
    os.environ["LANGUAGE"] = lang
    tr = catalogue(lang)
    t = lambda s: tr.get(s, s)  # noqa: E731
    kobli_e2e.TITLE = t(kobli_e2e.TITLE)
    return scale, lang, t


def test():
    scale, lang, t = scale_and_language()
    folder = tempfile.mkdtemp(prefix="kobli-e2e-netwin-")
    node = os.path.join(folder, "node.bin")
    with open(node, "wb") as f:
        f.write(node_bytes(b"Stage left"))
    other = OtherNode()
    app = KobliApp(["--simulate=" + node], log_name=f"e2e-network-window-{scale}-{lang}")
    try:
        app.start()
        app.wait_for_label(t("I found my Kobli!\nIts name is '%s'").replace("%s", "Stage left"), timeout=15)
        app.press(t("Check on network"))
        title = t("Kobli on the network")
        dialog = find_window(app, title)

        def table():
            for n in walk(dialog):
                try:
                    if n.getRoleName() in ("table", "tree table") and is_showing(n):
                        return n
                except Exception:
                    continue
            return None
        nodes = wait_until(table, 15, what="the nodes as a table")
        wait_until(lambda: nodes.queryTable().nRows >= 2, 20, what="both nodes in the table")
        cells = nodes.queryTable()
        headers = [cells.getColumnHeader(c).name for c in range(cells.nColumns)]
        expected = [t(h) for h in HEADERS]
        if headers != expected:
            fail(f"column headers {headers}, expected {expected}")
        if not nodes.name:
            fail("the table has no name")
        # Wait for the window to have grown for the findings, then: within the screen.
        button = app.find("push button", t("Check again"), root=dialog, timeout=20)
        wait_until(lambda: button.getState().contains(pyatspi.STATE_SENSITIVE), 20, what="the check to finish")
        sw, sh = screen_size()
        x, y, w, h = dialog.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if x < 0 or y < 0 or x + w > sw or y + h > sh:
            fail(f"the window {w}x{h} at {x},{y} is not within the screen {sw}x{sh}")
        close = app.find("push button", t("Close"), root=dialog)
        cx, cy, cw, ch = close.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if cx + cw > x + w or cy + ch > y + h:
            fail("the Close button is cut off")
        app.screenshot(f"network-check-{scale}-{lang}", title=title)
    finally:
        app.kill()
        other.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run(test))
