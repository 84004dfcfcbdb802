"""End-to-end, in a network namespace of its own (see CMakeLists.txt): the wizard's
"Check on network" against the simulated Kobli (--simulate=PATH) and one more Art-Net
node on the wire. The window shows that it is looking, then lists both nodes with the
Kobli first and its settings marked; with the window open, "Program and Exit" programs
and keeps the wizard open, and "Check again" shows the new name on the network.
Screenshot: KOBLI_ARTIFACTS/network-check.png.
"""
import os
import socket
import struct
import sys
import tempfile
import threading
import shutil

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
from kobli_e2e import KobliApp, fail, find_window, is_showing, run, text_of, wait_until, walk

MAC = bytes([0x02, 0x4B, 0x4F, 0x0A, 0x0B, 0x0C])
TITLE = "Kobli on the network"


def node_bytes(name):
    b = bytearray(64)
    struct.pack_into("<IIIIH", b, 0, 0x02040506, 0xFF000000, 0, 3, 0)
    b[18:18 + len(name)] = name
    b[36:42] = MAC
    struct.pack_into("<H", b, 42, 77)
    struct.pack_into("<BBHHH", b, 44, 2, 2, 0x212, 0, 0)  # output, Art-Net 1.2
    struct.pack_into("<BBHHH", b, 52, 1, 1, 0x307, 0, 0)  # input, sACN 7
    return bytes(b)


def other_node_reply():
    b = bytearray(239)
    b[0:8] = b"Art-Net\0"
    struct.pack_into("<H", b, 8, 0x2100)
    b[10:14] = bytes([2, 0, 0, 9])
    struct.pack_into(">H", b, 16, 0x0203)
    b[26:35] = b"Dimmer 12"
    struct.pack_into(">H", b, 172, 1)
    b[174] = 0x80
    b[190] = 5
    b[201:207] = bytes([0x00, 0x50, 0xC2, 0, 0, 9])
    return bytes(b)


class OtherNode(threading.Thread):
    def __init__(self):
        super().__init__(daemon=True)
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        self.sock.bind(("0.0.0.0", 6454))
        self.sock.settimeout(0.1)
        self.stop = threading.Event()
        self.start()

    def run(self):
        while not self.stop.is_set():
            try:
                data, _ = self.sock.recvfrom(2048)
            except socket.timeout:
                continue
            if data[:10] == b"Art-Net\0\x00\x20":
                self.sock.sendto(other_node_reply(), ("2.255.255.255", 6454))

    def close(self):
        self.stop.set()
        self.join()
        self.sock.close()


def udp_sockets_on(port):
    """UDP sockets of the namespace bound to `port`."""
    with open("/proc/net/udp") as f:
        return sum(1 for line in f.readlines()[1:] if int(line.split()[1].split(":")[1], 16) == port)


def labels_of(app, root):
    return [text_of(n) for n in app.find_all("label", root=root)]


def label_starting(app, root, prefix):
    def look():
        for text in labels_of(app, root):
            if text.startswith(prefix):
                return text
        return None
    return wait_until(look, 15, what=f"a label starting '{prefix}'")


def test():
    folder = tempfile.mkdtemp(prefix="kobli-e2e-net-")
    node = os.path.join(folder, "node.bin")
    with open(node, "wb") as f:
        f.write(node_bytes(b"Stage left"))
    other = OtherNode()
    app = KobliApp(["--simulate=" + node], log_name="e2e-network-check")
    try:
        app.start()
        app.wait_for_label("I found my Kobli!\nIts name is 'Stage left'", timeout=15)
        # Started, node read: only the other node's socket is on the Art-Net port.
        if udp_sockets_on(6454) != 1:
            fail(f"{udp_sockets_on(6454)} sockets on port 6454 before the check was asked for")
        app.screenshot("network-detect")
        app.press("Check on network")
        dialog = find_window(app, TITLE)
        advice = label_starting(app, dialog, "This computer")
        if advice != "This computer (2.0.0.1/8) is in the Kobli's network: the Kobli is at 2.4.5.6/8.":
            fail(f"advice: {advice!r}")
        label_starting(app, dialog, "Looking for Art-Net nodes: ")
        label_starting(app, dialog, "Found 2 Art-Net nodes.")
        findings = label_starting(app, dialog, "Your Kobli answered from 2.4.5.6:")
        for line in ("OK  IP Address on the IP Settings page: as programmed (2.4.5.6)",
                     "OK  Kobli Name on the Options page: as programmed (Stage left)",
                     "OK  Universe on the Port 1 Settings page: as programmed (Art-Net Port-Address 18 (Net 0, Sub-Net 1, "
                     "Universe 2))",
                     "OK  Protocol on the Port 2 Settings page: as programmed (sACN)"):
            # (the window wraps long lines to the screen)
            if line not in findings.replace("\n", " "):
                fail(f"'{line}' not in the findings:\n{findings}")
        app.screenshot("network-check", title=TITLE)

        # Program a new name with the check open: the wizard stays, and the next check sees it.
        for title in ("Save my Kobli's configuration?", "Load my Kobli's configuration?", "Port 1 Settings",
                      "Port 2 Settings", "IP Settings", "Options"):
            app.press("Next")
            app.wait_for_label(title)
        name = next(n for n in walk(app.frame) if n.getRoleName() == "text" and is_showing(n))
        name.queryEditableText().setTextContents("Stage right")
        wait_until(lambda: text_of(name) == "Stage right", what="the new name")
        app.press("Program and Exit")
        label_starting(app, dialog, "Programmed. Press \"Check again\"")
        if app.proc.poll() is not None:
            fail("the wizard closed although the network check was open")
        with open(node, "rb") as f:
            if f.read()[18:29] != b"Stage right":
                fail("the node was not programmed")
        app.find("push button", "Check again", root=dialog).queryAction().doAction(0)
        findings = label_starting(app, dialog, "Your Kobli answered from 2.4.5.6:")
        wait_until(lambda: any("OK  Kobli Name on the Options page: as programmed (Stage right)" in t.replace("\n", " ")
                               for t in labels_of(app, dialog)), 15, what="the new name on the network")
        rc = app.close()
        if rc != 0:
            fail(f"exit code {rc}")
    finally:
        app.kill()
        other.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run(test))
