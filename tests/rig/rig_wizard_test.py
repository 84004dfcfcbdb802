"""End-to-end: kobli-setup --rig PLAN opens the wizard with the plan in its rig window;
three simulated nodes are plugged one after another, each named on the Detect page with
the row it gets and taken with "Program and next"; the plan file afterwards is what the
command line's loop leaves (serial, mac, status appended, every other byte kept) and each
node holds its row's settings.

Usage: rig_wizard_test.py
"""
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
from kobli_e2e import KobliApp, fail, find_window, run, wait_until  # noqa: E402
from cli_test import decode, node_bytes, plug  # noqa: E402

PLAN = ("name,port1.mode,port1.protocol,port1.universe,notes\n"
        "FOH,input,sACN,1,\"desk, left\"\n"
        "Truss 1,output,sACN,2,\n"
        "Truss 2,output,ArtNet,0.4,ladder\n").encode()

# Row, serial, the Detect page's naming of the row, and what the node must hold afterwards.
ROWS = [
    (2, 21, "Row 2, FOH: dynamic address, port 1 sACN 1", b"FOH", (1, 0x0301)),
    (3, 22, "Row 3, Truss 1: dynamic address, port 1 sACN 2", b"Truss 1", (2, 0x0302)),
    (4, 23, "Row 4, Truss 2: dynamic address, port 1 ArtNet 0.4", b"Truss 2", (2, 0x0204)),
]


def mac(serial):
    return "02:4b:4f:00:%02x:%02x" % (serial >> 8, serial & 0xFF)


def test():
    folder = tempfile.mkdtemp(prefix="kobli-e2e-rig-")
    plan = os.path.join(folder, "rig.csv")
    node = os.path.join(folder, "node.bin")
    with open(plan, "wb") as f:
        f.write(PLAN)
    app = KobliApp(["--simulate=" + node, "--rig", plan], log_name="e2e-rig-wizard")
    try:
        app.start()
        find_window(app, "Rig plan rig.csv")
        for row, serial, named, name, port1 in ROWS:
            app.wait_for_label(f"The next Kobli plugged in gets {named}.", timeout=15)
            plug(node, node_bytes(serial=serial))
            app.wait_for_label(f"This Kobli gets {named}.", timeout=15)
            app.press("Program and next")
            app.wait_for_label("Programmed and verified.", timeout=15)
            with open(node, "rb") as f:
                got = decode(f.read())
            if (got["name"], got["port1"]) != (name, port1):
                fail(f"row {row}: the node holds {got['name']!r} {got['port1']}, not {name!r} {port1}")
            if row == 2:
                app.screenshot("e2e-rig-wizard-programmed")
            os.remove(node)
        app.wait_for_label("Every row of the plan has a serial number: the rig is done.", timeout=15)
        app.screenshot("e2e-rig-window", title="Rig plan rig.csv")

        with open(plan, "rb") as f:
            written = f.read().decode()
        status = r"programmed \d{4}-\d\d-\d\d \d\d:\d\d"
        expected = ("name,port1.mode,port1.protocol,port1.universe,notes,serial,mac,status\n"
                    "FOH,input,sACN,1,\"desk, left\",21," + mac(21) + ",STATUS\n"
                    "Truss 1,output,sACN,2,,22," + mac(22) + ",STATUS\n"
                    "Truss 2,output,ArtNet,0.4,ladder,23," + mac(23) + ",STATUS\n")
        if not re.fullmatch(re.escape(expected).replace("STATUS", status), written):
            fail(f"the plan afterwards:\n{written}\nnot as the command line leaves it:\n{expected}")
        # Nothing else was left beside the plan.
        left = sorted(os.listdir(folder))
        if left != ["rig.csv"]:
            fail(f"files left beside the plan: {left}")
    finally:
        app.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run(test))
