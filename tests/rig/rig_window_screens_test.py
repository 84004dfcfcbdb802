"""End-to-end: the rig window with the sample plan at a text scale (first argument) in a
language (second argument, the build's catalogue). The window lies within the screen and
every button within the window; its screenshot is KOBLI_ARTIFACTS/rig-window-SCALE-LANG.png
(the README's pictures of the rig window).
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "net"))
from kobli_e2e import KobliApp, fail, find_window, run, walk  # noqa: E402
from network_window_test import scale_and_language, screen_size  # noqa: E402

import pyatspi  # noqa: E402

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "docs", "rig",
                      "sample-rig.csv")


def test():
    scale, lang, t = scale_and_language()
    folder = tempfile.mkdtemp(prefix="kobli-e2e-rigscreens-")
    plan = os.path.join(folder, "sample-rig.csv")
    shutil.copyfile(SAMPLE, plan)
    app = KobliApp(["--simulate=" + os.path.join(folder, "node.bin"), "--rig", plan],
                   log_name=f"e2e-rig-window-{scale}-{lang}")
    try:
        app.start()
        title = t("Rig plan %s").replace("%s", "sample-rig.csv")
        window = find_window(app, title)
        sw, sh = screen_size()
        x, y, w, h = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if x < 0 or y < 0 or x + w > sw or y + h > sh:
            fail(f"the window {w}x{h} at {x},{y} is not within the screen {sw}x{sh}")
        for label in ("&Undo", "&Redo", "&Check rig on network", "&Save plan"):
            name = t(label).replace("&", "")
            button = app.find("push button", name, root=window)
            bx, by, bw, bh = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if bx < x or by < y or bx + bw > x + w or by + bh > y + h:
                fail(f"the button '{name}' ({bw}x{bh} at {bx},{by}) is cut off by the window {w}x{h} at {x},{y}")
        for node in walk(window):
            if node.getRoleName() == "label" and node.name:
                lx, ly, lw, lh = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if lx + lw > x + w or ly + lh > y + h:
                    fail(f"the text '{node.name}' runs off the window")
        app.screenshot(f"rig-window-{scale}-{lang}", title=title)
    finally:
        app.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run(test))
