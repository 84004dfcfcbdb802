"""End-to-end: what "Program and Exit" sends is what the user loaded, and a node that
does not keep it says so.

- loaded: a ".kob" file is loaded with no node plugged in; then the node file appears
  (the node is plugged in); the Detect page says the loaded settings are kept; "Program
  and Exit" writes exactly the file's settings into the node, byte for byte.
- dropped: the node drops the LED address it is sent (its fault knob file); after
  programming the message names the setting, and the window stays open.

- swapped: the node already holds exactly the file's settings when the file is loaded;
  then it is swapped for another node: the loaded settings are still the user's, so
  "Program and Exit" writes the file's settings onto the other node (with its own
  hardware address and serial number), not that node's own.

Usage: kept_settings_test.py loaded|dropped|unconfirmed|swapped
"""
import contextlib
import os
import shutil
import struct
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from kobli_e2e import KobliApp, expect_exit_ok, expect_node_file, fail, load_through_dialog, run, text_of, wait_until

NOT_FOUND = "I cannot find my Kobli.. :("
FOUND = "I found my Kobli!\nIts name is 'Stage left'"
KEPT = "The settings you loaded or edited are kept and will be programmed."


def port(mode, universe):
    return struct.pack("<BBHHH", mode, mode, universe, 0, 0)


def record(name, ip, mask, flags, led, mac, serial, port1, port2):
    return (struct.pack("<IIIIH", ip, mask, 0, flags, led) + name.ljust(18, b"\0") + bytes(mac)
            + struct.pack("<H", serial) + port1 + port2 + bytes(4))


MAC = [0x02, 0x4B, 0x4F, 0x12, 0x34, 0x56]
NODE = record(b"Stage left", 0xC0A8000A, 0xFFFFFF00, 0x3, 17, MAC, 4660, port(2, 0x0200), port(2, 0x0200))

KOB = """<?xml version="1.0" encoding="UTF-8"?>
<KobliConfig version="1.0">
  <Kobli>
    <Generic Name="From file" IP_Address="10.0.0.5" Subnet_Mask="255.0.0.0" DHCP_Server_Enabled="False" Remote_Enabled="True" LED_Address="37"/>
    <Port_1 Mode="True" Universe_ID="7" Universe_Type="1"/>
    <Port_2 Mode="False" Universe_ID="35" Universe_Type="0"/>
  </Kobli>
</KobliConfig>
"""
# The file's settings with the node's own hardware address and serial number.
EXPECTED = record(b"From file", 0x0A000005, 0xFF000000, 0x1, 37, MAC, 4660, port(1, 0x0307), port(2, 0x0223))
assert len(NODE) == 64 and len(EXPECTED) == 64


def go_to_load_page(app):
    for title in ("Save my Kobli's configuration?", "Load my Kobli's configuration?"):
        app.press("Next")
        app.wait_for_label(title)


def message(app, part):
    for node in app.find_all("label", root=app.app):
        if part in text_of(node):
            return text_of(node)
    return None


@contextlib.contextmanager
def scenario(log_name, node=None, fault=None):
    """A folder holding the ".kob" file (and the node file and its fault knobs when
    given) and the program started against that node; yields (app, node path, file path)."""
    folder = tempfile.mkdtemp(prefix="kobli-e2e-")
    app = None
    try:
        node_path = os.path.join(folder, "node.bin")
        kob_path = os.path.join(folder, "show.kob")
        with open(kob_path, "w") as f:
            f.write(KOB)
        if node is not None:
            with open(node_path, "wb") as f:
                f.write(node)
        if fault is not None:
            with open(node_path + ".fault", "w") as f:
                f.write(fault)
        app = KobliApp(["--simulate=" + node_path], log_name=log_name)
        app.start()
        yield app, node_path, kob_path
    finally:
        if app:
            app.kill()
        shutil.rmtree(folder, ignore_errors=True)


def test_loaded():
    with scenario("e2e-kept-loaded") as (app, node_path, kob_path):
        app.wait_for_label(NOT_FOUND)
        go_to_load_page(app)
        load_through_dialog(app, kob_path)

        # The node is plugged in only now; its first read must not replace the file's settings.
        with open(node_path, "wb") as f:
            f.write(NODE)
        app.button("Program and Exit", timeout=10)
        app.press("Previous")
        app.press("Previous")
        app.wait_for_label(FOUND)
        app.wait_for_label(KEPT)
        app.button("Use the Kobli's settings")
        app.screenshot("e2e-kept-settings")

        app.click("Program and Exit")
        expect_exit_ok(app)
        expect_node_file(node_path, EXPECTED, "expected the file's settings")


def test_dropped():
    with scenario("e2e-kept-dropped", node=NODE, fault="drop led\n") as (app, node_path, kob_path):
        app.wait_for_label(FOUND)
        go_to_load_page(app)
        load_through_dialog(app, kob_path)

        app.click("Program and Exit")
        text = wait_until(lambda: message(app, "did not keep"), 10, what="the 'did not keep' message")
        if "LED Address on the Options page" not in text:
            fail(f"the message does not name the LED address:\n{text}")
        if "written to the Kobli" not in text or "not programmed" in text:
            fail(f"the message does not say that the other settings were written:\n{text}")
        app.screenshot("e2e-not-kept", title="Kobli Setup")
        app.click_node(app.find("push button", "OK", root=app.app))
        wait_until(lambda: message(app, "did not keep") is None, 10, what="the message to close")
        if app.proc.poll() is not None:
            fail("the program ended although the node did not keep the settings")
        with open(node_path, "rb") as f:
            held = f.read()
        if struct.unpack_from("<H", held, 16)[0] != 17:
            fail("the node was expected to keep its own LED address 17 (the fault knob)")
        if held[18:27] != b"From file":
            fail("the node was expected to hold the other settings sent")
        # Still connected: the action button still offers to program.
        app.button("Program and Exit")
        # The Detect page names the node as it now is and says what happened.
        app.press("Previous")
        app.press("Previous")
        app.wait_for_label("I found my Kobli!\nIts name is 'From file'")
        # (The page wraps the long line to its width.)
        wait_until(lambda: any(" ".join(l.split()).startswith("Written, but the Kobli did not keep: LED Address")
                               for l in app.labels()), 10, what="the result line on the Detect page")
        app.screenshot("e2e-not-kept-detect")


def test_swapped():
    holding_the_file = record(b"From file", 0x0A000005, 0xFF000000, 0x1, 37, MAC, 4660, port(1, 0x0307),
                              port(2, 0x0223))
    other_mac = [0x02, 0x4B, 0x4F, 0x00, 0x07, 0xD0]
    other = record(b"FOH rack", 0xC0A8000B, 0xFFFFFF00, 0x3, 5, other_mac, 2000, port(2, 0x0201), port(2, 0x0202))
    with scenario("e2e-kept-swapped", node=holding_the_file) as (app, node_path, kob_path):
        app.wait_for_label("I found my Kobli!\nIts name is 'From file'")
        go_to_load_page(app)
        load_through_dialog(app, kob_path)
        app.press("Previous")
        app.press("Previous")

        os.remove(node_path)
        app.wait_for_label(NOT_FOUND)
        with open(node_path + ".new", "wb") as f:
            f.write(other)
        os.rename(node_path + ".new", node_path)
        app.wait_for_label("I found my Kobli!\nIts name is 'FOH rack'")
        app.wait_for_label(KEPT)

        app.click("Program and Exit")
        expect_exit_ok(app)
        expect_node_file(node_path, record(b"From file", 0x0A000005, 0xFF000000, 0x1, 37, other_mac, 2000,
                                           port(1, 0x0307), port(2, 0x0223)),
                         "expected the file's settings on the other node")


def test_unconfirmed():
    with scenario("e2e-kept-unconfirmed", node=NODE, fault="fail-readback\n") as (app, node_path, kob_path):
        app.wait_for_label(FOUND)
        go_to_load_page(app)
        load_through_dialog(app, kob_path)
        app.click("Program and Exit")
        text = wait_until(lambda: message(app, "not confirmed"), 10, what="the 'not confirmed' message")
        if "not programmed" in text or "unplugging and replugging" not in text:
            fail(f"the message does not say the settings were written but not confirmed:\n{text}")
        app.click_node(app.find("push button", "OK", root=app.app))
        wait_until(lambda: message(app, "not confirmed") is None, 10, what="the message to close")
        if app.proc.poll() is not None:
            fail("the program ended although the settings were not confirmed")
        with open(node_path, "rb") as f:
            if f.read()[18:27] != b"From file":
                fail("the node was expected to hold the settings sent")
        app.press("Previous")
        app.press("Previous")
        # Read again by itself: the node's name as it now is.
        app.wait_for_label("I found my Kobli!\nIts name is 'From file'")
        wait_until(lambda: any(" ".join(l.split()).startswith("Written, but not confirmed") for l in app.labels()),
                   10, what="the result line on the Detect page")


if __name__ == "__main__":
    which = sys.argv[1] if len(sys.argv) > 1 else "loaded"
    sys.exit(run({"loaded": test_loaded, "dropped": test_dropped, "unconfirmed": test_unconfirmed,
                  "swapped": test_swapped}[which]))
