"""End-to-end: the real binary in German (LANGUAGE=de, the catalogues of the build)
walks all eight pages against a file-backed simulated node; each page shows its German
title and none of the English ones, and a screenshot of every page is saved
(KOBLI_ARTIFACTS/de-page-N-NAME.png).
"""
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
import kobli_e2e  # noqa: E402
from kobli_e2e import KobliApp, fail, run  # noqa: E402

PAGES = ["detect", "save", "load", "port1", "port2", "ip", "options", "remote"]
TITLES = ["Ich habe meinen Kobli gefunden!\nEr hei\u00dft \u201eStage left\u201c", "Konfiguration meines Koblis speichern?",
          "Konfiguration meines Koblis laden?", "Einstellungen Port 1", "Einstellungen Port 2", "IP-Einstellungen",
          "Optionen", "Fernsteuerung"]
ENGLISH = ["Save my Kobli's configuration?", "Load my Kobli's configuration?", "Port 1 Settings", "IP Settings",
           "Remote Control", "Mode", "Next", "Previous", "Program and Exit"]
TITLE = "Kobli Setup von Tarvo lighting"


def record():
    port = struct.pack("<BBHHH", 2, 2, 0x200, 0, 0)
    return (struct.pack("<IIIIH", 0, 0, 0, 3, 0) + b"Stage left".ljust(18, b"\0") + bytes([2, 0x4B, 0x4F, 1, 2, 3])
            + struct.pack("<H", 4660) + port + port + bytes(4))


def test():
    os.environ["LANGUAGE"] = "de"
    kobli_e2e.TITLE = TITLE  # the frame is found by its (translated) title
    folder = tempfile.mkdtemp(prefix="kobli-e2e-german-")
    node_path = os.path.join(folder, "node.bin")
    with open(node_path, "wb") as f:
        f.write(record())
    app = KobliApp(["--simulate=" + node_path], log_name="e2e-pages-german")
    try:
        app.start()
        app.wait_for_label(TITLES[0], timeout=15)
        app.button("Programmieren und beenden")
        for index, name in enumerate(PAGES):
            if index:
                app.press("Weiter")
                app.wait_for_label(TITLES[index])
            shown = set(app.labels()) | {b.name for b in app.find_all("push button")}
            english = sorted(shown & set(ENGLISH))
            if english:
                fail(f"page {name} shows English texts: {english}")
            app.screenshot(f"de-page-{index + 1}-{name}", title=TITLE)
        app.press("Zur\u00fcck")
        app.wait_for_label(TITLES[-2])
    finally:
        app.kill()


if __name__ == "__main__":
    sys.exit(run(test))
