"""End-to-end at an enlarged text size: starts the real binary with GDK_DPI_SCALE=SCALE
(the first argument, 1.5 when none) against a file-backed simulated node, walks every
page with "Next", checks that every showing text, field and button lies inside the
window and takes a screenshot of each page (KOBLI_ARTIFACTS/scale-SCALE-page-N-NAME.png).
"""
import os
import sys
import shutil
import tempfile

from kobli_e2e import KobliApp, fail, is_showing, run, text_of, wait_until, walk

import pyatspi

PAGES = ["detect", "save", "load", "port1", "port2", "ip", "options", "remote"]
TITLES = ["I cannot find my Kobli.. :(", "Save my Kobli's configuration?", "Load my Kobli's configuration?",
          "Port 1 Settings", "Port 2 Settings", "IP Settings", "Options", "Remote Control"]
CHECKED_ROLES = {"label", "push button", "text", "spin button", "combo box", "check box", "icon"}


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def outside(app):
    """Names of showing widgets that reach past the window's edges."""
    fx, fy, fw, fh = extents(app.frame)
    found = []
    for node in walk(app.frame):
        try:
            if node.getRoleName() not in CHECKED_ROLES or not is_showing(node):
                continue
            x, y, w, h = extents(node)
        except Exception:
            continue
        if w <= 0 or h <= 0:
            continue
        if x < fx or y < fy or x + w > fx + fw or y + h > fy + fh:
            found.append(f"{node.getRoleName()} '{node.name or text_of(node)}' at {x},{y} {w}x{h} "
                         f"(window {fx},{fy} {fw}x{fh})")
    return found


def test():
    scale = sys.argv[1] if len(sys.argv) > 1 else "1.5"
    os.environ["GDK_DPI_SCALE"] = scale
    folder = tempfile.mkdtemp(prefix="kobli-e2e-scaled-")
    # No node file: the Detect page shows the state of a first start.
    app = KobliApp(["--simulate=" + os.path.join(folder, "node.bin")], log_name=f"e2e-scale-{scale}")
    problems = []
    try:
        app.start()
        for index, page in enumerate(PAGES):
            if index:
                app.press("Next")
            app.wait_for_label(TITLES[index])
            # The window grows to a new page's needs at the next idle time: wait for it.
            try:
                wait_until(lambda: not outside(app), timeout=5, what="the window to fit the page")
            except Exception:
                problems += [f"{page}: {p}" for p in outside(app)]
            app.screenshot(f"scale-{scale}-page-{index + 1}-{page}")
        rc = app.close()
        if rc != 0:
            fail(f"exit code {rc}")
    finally:
        app.kill()
        shutil.rmtree(folder, ignore_errors=True)
    if problems:
        fail("outside the window at scale " + scale + ":\n" + "\n".join(problems))


if __name__ == "__main__":
    sys.exit(run(test))
