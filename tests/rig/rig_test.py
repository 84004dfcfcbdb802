#!/usr/bin/python3
"""The rig plan through the real kobli-setup binary: three simulated nodes plugged one
after another through --rig PLAN --repeat, the plan filled in row by row and every
other byte of it kept, and a spreadsheet's lock named. (The plan's check and its
refusals run in process: tests/cli/HeadlessFaultTests.cpp.)"""

import csv
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
from cli_test import TIMEOUT, LoopProcess, decode, node_bytes, plug  # noqa: E402

# Excel's German CSV: Windows-1252, semicolons, CRLF; a note of the user's with a semicolon.
PLAN = ("Name;Port1.Mode;Port1.Protocol;Port1.Universe;Notizen\r\n"
        "B\u00fchne 1;input;sACN;1;\"links; oben\"\r\n"
        "B\u00fchne 2;output;sACN;2;\r\n"
        "Truss 3;output;ArtNet;1.3;Leiter\r\n").encode("cp1252")


class RigLoop(LoopProcess, unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.node = os.path.join(self.tmp.name, "node.bin")
        self.plan = os.path.join(self.tmp.name, "rig.csv")
        with open(self.plan, "wb") as f:
            f.write(PLAN)

    def tearDown(self):
        self.stop_loop()
        self.tmp.cleanup()

    def start(self, *args):
        self.start_loop(["--simulate=" + self.node, "--rig", self.plan, "--repeat", *args])

    def plan_rows(self):
        with open(self.plan, "rb") as f:
            return f.read().decode("cp1252").split("\r\n")

    def test_three_nodes_one_after_another(self):
        self.start()
        plug(self.node, node_bytes(serial=21))
        line = self.next_line()
        self.assertTrue(line.startswith('row 2  serial 21  name "B\u00fchne 1"  address dynamic  port1 sACN 1'), line)
        self.assertTrue(line.endswith("  ok\n"), line)
        with open(self.node, "rb") as f:
            got = decode(f.read())
        self.assertEqual((got["name"], got["port1"]), ("B\u00fchne 1".encode("cp1252"), (1, 0x301)))
        rows = self.plan_rows()
        self.assertEqual(rows[0], "Name;Port1.Mode;Port1.Protocol;Port1.Universe;Notizen;serial;mac;status")
        self.assertTrue(rows[1].startswith("B\u00fchne 1;input;sACN;1;\"links; oben\";21;02:4b:4f:00:00:15;programmed "),
                        rows[1])
        self.assertEqual(rows[2:], ["B\u00fchne 2;output;sACN;2;", "Truss 3;output;ArtNet;1.3;Leiter", ""])
        self.unplug()

        # A node that fails is reported and its row stays unmarked.
        plug(self.node, node_bytes(serial=22)[:40])
        self.assertEqual(self.next_line(), "serial ?  failed: cannot be read\n")
        self.unplug()
        # The first node again gets its own row back, and says so.
        plug(self.node, node_bytes(serial=21, name=b"Changed"))
        line = self.next_line()
        self.assertTrue(line.startswith("row 2  serial 21") and line.endswith("  ok (programmed again)\n"), line)
        self.unplug()
        plug(self.node, node_bytes(serial=22))
        self.assertTrue(self.next_line().startswith('row 3  serial 22  name "B\u00fchne 2"'))
        self.unplug()
        plug(self.node, node_bytes(serial=23))
        self.assertTrue(self.next_line().startswith('row 4  serial 23  name "Truss 3"  address dynamic  port1 ArtNet 1.3'))
        self.assertEqual(self.next_line(), "done 4, failed 1, skipped 0\n")
        self.proc.wait(timeout=TIMEOUT)
        self.assertEqual(self.proc.returncode, 3)  # one node failed
        with open(self.plan, newline="", encoding="cp1252") as f:
            rows = list(csv.reader(f, delimiter=";"))
        self.assertEqual([r[5] for r in rows[1:4]], ["21", "22", "23"])
        self.assertEqual(rows[1][:5], ["B\u00fchne 1", "input", "sACN", "1", "links; oben"])
        self.assertEqual(rows[3][:5], ["Truss 3", "output", "ArtNet", "1.3", "Leiter"])

    def test_spreadsheet_lock_is_named(self):
        with open(os.path.join(self.tmp.name, ".~lock.rig.csv#"), "w") as f:
            f.write("Anna,stage-pc,anna,17.12.2026 10:01,file:///home/anna;")
        self.start("--json")
        self.message("is open in a spreadsheet (Anna on stage-pc)")
        plug(self.node, node_bytes(serial=40))
        line = json.loads(self.next_line())
        self.assertEqual((line["row"], line["serial"], line["result"]), (2, 40, "ok"))


if __name__ == "__main__":
    unittest.main()
