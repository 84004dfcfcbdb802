"""End-to-end: walk all eight pages of the real binary against a file-backed simulated
node; set port 1 to Input on sACN universe 7, a static IP 10.0.0.5/255.0.0.0 and a new
name; save the configuration through the real save dialog, change the name, load the
file back through the real open dialog, and program the node with "Program and Exit".
Checks the ".kob" file's attributes, the trace lines and the node file's bytes, and
saves a screenshot of every page (KOBLI_ARTIFACTS/page-N-NAME.png). With an argument
SCALE the program runs at that text scale (GDK_DPI_SCALE) and the screenshots are
KOBLI_ARTIFACTS/page-PERCENT-N-NAME.png.
"""
import os
import shutil
import struct
import sys
import tempfile
import xml.etree.ElementTree as ET

# The shared driver lives in tests/e2e, beside this group.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
from kobli_e2e import (KobliApp, expect_node_file, fail, find_window, is_showing, load_through_dialog, run,
                       text_of, wait_until, walk)

PAGES = ["detect", "save", "load", "port1", "port2", "ip", "options", "remote"]
TITLES = ["I found my Kobli!\nIts name is 'Stage left'", "Save my Kobli's configuration?",
          "Load my Kobli's configuration?", "Port 1 Settings", "Port 2 Settings", "IP Settings",
          "Options", "Remote Control"]
MAC = [0x02, 0x4B, 0x4F, 0x0A, 0x0B, 0x0C]
FLAGS_REMOTE_DHCP = 0x3


def port(mode, universe):
    return struct.pack("<BBHHH", mode, mode, universe, 0, 0)


def record(name, ip, mask, flags, led, port1, port2):
    return (struct.pack("<IIIIH", ip, mask, 0, flags, led) + name.ljust(18, b"\0") + bytes(MAC)
            + struct.pack("<H", 4660) + port1 + port2 + bytes(4))


OUTPUT, INPUT = 2, 1
ARTNET, SACN = 0x200, 0x300
NODE = record(b"Stage left", 0, 0, FLAGS_REMOTE_DHCP, 0, port(OUTPUT, ARTNET), port(OUTPUT, ARTNET | 0x12))
EXPECTED = record(b"E2E Node", 0x0A000005, 0xFF000000, FLAGS_REMOTE_DHCP, 0, port(INPUT, SACN + 7),
                  port(OUTPUT, ARTNET | 0x12))
assert len(NODE) == 64 and len(EXPECTED) == 64


class Wizard:
    def __init__(self, app):
        self.app = app
        self.page = 0

    def go(self, index):
        while self.page < index:
            self.app.press("Next")
            self.page += 1
            self.app.wait_for_label(TITLES[self.page])
        while self.page > index:
            self.app.press("Previous")
            self.page -= 1
            self.app.wait_for_label(TITLES[self.page])

    def fields(self):
        """The showing text fields of the page, without the combo boxes' own entries."""
        found = []
        for node in walk(self.app.frame):
            try:
                if node.getRoleName() == "text" and is_showing(node) \
                        and node.parent.getRoleName() != "combo box":
                    found.append(node)
            except Exception:
                continue
        return found

    def spins(self):
        return self.app.find_all("spin button")

    def choose(self, label, item, index):
        """Picks item `index` of the choice named `label` (its field label)."""
        combo = self.app.find("combo box", label)
        combo.querySelection().selectChild(index)

        def shows_item():
            chosen = combo.querySelection()
            return chosen.nSelectedChildren == 1 and chosen.getSelectedChild(0).name == item
        wait_until(shows_item, what=f"the choice '{item}'")

    def type_into(self, node, text):
        node.queryEditableText().setTextContents(text)
        wait_until(lambda: text_of(node) == text, what=f"field text '{text}'")


def save_through_dialog(app, path):
    app.click("Save to file")
    dialog = find_window(app, "Save my Kobli's configuration")
    name = app.find("text", None, root=dialog)
    app.set_text(name, path)
    wait_until(lambda: text_of(name) == path, what="the file name in the save dialog")
    app.click_node(app.find("push button", "Save", root=dialog))
    wait_until(lambda: os.path.exists(path), what=f"the saved file {path}")
    wait_until(lambda: not app.find_all("push button", "Save", root=dialog), what="the save dialog to close")
    app.wait_for_label(f"Saved to {path}")


def check_kob(path):
    root = ET.parse(path).getroot()
    if root.tag != "KobliConfig" or root.attrib != {"version": "1.0"}:
        fail(f"root {root.tag} {root.attrib}")
    devices = list(root)
    if [d.tag for d in devices] != ["Kobli"]:
        fail(f"children of the root: {[d.tag for d in devices]}")
    got = {(e.tag, k): v for e in devices[0] for k, v in e.attrib.items()}
    want = {
        ("Generic", "Name"): "E2E Node", ("Generic", "IP_Address"): "10.0.0.5",
        ("Generic", "Subnet_Mask"): "255.0.0.0", ("Generic", "DHCP_Server_Enabled"): "True",
        ("Generic", "Remote_Enabled"): "True", ("Generic", "LED_Address"): "0",
        ("Port_1", "Mode"): "True", ("Port_1", "Universe_ID"): "7", ("Port_1", "Universe_Type"): "1",
        ("Port_2", "Mode"): "False", ("Port_2", "Universe_ID"): "18", ("Port_2", "Universe_Type"): "0",
    }
    if got != want:
        fail(f"attributes of the saved file:\n{sorted(got.items())}\nexpected:\n{sorted(want.items())}")


def test():
    shot_prefix = "page-"
    if len(sys.argv) > 1:
        os.environ["GDK_DPI_SCALE"] = sys.argv[1]
        shot_prefix = f"page-{round(float(sys.argv[1]) * 100)}-"
    folder = tempfile.mkdtemp(prefix="kobli-e2e-pages-")
    node_path = os.path.join(folder, "node.bin")
    kob_path = os.path.join(folder, "saved", "Stage.kob")
    os.makedirs(os.path.dirname(kob_path))
    with open(node_path, "wb") as f:
        f.write(NODE)
    # A log of its own per scale: the runs at each scale go side by side, and a shared
    # log would be truncated by the other run, losing the trace lines.
    app = KobliApp(["--simulate=" + node_path], log_name="e2e-" + shot_prefix.rstrip("-"))
    try:
        app.start()
        wizard = Wizard(app)
        app.wait_for_label(TITLES[0], timeout=15)
        app.button("Program and Exit")

        # Port 1: Input, sACN, universe 7.
        wizard.go(3)
        app.wait_for_label("Output Art-Net Port-Address 0 (Net 0, Sub-Net 0, Universe 0)")
        wizard.choose("Mode", "Input", 1)
        wizard.choose("Type", "sACN", 1)
        # The ID stays as it was (0, no sACN universe) and is marked with its reason.
        app.wait_for_label("Input sACN Universe 0")
        wait_until(lambda: any(l.startswith("Not programmable: 0 is not a sACN universe") for l in app.labels()),
                   what="the reason under the ID field")
        wizard.type_into(wizard.spins()[0], "7")
        app.wait_for_label("Input sACN Universe 7")
        wizard.go(4)
        app.wait_for_label("Output Art-Net Port-Address 18 (Net 0, Sub-Net 1, Universe 2)")

        # IP settings: static 10.0.0.5 / 255.0.0.0.
        wizard.go(5)
        wizard.choose("Mode", "Static", 1)
        ip, mask = wizard.fields()
        wizard.type_into(ip, "10.0.0.5")
        wizard.type_into(mask, "255.0.0.0")

        # Options: the new name.
        wizard.go(6)
        name = wizard.fields()[0]
        if text_of(name) != "Stage left":
            fail(f"name field shows '{text_of(name)}'")
        wizard.type_into(name, "E2E Node")

        wizard.go(7)
        app.wait_for_label("Point your browser to: 10.0.0.5")

        # Save, then change the name, then load the file back.
        wizard.go(1)
        save_through_dialog(app, kob_path)
        check_kob(kob_path)
        wizard.go(6)
        wizard.type_into(wizard.fields()[0], "Not saved")
        wizard.go(2)
        load_through_dialog(app, kob_path)
        app.wait_for_label(f"Loaded {kob_path}: the pages show its settings.")

        # Every page once more, with a screenshot of each.
        wizard.go(0)
        for index, page in enumerate(PAGES):
            wizard.go(index)
            if page == "port1":
                app.wait_for_label("Input sACN Universe 7")
            elif page == "ip":
                wait_until(lambda: [text_of(f) for f in wizard.fields()] == ["10.0.0.5", "255.0.0.0"],
                           what="the loaded addresses")
            elif page == "options":
                wait_until(lambda: text_of(wizard.fields()[0]) == "E2E Node", what="the loaded name")
            app.screenshot(f"{shot_prefix}{index + 1}-{page}")

        app.click("Program and Exit")
        rc = app.wait_exit()
        if rc != 0:
            fail(f"exit code {rc}, expected 0")
        expect_node_file(node_path, EXPECTED)
        if sorted(os.listdir(os.path.dirname(kob_path))) != ["Stage.kob"]:
            fail(f"files beside the saved one: {os.listdir(os.path.dirname(kob_path))}")
    finally:
        app.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run(test))
