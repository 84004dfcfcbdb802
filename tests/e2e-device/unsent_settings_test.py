"""End-to-end: settings the user typed are never lost or sent without a word.

- close: a name typed on the Options page, then the close box: the wizard asks what to
  do with the unsent settings; "Cancel" keeps the window and the name; asked again,
  "Program" writes the name into the node and the program ends.
- unplugged: a name typed, the node unplugged, "Exit": the question offers no Program
  (there is no node); "Discard" ends the program and nothing is written.
- carried: a name typed on one node, that node unplugged and another plugged in: the
  Detect page names both nodes; "Program and Exit" writes the settings onto the second
  node, keeping its own serial number.

- another-program: a name typed in the wizard; meanwhile the command line programs the
  same node's LED address (--set led=99); "Program and Exit" then keeps both: the wizard
  sends the user's changes on top of what the node holds at that moment.

- conflict: as another-program, but the command line renames the node too: "Program and
  Exit" asks about the name both changed; "Program mine" writes the wizard's name and
  keeps the command line's LED address.

Usage: unsent_settings_test.py close|unplugged|carried|another-program|conflict
"""
import contextlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from kobli_e2e import (TIME_SCALE, KobliApp, close_box_question, close_question, expect_exit_ok, fail,
                       question_within, run, text_of, wait_until, walk, window_closed)

NOT_FOUND = "I cannot find my Kobli.. :("


def port(mode, universe):
    return struct.pack("<BBHHH", mode, mode, universe, 0, 0)


def record(name, serial):
    mac = [0x02, 0x4B, 0x4F, 0x12, 0x34, serial & 0xFF]
    return (struct.pack("<IIIIH", 0xC0A8000A, 0xFFFFFF00, 0, 0x3, 17) + name.ljust(18, b"\0") + bytes(mac)
            + struct.pack("<H", serial) + port(2, 0x0200) + port(2, 0x0201) + bytes(4))


def name_in(path):
    with open(path, "rb") as f:
        return f.read()[18:36].rstrip(b"\0")


def led_in(path):
    with open(path, "rb") as f:
        return struct.unpack_from("<H", f.read(), 16)[0]


def serial_in(path):
    with open(path, "rb") as f:
        return struct.unpack_from("<H", f.read(), 42)[0]


@contextlib.contextmanager
def wizard(log_name, node):
    folder = tempfile.mkdtemp(prefix="kobli-e2e-")
    app = None
    try:
        path = os.path.join(folder, "node.bin")
        with open(path, "wb") as f:
            f.write(node)
        app = KobliApp(["--simulate=" + path], log_name=log_name)
        app.start()
        yield app, path
    finally:
        if app:
            app.kill()
        shutil.rmtree(folder, ignore_errors=True)


def type_name(app, name):
    """Types a name into the Options page's name field and comes back to the Detect page."""
    for _ in range(6):
        app.press("Next")
    app.wait_for_label("Options")
    field = app.find("text", "Kobli Name")
    app.set_text(field, name)
    for _ in range(6):
        app.press("Previous")


def replace_node(path, content):
    with open(path + ".new", "wb") as f:
        f.write(content)
    os.rename(path + ".new", path)


def test_close():
    with wizard("e2e-unsent-close", record(b"Stage left", 4660)) as (app, path):
        app.wait_for_label("I found my Kobli!\nIts name is 'Stage left'")
        type_name(app, "Edited")
        dialog, buttons = close_box_question(app)
        if set(buttons) != {"Program", "Save to file...", "Discard", "Cancel"}:
            fail(f"the question's buttons are {sorted(buttons)}")
        app.screenshot("e2e-close-question", title="Kobli Setup")
        app.click_node(buttons["Cancel"])
        wait_until(lambda: window_closed(app, dialog), 10, what="the question to close")
        if app.proc.poll() is not None:
            fail("the program ended although the user chose Cancel")
        if name_in(path) != b"Stage left":
            fail("Cancel wrote to the node")

        dialog, buttons = close_box_question(app)
        app.click_node(buttons["Program"])
        rc = app.wait_exit()
        if rc != 0:
            fail(f"exit code {rc}, expected 0")
        if name_in(path) != b"Edited":
            fail(f"the node holds {name_in(path)!r}, expected the typed name")


def test_unplugged():
    with wizard("e2e-unsent-unplugged", record(b"Stage left", 4660)) as (app, path):
        app.wait_for_label("I found my Kobli!\nIts name is 'Stage left'")
        type_name(app, "Edited")
        os.remove(path)
        app.wait_for_label(NOT_FOUND)
        app.click("Exit")
        dialog, buttons = close_question(app)
        if set(buttons) != {"Save to file...", "Discard", "Cancel"}:
            fail(f"without a node the question's buttons are {sorted(buttons)}")
        app.click_node(buttons["Discard"])
        rc = app.wait_exit()
        if rc != 0:
            fail(f"exit code {rc}, expected 0")
        if os.path.exists(path):
            fail("a node file appeared")


def test_carried():
    with wizard("e2e-unsent-carried", record(b"Stage left", 4660)) as (app, path):
        app.wait_for_label("I found my Kobli!\nIts name is 'Stage left'")
        type_name(app, "Dimmer city")
        os.remove(path)
        app.wait_for_label(NOT_FOUND)
        replace_node(path, record(b"FOH rack", 2000))
        app.wait_for_label("I found my Kobli!\nIts name is 'FOH rack'")
        app.wait_for_label("Your changes to the settings of 'Stage left' (serial 4660) will be programmed onto "
                           "'FOH rack' (serial 2000); its other settings stay.")
        app.button("Use the Kobli's settings")
        app.screenshot("e2e-settings-carried")
        app.click("Program and Exit")
        rc = app.wait_exit()
        if rc != 0:
            fail(f"exit code {rc}, expected 0")
        if name_in(path) != b"Dimmer city" or serial_in(path) != 2000:
            fail(f"the second node holds {name_in(path)!r}, serial {serial_in(path)}")


def test_another_program():
    with wizard("e2e-unsent-another-program", record(b"Stage left", 4660)) as (app, path):
        app.wait_for_label("I found my Kobli!\nIts name is 'Stage left'")
        type_name(app, "Edited")
        cli = subprocess.run([app.binary, "--simulate=" + path, "--set", "led=99"], capture_output=True, text=True,
                             timeout=30 * TIME_SCALE)
        if cli.returncode != 0 or led_in(path) != 99:
            fail(f"the command line did not program the LED address (exit {cli.returncode}):\n{cli.stderr}")
        app.click("Program and Exit")
        expect_exit_ok(app)
        if name_in(path) != b"Edited" or led_in(path) != 99:
            fail(f"the node holds the name {name_in(path)!r} and LED address {led_in(path)}; "
                 "expected the wizard's name and the command line's LED address 99")
        if serial_in(path) != 4660:
            fail(f"the node's serial became {serial_in(path)}")


CONFLICT_QUESTION = "Another program has changed these settings on the Kobli since the wizard read it"


def conflict_question(app):
    return question_within(app, CONFLICT_QUESTION, 15, "the question about the settings both changed")


def test_conflict():
    with wizard("e2e-unsent-conflict", record(b"Stage left", 4660)) as (app, path):
        app.wait_for_label("I found my Kobli!\nIts name is 'Stage left'")
        type_name(app, "Edited")
        cli = subprocess.run([app.binary, "--simulate=" + path, "--set", "name=Other", "--set", "led=99"],
                             capture_output=True, text=True, timeout=30 * TIME_SCALE)
        if cli.returncode != 0 or name_in(path) != b"Other":
            fail(f"the command line did not program the node (exit {cli.returncode}):\n{cli.stderr}")
        app.click("Program and Exit")
        dialog, buttons = conflict_question(app)
        if set(buttons) != {"Program mine", "Keep the Kobli's", "Cancel"}:
            fail(f"the question's buttons are {sorted(buttons)}")
        if not any("Kobli Name on the Options page" in text_of(n) for n in walk(dialog)):
            fail("the question does not name the setting both changed")
        app.screenshot("e2e-conflict-question", title="Kobli Setup")
        app.click_node(buttons["Program mine"])
        expect_exit_ok(app)
        if name_in(path) != b"Edited" or led_in(path) != 99:
            fail(f"the node holds the name {name_in(path)!r} and LED address {led_in(path)}; "
                 "expected the wizard's name and the command line's LED address 99")


if __name__ == "__main__":
    which = sys.argv[1] if len(sys.argv) > 1 else "close"
    sys.exit(run({"close": test_close, "unplugged": test_unplugged, "carried": test_carried,
                  "another-program": test_another_program, "conflict": test_conflict}[which]))
