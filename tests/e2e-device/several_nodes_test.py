"""End-to-end: two file-backed simulated nodes (--simulate given twice).

- pick (default): the Detect page lists both by name and serial; the user picks the
  second with the mouse; unplugging and replugging the first keeps the pick; "Program
  and Exit" writes the picked node only. Given a text scale (GDK_DPI_SCALE) instead,
  the same at that scale; the screenshot then is KOBLI_ARTIFACTS/e2e-several-nodes-SCALE.png.
- switch: a name typed while the first node (with a static address) is worked on, then
  the second picked: the wizard asks what to do with the edits; "Carry over" takes the
  name to the second node, which keeps its own dynamic address.

Usage: several_nodes_test.py [pick|switch|SCALE]
"""
import os
import shutil
import struct
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from kobli_e2e import KobliApp, expect_exit_ok, fail, question_within, run, text_of, wait_until


def node(name, serial, ip=0, mask=0):
    """A node's 64 bytes: dynamic address unless given, two output ports on Art-Net universe 0."""
    b = bytearray(64)
    struct.pack_into("<IIIIH", b, 0, ip, mask, 0, 3, 0)
    b[18:18 + len(name)] = name
    b[36:42] = bytes([0x02, 0x4B, 0x4F, 0, serial >> 8, serial & 0xFF])
    struct.pack_into("<H", b, 42, serial)
    for i in range(2):
        struct.pack_into("<BBHHH", b, 44 + 8 * i, 2, 2, 0, 0, 0)
    return bytes(b)


def place(path, data):
    """In one step, as a device node appears."""
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.rename(path + ".new", path)


def found(name):
    return f"I found my Kobli!\nIts name is '{name}'"


def test_pick():
    scale = sys.argv[1] if len(sys.argv) > 1 and sys.argv[1] not in ("pick", "switch") else None
    if scale:
        os.environ["GDK_DPI_SCALE"] = scale
    folder = tempfile.mkdtemp(prefix="kobli-e2e-")
    first, second = os.path.join(folder, "node-a.bin"), os.path.join(folder, "node-b.bin")
    place(first, node(b"Dimmer city", 1041))
    place(second, node(b"FOH rack", 2000))
    app = None
    try:
        app = KobliApp(["--simulate=" + first, "--simulate=" + second], log_name="e2e-several-nodes")
        app.start()
        app.wait_for_label(found("Dimmer city"))
        table = app.find("table", "Pick the Kobli to set up:")

        def cells():
            return [text_of(n) for n in app.find_all("table cell", root=table, showing=False)]
        wait_until(lambda: cells() == ["Dimmer city (serial 1041)", "FOH rack (serial 2000)"], 10,
                   what="both nodes listed with name and serial")

        app.click_node(app.find("table cell", "FOH rack (serial 2000)", root=table))
        app.wait_for_label(found("FOH rack"))
        app.wait_for_label("Serialnumber: 2000")
        app.screenshot("e2e-several-nodes" + (f"-{scale}" if scale else ""))

        # The other node goes and comes back: the pick stays.
        os.remove(first)
        wait_until(lambda: not app.find_all("table", "Pick the Kobli to set up:"), 10,
                   what="the list to go with one node left")
        place(first, node(b"Dimmer city", 1041))
        table = app.find("table", "Pick the Kobli to set up:")
        wait_until(lambda: cells() == ["FOH rack (serial 2000)", "Dimmer city (serial 1041)"], 10,
                   what="the first node listed again, after the other")
        if found("FOH rack") not in app.labels():
            fail(f"the pick did not survive the other node's replug: {app.labels()}")

        untouched = open(first, "rb").read()
        before = os.stat(second).st_ino
        app.click("Program and Exit")
        rc = app.wait_exit()
        if rc != 0:
            fail(f"exit code {rc}, expected 0")
        if os.stat(second).st_ino == before:
            fail("the picked node was not programmed")
        if open(first, "rb").read() != untouched:
            fail("the node not picked was written")
    finally:
        if app:
            app.kill()
        shutil.rmtree(folder, ignore_errors=True)


SWITCH_QUESTION = "Your changes have not been programmed into 'Dimmer city' (serial 1041)."


def switch_question(app):
    """The question asked on picking another node with edits: (dialog, its buttons by name)."""
    return question_within(app, SWITCH_QUESTION, 15, "the question about the edits")


def test_switch():
    folder = tempfile.mkdtemp(prefix="kobli-e2e-")
    first, second = os.path.join(folder, "node-a.bin"), os.path.join(folder, "node-b.bin")
    place(first, node(b"Dimmer city", 1041, ip=0x0A000005, mask=0xFF000000))
    place(second, node(b"FOH rack", 2000))
    app = None
    try:
        app = KobliApp(["--simulate=" + first, "--simulate=" + second], log_name="e2e-switch-nodes")
        app.start()
        app.wait_for_label(found("Dimmer city"))
        for _ in range(6):
            app.press("Next")
        app.wait_for_label("Options")
        app.set_text(app.find("text", "Kobli Name"), "Balcony")
        for _ in range(6):
            app.press("Previous")
        table = app.find("table", "Pick the Kobli to set up:")
        app.click_node(app.find("table cell", "FOH rack (serial 2000)", root=table))
        dialog, buttons = switch_question(app)
        if set(buttons) != {"Carry over", "Discard", "Cancel"}:
            fail(f"the question's buttons are {sorted(buttons)}")
        app.screenshot("e2e-switch-question", title="Kobli Setup")
        app.click_node(buttons["Carry over"])
        app.wait_for_label(found("FOH rack"))
        app.wait_for_label("Your changes to the settings of 'Dimmer city' (serial 1041) will be programmed onto "
                           "'FOH rack' (serial 2000); its other settings stay.")

        untouched = open(first, "rb").read()
        app.click("Program and Exit")
        expect_exit_ok(app)
        written = open(second, "rb").read()
        if written[18:25] != b"Balcony":
            fail(f"the second node holds the name {written[18:36]!r}, expected the edited one")
        if written[0:8] != bytes(8):
            fail(f"the first node's static address was carried over: {written[0:8].hex(' ')}")
        if struct.unpack_from("<H", written, 42)[0] != 2000:
            fail("the second node's serial changed")
        if open(first, "rb").read() != untouched:
            fail("the node not picked was written")
    finally:
        if app:
            app.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    which = sys.argv[1] if len(sys.argv) > 1 else "pick"
    sys.exit(run(test_switch if which == "switch" else test_pick))
