#!/usr/bin/python3
"""What only the real kobli-setup process shows: a reader that goes away in the middle
of the clone loop (SIGPIPE), a start without a display, and catalogues that would make
formatting crash. Against simulated node files (--simulate=PATH), without a network."""

import os
import struct
import subprocess
import tempfile
import unittest

BIN = os.path.abspath(os.environ.get("KOBLI_BIN", "build/kobli-setup"))
ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
TIMEOUT = 20 * float(os.environ.get("KOBLI_TEST_TIME_SCALE", "1"))


def node_bytes(serial=1, name=b"My Kobli"):
    b = bytearray(64)
    struct.pack_into("<IIII H", b, 0, 0, 0, 0, 3, 0)
    b[18:18 + len(name)] = name
    b[36:42] = bytes([0x02, 0x4B, 0x4F, 0, serial >> 8, serial & 0xFF])
    struct.pack_into("<H", b, 42, serial)
    for i in range(2):
        struct.pack_into("<BBHHH", b, 44 + 8 * i, 2, 2, 0x200, 0, 0)
    return bytes(b)


def plug(path, data):
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)


def mo_file(entries):
    """A compiled catalogue of (original, translation) pairs, the header first."""
    n = len(entries)
    head = struct.pack("<7I", 0x950412DE, 0, n, 28, 28 + 8 * n, 0, 0)
    offset = 28 + 16 * n
    tables = b""
    for column in (0, 1):
        for entry in entries:
            tables += struct.pack("<2I", len(entry[column]), offset)
            offset += len(entry[column]) + 1
    strings = b"".join(entry[column] + b"\0" for column in (0, 1) for entry in entries)
    return head + tables + strings


class Process(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.node = os.path.join(self.dir, "node.bin")

    def tearDown(self):
        self.tmp.cleanup()

    def test_reader_gone_in_the_loop(self):
        """`--repeat ... | head -1`: the node at hand is finished and the failed write reported, with exit 4, or
        3 when that node failed (the more serious status is kept), instead of a silent death by SIGPIPE."""
        show = os.path.join(self.dir, "show.kob")
        plug(self.node, node_bytes(serial=1))
        p = subprocess.run([BIN, "--simulate=" + self.node, "--read", show], env=ENV, capture_output=True,
                           timeout=TIMEOUT)
        self.assertEqual(p.returncode, 0, p.stderr)
        for fault, code in (("", 4), ("fail-readback\n", 3)):
            with self.subTest(fault=fault.strip()):
                os.remove(self.node)
                if os.path.exists(self.node + ".fault"):
                    os.remove(self.node + ".fault")
                read_end, write_end = os.pipe()
                proc = subprocess.Popen([BIN, "--simulate=" + self.node, "--write", show, "--repeat", "--count", "3",
                                         "--name", "Stage %n"], env=ENV, stdout=write_end, stderr=subprocess.PIPE)
                os.close(write_end)
                try:
                    plug(self.node, node_bytes(serial=10))
                    with os.fdopen(read_end, "rb") as reader:
                        self.assertTrue(reader.readline().endswith(b"  ok\n"))
                    # The reader is gone, as `head -1` is after its line; the next node comes once the loop saw
                    # this one go.
                    os.remove(self.node)
                    seen = b""
                    while b"waiting for the next Kobli" not in seen:
                        line = proc.stderr.readline()
                        self.assertTrue(line, seen)
                        seen += line
                    with open(self.node + ".fault", "w") as f:
                        f.write(fault)
                    plug(self.node, node_bytes(serial=11))
                    _, err = proc.communicate(timeout=TIMEOUT)
                    err = seen + err
                finally:
                    if proc.poll() is None:
                        proc.kill()
                        proc.communicate()
                self.assertNotEqual(proc.returncode, -13, err)  # not killed by SIGPIPE
                self.assertEqual(proc.returncode, code, err)
                self.assertIn(b"the output could not be written; the loop ends after this node", err)
                with open(self.node, "rb") as f:
                    self.assertEqual(f.read()[18:25], b"Stage 2", "the node at hand was finished")

    def test_no_display(self):
        """Without a display the window cannot open: said plainly with exit 1, not a GTK abort."""
        for display in (None, ":97"):  # none named, and one named where nothing listens
            with self.subTest(display=display):
                env = dict(ENV, LANGUAGE="en")
                if display:
                    env["DISPLAY"] = display
                p = subprocess.run([BIN], env=env, capture_output=True, text=True, timeout=TIMEOUT)
                self.assertEqual(p.returncode, 1, p.stderr)
                self.assertIn("no display was found, so the window cannot open; the commands without a window work "
                              "without one (see kobli-setup --help)", p.stderr)

    def test_hostile_catalogue(self):
        """A catalogue whose translations swap or add conversions, or whose plural expression divides by 0,
        crashes no command: those messages stay English, the rest are translated."""
        folder = os.path.join(self.dir, "locale", "de", "LC_MESSAGES")
        os.makedirs(folder)
        header = (b"Content-Type: text/plain; charset=UTF-8\n"
                  b"Plural-Forms: nplurals=2; plural=n % 0;\n")
        entries = [
            (b"", header),
            (b"no Kobli found", b"kein Kobli gefunden"),
            (b"%s and %s cannot be used together", b"%u und %s%n passen nicht zusammen"),
            (b"unknown option '%s'", b"unbekannte Option %u"),
            (b"%zu node answered\0%zu nodes answered", b"%zu Knoten\0%zu Knoten"),
        ]
        with open(os.path.join(folder, "kobli-setup.mo"), "wb") as f:
            f.write(mo_file(entries))
        env = dict(ENV, LANGUAGE="de", KOBLI_LOCALE_DIR=os.path.join(self.dir, "locale"))
        cases = [
            (["--read", "--write", "x.kob"], 1, "--read and --write cannot be used together"),
            (["--frobnicate"], 1, "unknown option '--frobnicate'"),
            (["--simulate=" + self.node, "--read"], 2, "kein Kobli gefunden"),
        ]
        for args, code, message in cases:
            with self.subTest(args=" ".join(args)):
                p = subprocess.run([BIN, *args], env=env, capture_output=True, timeout=TIMEOUT)
                self.assertEqual(p.returncode, code, p.stderr)
                self.assertIn(message.encode(), p.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
