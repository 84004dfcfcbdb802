#!/usr/bin/python3
"""--rig PLAN --check-network of the real binary, in a network namespace of its own
(tests/net/in-test-network.sh): several stand-in nodes answer on the wire, laid out from
the protocol; one row as planned, one that differs, one not seen, one node the plan
does not know."""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))
from network_cli_test import WireNode, reply, run  # noqa: E402

MACS = [bytes([0x02, 0x4B, 0x4F, 0, 0, n]) for n in (1, 2, 3, 4)]


def mac_text(mac):
    return ":".join("%02x" % b for b in mac)


class RigNetwork(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.plan = os.path.join(self.tmp.name, "rig.csv")
        with open(self.plan, "w", newline="") as f:
            f.write("name,ip,mask,notes,mac\n"
                    "FOH,2.0.0.11,255.0.0.0,,%s\n"
                    "Truss,2.0.0.12,255.0.0.0,,%s\n"
                    "Floor,2.0.0.13,255.0.0.0,,%s\n"
                    "Spare,2.0.0.14,255.0.0.0,not yet programmed,\n" % tuple(mac_text(m) for m in MACS[:3]))
        self.wire = None

    def tearDown(self):
        if self.wire:
            self.wire.close()
        self.tmp.cleanup()

    def answer(self, nodes):
        # Each Kobli answers once per port (BindIndex 1 and 2).
        self.wire = WireNode(lambda: [reply(ip, mac, name, bind=b) for ip, mac, name in nodes for b in (1, 2)])

    def test_rig_against_the_plan(self):
        self.answer([([2, 0, 0, 11], MACS[0], b"FOH"), ([2, 0, 0, 12], MACS[1], b"Truss 2"),
                     ([2, 0, 0, 99], MACS[3], b"Guest\x1b[2J")])
        rc, out, err = run("--rig", self.plan, "--check-network", "2")
        self.assertEqual(rc, 2, err)  # Floor was not seen
        lines = out.splitlines()
        self.assertIn("row 2  02:4b:4f:00:00:01  as planned (2.0.0.11)", lines)
        self.assertIn("row 3  02:4b:4f:00:00:02  name: planned Truss, the node reports Truss 2", lines)
        self.assertIn("row 4  02:4b:4f:00:00:03  not seen", lines)
        # A name from the wire never reaches the terminal as an escape.
        self.assertTrue(any(l.startswith('not in the plan  02:4b:4f:00:00:04  2.0.0.99  "Guest') for l in lines), out)
        self.assertNotIn("\x1b", out)
        self.assertNotIn("row 5", out)  # no mac yet: nothing to compare

        rc, out, err = run("--rig", self.plan, "--check-network", "2", "--json")
        self.assertEqual(rc, 2, err)
        found = json.loads(out)
        self.assertEqual([(r["row"], r["result"]) for r in found["rows"]],
                         [(2, "as planned"), (3, "differs"), (4, "not seen")])
        self.assertEqual([n["mac"] for n in found["unknown"]], ["02:4b:4f:00:00:04"])

    def test_differences_only(self):
        self.answer([([2, 0, 0, 11], MACS[0], b"FOH"), ([2, 0, 0, 12], MACS[1], b"Truss"),
                     ([2, 0, 0, 33], MACS[2], b"Floor")])
        rc, out, err = run("--rig", self.plan, "--check-network", "2")
        self.assertEqual(rc, 3, err)
        self.assertIn("row 4  02:4b:4f:00:00:03  ip: planned 2.0.0.13, the node reports 2.0.0.33", out)
        self.assertIn("the rig differs from the plan", err)


if __name__ == "__main__":
    unittest.main()
