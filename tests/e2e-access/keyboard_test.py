"""End-to-end: the wizard with the keyboard alone. Against a file-backed simulated
node, walks every page with Alt+N, checks where the focus is on each (the page's
first field, or the way on), the Tab order of a settings page (one stop per control,
none invisible), that F1 opens the page's help and Ctrl+S the save dialog, types a
new name, unticks remote control with the space bar and programs the node with
Enter (the default button on the last page). Checks the node file's bytes.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from kobli_e2e import (KobliApp, TITLE, expect_exit_ok, expect_node_file, fail, focus_window, is_showing, run,
                       text_of, wait_until, walk)

import pyatspi
from gi.repository import GLib

TITLES = ["I found my Kobli!\nIts name is 'Stage left'", "Save my Kobli's configuration?",
          "Load my Kobli's configuration?", "Port 1 Settings", "Port 2 Settings", "IP Settings", "Options",
          "Remote Control"]
# Where the focus is when each page shows: its first field, or the button that goes on.
FIRST_FOCUS = ["Next", "Save to file", "Load from file", "Mode", "Mode", "Mode", "Kobli Name", "Enable Remote"]
# Tab from the first field of a port page: every control in reading order, one stop
# each (a choice is one control, not a text and a drop-down button).
PORT_TAB_ORDER = ["Type", "Sub-Net", "Universe", "Program and Exit", "Help", "Previous", "Next", "Mode"]
MAC = [0x02, 0x4B, 0x4F, 0x0A, 0x0B, 0x0C]


def record(name, flags):
    port = struct.pack("<BBHHH", 2, 2, 0x200, 0, 0)
    return (struct.pack("<IIIIH", 0, 0, 0, flags, 0) + name.ljust(18, b"\0") + bytes(MAC)
            + struct.pack("<H", 4660) + port + port + bytes(4))


NODE = record(b"Stage left", 0x3)
EXPECTED = record(b"Keys node", 0x2)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "30", *keys], check=True)


# GTK reports the focus of a choice as a focus event of its inner button, which the
# accessible tree does not show (the wizard names it after the choice's label):
# remember the last one of each program. The bus is shared with the other end-to-end
# tests that run beside this one, and their focus events arrive here too.
_last_focus = {}


def _on_focus(event):
    if event.type.startswith("focus") or event.detail1 == 1:
        try:
            _last_focus[event.source.get_process_id()] = event.source
        except Exception:
            pass  # gone already


pyatspi.Registry.registerEventListener(_on_focus, "focus:", "object:state-changed:focused")


def focused_name(app):
    """The name of the widget with the keyboard focus; for a choice, its name."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)
    for node in walk(app.frame):
        try:
            if node.getState().contains(pyatspi.STATE_FOCUSED) and is_showing(node):
                return node.name
        except Exception:
            continue
    last = _last_focus.get(app.proc.pid)
    try:
        if last is not None and last.getRoleName() in ("combo box", "toggle button"):
            return last.name
    except Exception:
        pass
    return None


def focused_desc(app):
    for node in walk(app.frame):
        try:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return f"{node.getRoleName()} '{node.name}' in {node.parent.getRoleName()} '{node.parent.name}'"
        except Exception:
            continue
    try:
        last = _last_focus[app.proc.pid]
        return f"nothing in the tree; the program's last focus event: {last.getRoleName()} '{last.name}'"
    except Exception:
        return "nothing"


def expect_focus(app, name, where):
    try:
        wait_until(lambda: focused_name(app) == name, timeout=10, what=f"focus on '{name}'")
    except Exception:
        fail(f"{where}: focus on {focused_desc(app)}, expected '{name}'")


def window_shown(title):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"],
                       capture_output=True, text=True)
    return bool(r.stdout.split())


def test():
    folder = tempfile.mkdtemp(prefix="kobli-e2e-keys-")
    node_path = os.path.join(folder, "node.bin")
    with open(node_path, "wb") as f:
        f.write(NODE)
    app = KobliApp(["--simulate=" + node_path], log_name="e2e-keyboard")
    try:
        app.start()
        app.wait_for_label(TITLES[0], timeout=15)
        app.button("Program and Exit")
        # Without a window manager no window gets the keyboard by itself.
        focus_window(TITLE + "$")
        expect_focus(app, FIRST_FOCUS[0], "Detect page")

        # F1: the help of the page on show, in a dialog that Escape closes.
        key("F1")
        wait_until(lambda: window_shown("Kobli Setup"), what="the help dialog")
        key("Escape")
        wait_until(lambda: not window_shown("Kobli Setup"), what="the help dialog to close")

        for page in range(1, len(TITLES)):
            focus_window(TITLE + "$")
            key("alt+n")
            app.wait_for_label(TITLES[page])
            expect_focus(app, FIRST_FOCUS[page], TITLES[page])
            if page == 1:
                # Ctrl+S: the save dialog, as "Save to file" opens it; Escape cancels.
                key("ctrl+s")
                wait_until(lambda: window_shown("Save my Kobli's configuration"), what="the save dialog")
                key("Escape")
                wait_until(lambda: not window_shown("Save my Kobli's configuration"), what="the save dialog to close")
                focus_window(TITLE + "$")
            if page == 3:
                for name in PORT_TAB_ORDER:
                    key("Tab")
                    expect_focus(app, name, "Tab on the Port 1 page")
            if page == 6:
                key("ctrl+a")
                subprocess.run(["xdotool", "type", "--delay", "20", "Keys node"], check=True)
                name = app.find("text", "Kobli Name")
                wait_until(lambda: text_of(name) == "Keys node", what="the typed name")

        # Alt+P goes back and Alt+N forth again; the focus is on a control all along.
        key("alt+p")
        app.wait_for_label(TITLES[6])
        key("alt+n")
        app.wait_for_label(TITLES[7])
        expect_focus(app, "Enable Remote", "Remote control page")
        app.screenshot("keyboard-focus-remote")  # the focused field's label is lit
        key("space")
        box = app.find("check box", "Enable Remote")
        wait_until(lambda: not box.getState().contains(pyatspi.STATE_CHECKED), what="remote control unticked")
        # Enter: the default button of the last page, "Program and Exit".
        key("Return")
        expect_exit_ok(app)
        expect_node_file(node_path, EXPECTED)
    finally:
        app.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run(test))
