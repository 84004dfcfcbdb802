"""End-to-end: the rig window with the keyboard alone, as a screen reader meets it.
kobli-setup --rig PLAN opens the sample plan. Tab visits every enabled control once, in
reading order, each named as its visible label says, and leaves none (the property grid
kept the keyboard before); the filter narrows the list as typed and says how far; a name typed into the grid is saved with Ctrl+S; an edit
left unsaved is not lost on Escape: the window asks, Cancel keeps it, and Ctrl+Z takes
it back. Ctrl+Y and Ctrl+Z pressed in the grid keep the keyboard there: Tab, typing and
the arrows still act on its rows.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from kobli_e2e import (E2EFailure, KobliApp, fail, find_window, focus_window, question_within, run, text_of,
                       wait_until, walk)

import pyatspi
from gi.repository import GLib

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "docs", "rig",
                      "sample-rig.csv")
TITLE = "Rig plan sample-rig.csv"
# Tab from the filter: each enabled control once, then round again. Undo, Redo and
# Save plan are disabled while nothing is edited.
TAB_ORDER = [("text", "Filter"), ("panel", "Rows of the plan"), ("panel", "Settings of the selected rows"),
             ("push button", "Check rig on network"), ("text", "Filter")]


# The last focus event of each program: a control whose window the toolkit re-creates
# (the grid's editor) may be missing from the tree for a moment although it has the
# keyboard. The bus is shared with other tests: events are kept by process.
_last_focus = {}


def _on_focus(event):
    if event.detail1 == 1:
        try:
            _last_focus[event.source.get_process_id()] = event.source
        except Exception:
            pass  # gone already


pyatspi.Registry.registerEventListener(_on_focus, "object:state-changed:focused")


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "40", *keys], check=True)


def type_over(text):
    """Replaces what the focused field holds with TEXT, typed, and presses Return."""
    key("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)
    key("Return")


def focused_node(window):
    """The control in `window` that has the keyboard, else None."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)
    for node in walk(window):
        try:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
        except Exception:
            continue
    last = _last_focus.get(window.get_process_id())
    try:
        if last is not None and last.getState().contains(pyatspi.STATE_FOCUSED):
            return last
    except Exception:
        pass
    return None


def focused(window):
    """(role, name) of the control in `window` that has the keyboard, else None."""
    node = focused_node(window)
    try:
        return (node.getRoleName(), node.name) if node is not None else None
    except Exception:
        return None


def name_editor(window, text, when):
    """Tab from the grid must reach the name's editor showing `text`."""
    key("Tab")
    try:
        wait_until(lambda: focused(window) == ("text", "Name") and text_of(focused_node(window)) == text,
                   timeout=5, what=f"the name's editor {when}")
    except Exception:
        node = focused_node(window)
        fail(f"{when}, Tab reached {focused(window)} showing {text_of(node) if node is not None else None!r}"
             f", not the name's editor showing {text!r}")


def labels(window):
    return [n.name for n in walk(window) if n.getRoleName() == "label"]


def test():
    folder = tempfile.mkdtemp(prefix="kobli-e2e-rigkeys-")
    plan = os.path.join(folder, "sample-rig.csv")
    shutil.copyfile(SAMPLE, plan)
    with open(plan, "rb") as f:
        original = f.read()
    app = KobliApp(["--simulate=" + os.path.join(folder, "node.bin"), "--rig", plan], log_name="e2e-rig-keyboard")
    try:
        app.start()
        window = find_window(app, TITLE)
        focus_window(TITLE)
        wait_until(lambda: focused(window) == TAB_ORDER[0], what="the keyboard in the filter")
        for want in TAB_ORDER[1:]:
            key("Tab")
            try:
                wait_until(lambda: focused(window) == want, timeout=5, what=f"Tab to {want}")
            except Exception:
                fail(f"Tab reached {focused(window)}, expected {want}")
        for want in reversed(TAB_ORDER[:-1]):
            key("shift+Tab")
            try:
                wait_until(lambda: focused(window) == want, timeout=5, what=f"Shift+Tab to {want}")
            except Exception:
                fail(f"Shift+Tab reached {focused(window)}, expected {want}")
        # The filter as typed narrows the list, and says how far: the rows whose port 1
        # universe is below 4 (FOH 1 and Truss 1); emptied, every row again, the first
        # still selected.
        wait_until(lambda: focused(window) == TAB_ORDER[0], what="the filter again")
        subprocess.run(["xdotool", "type", "--delay", "30", "port1.universe<4"], check=True)
        try:
            wait_until(lambda: "The filter shows 2 of 5 rows." in " ".join(labels(window)).replace("\n", " "),
                       timeout=10, what="the filter's count in the status line")
        except Exception:
            fail(f"after typing the filter, the window's texts: {labels(window)}")
        key("ctrl+a", "BackSpace")
        wait_until(lambda: "The filter shows 5 of 5 rows." in " ".join(labels(window)).replace("\n", " "),
                   timeout=10, what="every row again")

        # Back in the filter; Tab to the list, whose first row is selected, and on into
        # the grid, where Down picks its rows one after another and Tab goes into a
        # row's editor: the one showing the row's name.
        wait_until(lambda: focused(window) == TAB_ORDER[0], what="the filter again")
        key("Tab", "Tab")
        wait_until(lambda: focused(window) == TAB_ORDER[2], what="the grid")
        editor = None
        tried = []
        for _ in range(12):
            key("Down", "Tab")
            # Tab leaves the grid for the row's editor or the next control; the bus tells
            # of the new focus a moment later (later still on a slow run).
            try:
                wait_until(lambda: focused_node(window) is not None and focused(window) != TAB_ORDER[2], timeout=3,
                           what="Tab out of the grid's row")
            except E2EFailure:
                pass
            node = focused_node(window)
            tried.append((focused(window), text_of(node) if node is not None else None))
            if node is not None and node.getRoleName() == "text" and text_of(node) == "FOH 1":
                editor = node
                break
            key("shift+Tab")
            wait_until(lambda: focused(window) == TAB_ORDER[2], timeout=5, what="back in the grid")
        if editor is None:
            fail(f"no row of the grid offered the name 'FOH 1' for editing from the keyboard: {tried}")
        # A screen reader announces the editor by its setting's label, not as a bare field.
        if editor.name != "Name":
            fail(f"the name's editor is announced as '{editor.name}'")
        def save_with_name(name, after, when):
            """Ctrl+S once AFTER holds; the plan file must then hold NAME instead of 'FOH 1'."""
            wait_until(after, what=f"the name typed {when}")
            key("ctrl+s")
            wait_until(lambda: window.name == TITLE, what=f"Ctrl+S to save the name typed {when}")
            with open(plan, "rb") as f:
                saved = f.read()
            if saved != original.replace(b"FOH 1,", name.encode() + b",", 1):
                fail(f"the plan after typing {when} and Ctrl+S:\n{saved.decode()}")
            return saved

        type_over("Desk 1")
        unsaved = TITLE + " (not saved)"
        saved = save_with_name("Desk 1", lambda: window.name == unsaved, "first")

        # Another edit left unsaved (the row's editor is a Tab away once the grid has
        # taken the value): Escape asks instead of dropping it, and the question's Cancel
        # (Escape again) keeps the window and the edit; Ctrl+Z then takes it back.
        wait_until(lambda: focused(window) == TAB_ORDER[2], what="the grid after saving")
        key("Tab")
        wait_until(lambda: focused(window) is not None and focused(window)[0] == "text", what="the row's editor")
        type_over("Desk 2")
        wait_until(lambda: window.name == unsaved, what="the second edit")
        # Out of the editor, where Escape would only cancel the typing.
        key("shift+Tab")
        wait_until(lambda: focused(window) == TAB_ORDER[1], what="Shift+Tab out of the grid to the list")
        key("Escape")
        question, buttons = question_within(app, "The plan has edits that are not saved. Save them before closing?",
                                            15, "the question about unsaved edits")
        for name in ("Save", "Discard", "Cancel"):
            if name not in buttons:
                fail(f"the question's buttons are {sorted(buttons)}, without {name}")
        focus_window("Rig plan$")
        key("Escape")
        wait_until(lambda: not question.getState().contains(pyatspi.STATE_SHOWING), what="the question to close")
        if window.name != unsaved:
            fail(f"after Cancel the window is '{window.name}'")
        with open(plan, "rb") as f:
            if f.read() != saved:
                fail("the question's Cancel changed the plan file")
        focus_window(TITLE)
        key("ctrl+z")
        wait_until(lambda: window.name == TITLE, what="Ctrl+Z to take the edit back")

        # Undo and Redo pressed in the grid leave the keyboard there: the grid takes the
        # values back in place, and Tab, typing and the arrows still act on its rows.
        wait_until(lambda: focused(window) == TAB_ORDER[1], what="the list after Ctrl+Z")
        key("Tab")
        try:
            wait_until(lambda: focused(window) == TAB_ORDER[2], timeout=5, what="Tab from the list into the grid")
        except Exception:
            fail(f"Tab from the list after Ctrl+Z reached {focused(window)}")
        key("ctrl+y")
        wait_until(lambda: window.name == unsaved, what="Ctrl+Y in the grid to redo the edit")
        name_editor(window, "Desk 2", "after Ctrl+Y in the grid")
        type_over("Desk 3")
        save_with_name("Desk 3", lambda: focused(window) == TAB_ORDER[2], "in the grid after Ctrl+Y")

        key("ctrl+z")
        wait_until(lambda: window.name == unsaved, what="Ctrl+Z in the grid to undo the typed name")
        # Down picks the next setting: its editor is another one than the name's.
        key("Down", "Tab")
        try:
            wait_until(lambda: focused(window) is not None and focused(window)[0] == "text" and
                       focused(window)[1] != "Name", timeout=5, what="Down and Tab after Ctrl+Z")
        except Exception:
            fail(f"after Ctrl+Z in the grid, Down and Tab reached {focused(window)}")
        key("shift+Tab")
        wait_until(lambda: focused(window) == TAB_ORDER[2], timeout=5, what="Shift+Tab back to the grid")
        key("Up")
        name_editor(window, "Desk 2", "after Ctrl+Z in the grid and Up")
        wait_until(lambda: focused(window) is not None, what="a control of the window with the keyboard")

    finally:
        app.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run(test))
