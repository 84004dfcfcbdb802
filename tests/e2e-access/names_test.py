"""End-to-end: what a screen reader hears. Walks every page of the real binary and
checks, through the accessibility bus, that each field and button is named by its
visible label, that a field is labelled by that label (never by the page title before
it), that a choice is one control (no text of its own), and that the check box
carries its own label (so a click on it toggles the box).
"""
import sys

from kobli_e2e import E2EFailure, KobliApp, fail, run, text_of, wait_until, walk

import pyatspi

TITLES = ["I cannot find my Kobli.. :(", "Save my Kobli's configuration?", "Load my Kobli's configuration?",
          "Port 1 Settings", "Port 2 Settings", "IP Settings", "Options", "Remote Control"]

# page, role, the names of the showing widgets of that role (in any order: the bus
# lists them in the order they were built).
EXPECTED = [
    (0, "push button", ["Check on network", "Open rig plan...", "Exit", "Help", "Previous", "Next"]),
    (1, "push button", ["Save to file", "Exit", "Help", "Previous", "Next"]),
    (2, "push button", ["Load from file", "Exit", "Help", "Previous", "Next"]),
    (3, "combo box", ["Mode", "Type"]),
    (3, "spin button", ["Sub-Net", "Universe"]),
    (4, "combo box", ["Mode", "Type"]),
    (4, "spin button", ["Sub-Net", "Universe"]),
    (5, "combo box", ["Mode"]),
    (5, "text", ["IP Address", "Subnet Mask"]),
    (5, "check box", ["DHCP server"]),
    (5, "push button", ["Set to Default", "Exit", "Help", "Previous", "Next"]),
    (6, "text", ["Kobli Name"]),
    (6, "combo box", ["LED Mode"]),
    (6, "spin button", ["LED Address"]),
    (7, "check box", ["Enable Remote"]),
]


def names(app, role):
    """Names of the showing widgets of that role, without the combo boxes' own entries
    (each is named like its combo box; test_pages checks the entries)."""
    found = []
    for node in app.find_all(role):
        try:
            if role == "text" and node.parent.getRoleName() == "combo box":
                continue
        except Exception:
            continue
        found.append(node.name)
    return found


def labelled_by(node):
    """The names of what the bus says labels the node."""
    found = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            found += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return found


def test():
    app = KobliApp(["--simulate=/nonexistent/node.bin"], log_name="e2e-names")
    problems = []
    try:
        app.start()
        page = 0
        app.wait_for_label(TITLES[0])
        for index, role, expected in EXPECTED:
            while page < index:
                app.press("Next")
                page += 1
                app.wait_for_label(TITLES[page])
            # The title changes first; the bus learns of the new page's widgets showing (and
            # of the old page's hidden) a little later.
            try:
                wait_until(lambda: sorted(names(app, role)) == sorted(expected), 5, what=f"the {role} names of page {index}")
            except E2EFailure:
                problems.append(f"page {index}, {role}: {names(app, role)}, expected {expected}")
            for node in app.find_all(role):
                labels = labelled_by(node)
                if labels and labels != [node.name]:
                    problems.append(f"page {index}, {role} '{node.name}' is labelled by {labels}")
                if role == "combo box" and any(n.getRoleName() == "text" for n in walk(node)):
                    problems.append(f"page {index}: the choice '{node.name}' has a text of its own (two tab stops)")
        # The check box toggles through its own (labelled) action.
        box = app.find("check box", "Enable Remote")
        before = box.getState().contains(pyatspi.STATE_CHECKED)
        box.queryAction().doAction(0)
        wait_until(lambda: box.getState().contains(pyatspi.STATE_CHECKED) != before, what="the check box to toggle")
        # Back as it was, so that closing has no unsent setting to ask about.
        box.queryAction().doAction(0)
        wait_until(lambda: box.getState().contains(pyatspi.STATE_CHECKED) == before, what="the check box to toggle back")
        if app.close() != 0:
            fail("kobli-setup did not exit cleanly")
    finally:
        app.kill()
    if problems:
        fail("accessible names:\n" + "\n".join(problems))


if __name__ == "__main__":
    sys.exit(run(test))
