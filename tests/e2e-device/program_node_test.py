"""End-to-end: the real binary finds a file-backed simulated node, shows it on the Detect
page and programs it with "Program and Exit"; a node that breaks before the press gives
the failure message and the window stays open; plugging and unplugging the node are seen
without any exchange.

Usage: program_node_test.py success|failure|demo|plug
"""
import os
import shutil
import struct
import sys
import tempfile

# The shared driver lives in tests/e2e beside this group.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from kobli_e2e import KobliApp, close_question, expect_exit_ok, expect_node_file, fail, run, text_of, wait_until

FOUND = "I found my Kobli!\nIts name is 'Stage left'"
SERIAL = "Serialnumber: 4660"


def port(mode, mode_repeated, universe, reserved1=0, reserved2=0):
    return struct.pack("<BBHHH", mode, mode_repeated, universe, reserved1, reserved2)


def record(name, ip, mask, reserved, flags, led, mac, serial, port1, port2):
    return (struct.pack("<IIIIH", ip, mask, reserved, flags, led) + name.ljust(18, b"\0") + bytes(mac)
            + struct.pack("<H", serial) + port1 + port2)


MAC = [0x02, 0x4B, 0x4F, 0x12, 0x34, 0x56]

# What the node holds: fields the wizard does not own carry junk that programming must
# clear (reserved words, upper flag bits, the repeated mode byte, the 4-byte tail).
NODE = record(b"Stage left", 0xC0A8000A, 0xFFFFFF00, 0xDEADBEEF, 0xF1, 17, MAC, 4660,
              port(1, 9, 0x0301, 0x5555, 0x6666), port(2, 7, 0x0225)) + b"\x11\x22\x33\x44"

# What programming writes back for the properties read from NODE.
EXPECTED = record(b"Stage left", 0xC0A8000A, 0xFFFFFF00, 0, 0x01, 17, MAC, 4660,
                  port(1, 1, 0x0301), port(2, 2, 0x0225)) + bytes(4)

assert len(NODE) == 64 and len(EXPECTED) == 64


def start(folder, name):
    path = os.path.join(folder, "node.bin")
    with open(path, "wb") as f:
        f.write(NODE)
    app = KobliApp(["--simulate=" + path], log_name=name)
    app.start()
    app.wait_for_label(FOUND, timeout=10)
    app.wait_for_label(SERIAL)
    app.button("Program and Exit")
    return app, path


def test_success():
    folder = tempfile.mkdtemp(prefix="kobli-e2e-")
    app = None
    try:
        app, path = start(folder, "e2e-program-success")
        app.screenshot("e2e-detect-found")
        app.click("Program and Exit")
        # The result is shown before the window closes.
        app.wait_for_label("Programmed and verified.", timeout=5)
        app.screenshot("e2e-programmed")
        expect_exit_ok(app)
        expect_node_file(path, EXPECTED)
        left = sorted(os.listdir(folder))
        if left != ["node.bin"]:
            fail(f"files left beside the node file: {left}")
    finally:
        if app:
            app.kill()
        shutil.rmtree(folder, ignore_errors=True)


def test_failure():
    folder = tempfile.mkdtemp(prefix="kobli-e2e-")
    app = None
    try:
        app, path = start(folder, "e2e-program-failure")
        broken = b"\x00" * 10
        with open(path, "wb") as f:  # the node breaks: still there, but its exchanges fail
            f.write(broken)
        app.click("Program and Exit")

        def message():
            for node in app.find_all("label", root=app.app):
                if "not programmed" in text_of(node):
                    return node
            return None
        wait_until(message, 10, what="the 'not programmed' message")
        app.screenshot("e2e-program-failed", title="Kobli Setup")
        ok = app.find("push button", "OK", root=app.app)
        app.click_node(ok)
        wait_until(lambda: message() is None, 10, what="the message to close")

        if app.proc.poll() is not None:
            fail("the program ended after a failed programming")
        # The broken node cannot be read: the action button turns back to "Exit", and the
        # page says it is there but does not answer.
        app.button("Exit", timeout=5)
        app.wait_for_label("A Kobli is plugged in,\nbut it does not answer.. :(")
        with open(path, "rb") as f:
            if f.read() != broken:
                fail("the broken node's file was changed")
        # "Exit" asks about the settings that did not get through, offering no Program
        # (there is no node to program); "Discard" ends the program without an exchange.
        app.click("Exit")
        _, buttons = close_question(app)
        if "Program" in buttons:
            fail(f"the question offers Program without a node: {sorted(buttons)}")
        app.click_node(buttons["Discard"])
        rc = app.wait_exit()
        if rc != 0:
            fail(f"exit code {rc} after Exit, expected 0")
    finally:
        if app:
            app.kill()
        shutil.rmtree(folder, ignore_errors=True)


def test_demo():
    """--simulate alone: a node with factory settings, found without any file."""
    with KobliApp(["--simulate"], log_name="e2e-demo") as app:
        app.wait_for_label("I found my Kobli!\nIts name is 'My Kobli'")
        app.wait_for_label("Serialnumber: 1")
        app.click("Program and Exit")
        rc = app.wait_exit()
        if rc != 0:
            fail(f"exit code {rc} after programming the demo node, expected 0")


# The page must follow a plug or unplug well before the one-second tick would have
# caught it: with the device watch broken, each change waits for the next tick, up to a
# second later, and eight changes all land this early by chance about once in sixty runs.
SEEN_WITHIN = 0.6


def seen_at_once(app, text):
    wait_until(lambda: text in app.labels(), SEEN_WITHIN,
               what=f"label '{text}' (seen by the device watch, not only at the one-second tick)")


def test_plug():
    """The node file appears, goes and comes back: the Detect page and the action button
    follow each time at once (the device watch, not the tick); nothing is written to the
    node."""
    folder = tempfile.mkdtemp(prefix="kobli-e2e-")
    path = os.path.join(folder, "node.bin")
    app = None
    try:
        app = KobliApp(["--simulate=" + path], log_name="e2e-plug")
        app.start()
        app.wait_for_label("I cannot find my Kobli.. :(")
        app.button("Exit")
        for round_ in range(4):
            # Placed in one step, as a device node appears.
            with open(path + ".new", "wb") as f:
                f.write(NODE)
            os.rename(path + ".new", path)
            seen_at_once(app, FOUND)
            app.wait_for_label(SERIAL)
            app.button("Program and Exit")
            if round_ == 0:
                app.screenshot("e2e-plugged")
            os.remove(path)
            seen_at_once(app, "I cannot find my Kobli.. :(")
            app.button("Exit")
        if os.listdir(folder):
            fail(f"files left behind: {os.listdir(folder)}")
        rc = app.close()
        if rc != 0:
            fail(f"exit code {rc}, expected 0")
    finally:
        if app:
            app.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    which = sys.argv[1] if len(sys.argv) > 1 else "success"
    sys.exit(run({"success": test_success, "failure": test_failure, "demo": test_demo,
                  "plug": test_plug}[which]))
