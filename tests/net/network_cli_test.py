#!/usr/bin/python3
"""The network commands of the real kobli-setup binary (--discover, --check-network),
run inside a network namespace of their own (see in-test-network.sh: 2.0.0.1/8 on
loopback, where directed broadcast works). Nodes on the wire are the simulated Kobli
(--simulate=PATH) or stand-ins written here from the protocol's layout; the wire is
also watched here, independently of the program's own parser."""

import json
import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

BIN = os.path.abspath(os.environ.get("KOBLI_BIN", "build/kobli-setup"))
ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
TIMEOUT = 30 * float(os.environ.get("KOBLI_TEST_TIME_SCALE", "1"))
PORT = 6454
MAC = bytes([0x02, 0x4B, 0x4F, 0x0A, 0x0B, 0x0C])


def node_bytes(name=b"My Kobli", ip=0, mask=0, ports=((2, 0x200), (2, 0x200))):
    b = bytearray(64)
    struct.pack_into("<IIII H", b, 0, ip, mask, 0, 3, 0)
    b[18:18 + len(name)] = name
    b[36:42] = MAC
    struct.pack_into("<H", b, 42, 1)
    for i, (mode, word) in enumerate(ports):
        struct.pack_into("<BBHHH", b, 44 + 8 * i, mode, mode, word, 0, 0)
    return bytes(b)


def reply(ip, mac, name=b"Other", sub=0, sw_out=0, bind=1, length=239):
    """An ArtPollReply laid out from the protocol, not from the program's code."""
    b = bytearray(239)
    b[0:8] = b"Art-Net\0"
    struct.pack_into("<H", b, 8, 0x2100)
    b[10:14] = bytes(ip)
    struct.pack_into("<H", b, 14, PORT)
    struct.pack_into(">H", b, 16, 0x0304)
    b[19] = sub
    b[26:26 + len(name)] = name
    struct.pack_into(">H", b, 172, 1)
    b[174] = 0x80
    b[190] = sw_out
    b[201:207] = mac
    b[211] = bind
    return bytes(b[:length])


def is_poll(data):
    return len(data) >= 12 and data[:8] == b"Art-Net\0" and struct.unpack_from("<H", data, 8)[0] == 0x2000


def shared_socket():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    s.bind(("0.0.0.0", PORT))
    s.settimeout(0.1)
    return s


class WireNode(threading.Thread):
    """Answers each ArtPoll with the datagrams `answers()` gives, broadcast on 2.x; records
    every datagram seen on the port."""

    def __init__(self, answers=lambda: []):
        super().__init__(daemon=True)
        self.answers = answers
        self.seen = []
        self.stop = threading.Event()
        self.sock = shared_socket()
        self.start()

    def run(self):
        while not self.stop.is_set():
            try:
                data, sender = self.sock.recvfrom(2048)
            except socket.timeout:
                continue
            self.seen.append((data, sender))
            if is_poll(data):
                for i, datagram in enumerate(self.answers()):
                    self.sock.sendto(datagram, ("2.255.255.255", PORT))
                    if i % 50 == 49:
                        self.stop.wait(0.005)  # a flood, but one the receive buffer holds

    def close(self):
        self.stop.set()
        self.join()
        self.sock.close()


def udp_ports_in_use():
    """Local ports of the namespace's UDP sockets (IPv4)."""
    with open("/proc/net/udp") as f:
        return {int(line.split()[1].split(":")[1], 16) for line in f.readlines()[1:]}


def catching(pid, sig):
    """Waits until the process has a handler for `sig` (its SigCgt mask in /proc)."""
    return wait_for(lambda: _caught(pid) & (1 << (sig - 1)), message="no handler for %s" % sig)


def _caught(pid):
    with open("/proc/%d/status" % pid) as f:
        return next((int(l.split()[1], 16) for l in f if l.startswith("SigCgt:")), 0)


def wait_for(condition, message="condition"):
    """Waits for `condition` up to TIMEOUT (scaled to the machine's load); fails the test after."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.01)
    raise AssertionError("%s not met within %g s" % (message, TIMEOUT))


def run(*args, wrap=()):
    p = subprocess.run([*wrap, BIN, *args], env=ENV, capture_output=True, text=True, timeout=TIMEOUT)
    return p.returncode, p.stdout, p.stderr


class Network(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.node = os.path.join(self.tmp.name, "node.bin")
        with open(self.node, "wb") as f:
            f.write(node_bytes())
        self.wire = None

    def tearDown(self):
        if self.wire:
            self.wire.close()
        self.tmp.cleanup()

    def test_program_then_see_it_on_the_wire(self):
        rc, out, err = run("--simulate=" + self.node, "--set", "ip=2.4.5.6", "--set", "mask=255.0.0.0",
                           "--set", "port1.universe=1.2", "--set", "port2.mode=input", "--set", "port2.protocol=sacn",
                           "--set", "port2.universe=7", "--set", "name=Stage left", "--check-network", "10")
        self.assertEqual(rc, 0, err)
        self.assertIn("ip: as programmed (2.4.5.6)", out)
        self.assertIn("port1.universe: as programmed (ArtNet 1.2 (Port-Address 18))", out)
        self.assertIn("port2.protocol: as programmed (sACN)", out)
        self.assertIn("everything as programmed", err)

        # The wire, read here: the simulated node's replies carry the new address and universes.
        self.wire = WireNode()
        rc, out, err = run("--simulate=" + self.node, "--discover", "--timeout", "2")
        self.assertEqual(rc, 0, err)
        replies = [d for d, _ in self.wire.seen if d[:8] == b"Art-Net\0" and d[8:10] == b"\x00\x21"]
        self.assertEqual(len(replies), 2, self.wire.seen)
        for r in replies:
            self.assertEqual(r[10:14], bytes([2, 4, 5, 6]))
            self.assertEqual(r[201:207], MAC)
            self.assertEqual(r[26:36], b"Stage left")
        by_bind = {r[211]: r for r in replies}
        self.assertEqual((by_bind[1][174], by_bind[1][19], by_bind[1][190]), (0x80, 1, 2))  # output, 1.2
        self.assertEqual((by_bind[2][174], by_bind[2][186], by_bind[2][182] & 1), (0x40, 7, 1))  # input, sACN 7
        self.assertIn('2.4.5.6  02:4b:4f:0a:0b:0c  "Stage left"  firmware 1.0  ports: output ArtNet 1.2 '
                      "(Port-Address 18), input sACN 7", out)

    def test_discover_json_lists_every_node(self):
        other = bytes([0x02, 0, 0, 0, 0, 0x77])
        self.wire = WireNode(lambda: [reply([2, 0, 0, 9], other, sub=3, sw_out=4)])
        rc, out, err = run("--simulate=" + self.node, "--discover", "--json", "--timeout", "2")
        self.assertEqual(rc, 0, err)
        nodes = json.loads(out)
        self.assertEqual(sorted(n["ip"] for n in nodes), ["2.0.0.9", "2.10.11.12"])
        mine = next(n for n in nodes if n["ip"] == "2.10.11.12")
        self.assertEqual(list(mine), ["ip", "mac", "name", "long_name", "firmware", "dhcp", "ports"])
        self.assertEqual(mine["dhcp"], True)
        self.assertEqual(mine["ports"], [{"mode": "output", "protocol": "ArtNet", "port_address": 0}] * 2)
        theirs = next(n for n in nodes if n["ip"] == "2.0.0.9")
        self.assertEqual((theirs["name"], theirs["firmware"]), ("Other", "3.4"))
        self.assertEqual(theirs["ports"], [{"mode": "output", "protocol": "ArtNet", "port_address": 0x34}])

    def test_a_flood_of_a_thousand_nodes(self):
        def flood():
            return [reply([2, 1, i >> 8, i & 0xFF], bytes([2, 0, 0, 1, i >> 8, i & 0xFF])) for i in range(1000)]
        self.wire = WireNode(flood)
        rc, out, err = run("--discover", "--json", "--timeout", "3")
        self.assertEqual(rc, 0, err)
        self.assertEqual(len(json.loads(out)), 1000)

    def test_one_node_on_two_addresses_and_junk(self):
        good = reply([2, 0, 0, 5], MAC)
        def answers():
            return [good, reply([10, 0, 0, 5], MAC), good[:206], b"Art-Net\0\x00\x50" + good[10:],
                    b"Art-Nix\0" + good[8:], b"\x00" * 3]
        self.wire = WireNode(answers)
        rc, out, err = run("--discover", "--timeout", "2")
        self.assertEqual(rc, 0, err)
        lines = out.splitlines()
        self.assertEqual(len(lines), 2, out)
        self.assertTrue(lines[0].startswith("2.0.0.5  02:4b:4f:0a:0b:0c"), out)
        self.assertTrue(lines[1].startswith("10.0.0.5  02:4b:4f:0a:0b:0c"), out)
        self.assertIn("ignored 4 datagrams that are no ArtPollReply (2 too short, 1 not Art-Net, 1 other OpCode)",
                      err)

    def test_nothing_answers(self):
        rc, out, err = run("--discover", "--timeout", "0.5")
        self.assertEqual((rc, out), (2, ""))
        self.assertIn("no Art-Net node answered within 0.5 s", err)

    def test_port_taken_by_a_program_that_does_not_share_it(self):
        hog = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        hog.bind(("0.0.0.0", PORT))
        try:
            rc, out, err = run("--discover", "--timeout", "0.5")
        finally:
            hog.close()
        self.assertEqual(rc, 2)
        self.assertIn("UDP port 6454 is taken by another program that does not share it", err)

    def test_no_interface_up(self):
        # A namespace of its own again, with nothing but a loopback that is down.
        rc, out, err = run("--discover", wrap=("unshare", "-n"))
        self.assertEqual(rc, 2)
        self.assertIn("no network interface up", err)

    def test_check_reports_differences_and_absence(self):
        rc, _, err = run("--simulate=" + self.node, "--set", "ip=2.4.5.6", "--set", "mask=255.0.0.0")
        self.assertEqual(rc, 0, err)
        with open(self.node + ".fault", "w") as f:
            f.write("net-alter name\nnet-alter port1.universe\n")
        rc, out, err = run("--simulate=" + self.node, "--check-network", "5")
        self.assertEqual(rc, 3, err)
        self.assertIn("name: programmed My Kobli, the node reports My Kobli?", out)
        self.assertIn("port1.universe: programmed ArtNet 0.0 (Port-Address 0), the node reports ArtNet 0.1 "
                      "(Port-Address 1)", out)
        self.assertIn("ip: as programmed (2.4.5.6)", out)
        self.assertIn("2 settings differ", err)

        with open(self.node + ".fault", "w") as f:
            f.write("net-silent\n")
        rc, out, err = run("--simulate=" + self.node, "--check-network=1")
        self.assertEqual(rc, 2)
        self.assertIn("the Kobli 02:4b:4f:0a:0b:0c did not answer within 1 s", err)
        self.assertIn("This computer (2.0.0.1/8) is in the Kobli's network", err)

    def test_advice_before_and_after_when_this_computer_cannot_reach_it(self):
        with open(self.node + ".fault", "w") as f:
            f.write("net-silent\n")
        rc, out, err = run("--simulate=" + self.node, "--set", "ip=192.168.7.20", "--set", "mask=255.255.255.0",
                           "--check-network", "1")
        self.assertEqual(rc, 2, err)
        self.assertEqual(err.count("This computer has 2.0.0.1/8; the Kobli will be at 192.168.7.20/24. Give this "
                                   "computer an address such as 192.168.7.200 with mask 255.255.255.0, or the Kobli "
                                   "one in 2.x.x.x."), 1, err)
        self.assertIn("This computer has 2.0.0.1/8; the Kobli is at 192.168.7.20/24.", err)

    def test_several_nodes_are_not_picked_from_silently(self):
        other = os.path.join(os.path.dirname(self.node), "other.bin")
        with open(self.node, "wb") as f:
            f.write(node_bytes())
        second = bytearray(node_bytes(name=b"FOH rack"))
        struct.pack_into("<H", second, 42, 2000)  # another serial
        with open(other, "wb") as f:
            f.write(second)
        rc, out, err = run("--simulate=" + self.node, "--simulate=" + other, "--check-network", "1")
        self.assertEqual((rc, out), (1, ""), err)
        self.assertIn("choose one with --serial N", err)

    def test_usage(self):
        for args in (["--timeout", "2"], ["--discover", "--set", "name=x"], ["--read", "--check-network"],
                     ["--write", "x.kob", "--repeat", "--check-network"], ["--check-network=soon"]):
            rc, _, err = run(*args)
            self.assertEqual(rc, 1, (args, err))

    def test_no_port_bound_without_a_network_command(self):
        # The clone loop with the simulated node unplugged waits for it without end:
        # meanwhile the namespace's socket table shows nothing on port 6454.
        os.remove(self.node)
        proc = subprocess.Popen([BIN, "--simulate=" + self.node, "--write", self.path_of("x.kob"), "--repeat"],
                                env=ENV, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            # Its first line says it waits; the program is past its start-up then.
            self.assertIn("waiting for a Kobli", proc.stderr.readline())
            self.assertIsNone(proc.poll())
            self.assertNotIn(PORT, udp_ports_in_use())
        finally:
            proc.kill()
            proc.wait()
            proc.stdout.close()
            proc.stderr.close()

    def test_a_node_outside_this_computers_network_is_not_heard(self):
        """A node programmed into another network (10.0.0.50/8, this computer 2.0.0.1/8) does not hear the
        directed broadcast of 2.x: no answer, and the reachability advice is the only word."""
        rc, out, err = run("--simulate=" + self.node, "--set", "ip=10.0.0.50", "--set", "mask=255.0.0.0",
                           "--check-network", "1")
        self.assertEqual(rc, 2, err)
        self.assertNotIn("as programmed", out)
        self.assertIn("the Kobli 02:4b:4f:0a:0b:0c did not answer within 1 s", err)
        self.assertIn("This computer has 2.0.0.1/8; the Kobli is at 10.0.0.50/8.", err)
        rc, out, err = run("--simulate=" + self.node, "--discover", "--timeout", "0.5")
        self.assertEqual((rc, out), (2, ""), err)
        # Back in this computer's network it answers again.
        rc, out, err = run("--simulate=" + self.node, "--set", "ip=2.4.5.6", "--check-network", "5")
        self.assertEqual(rc, 0, err)

    def test_interrupted_network_commands(self):
        """Ctrl+C or a termination while listening ends with the shell's status for the signal, and what was
        heard so far is printed and said to be partial; never a success, never "did not answer within"."""
        with open(self.node, "wb") as f:
            f.write(node_bytes(ip=0x02040506, mask=0xFF000000))
        cases = [
            (["--discover", "--timeout", "10"], "interrupted: 1 node answered before that; the list is partial",
             "2.4.5.6  02:4b:4f:0a:0b:0c"),
            (["--check-network", "10"], "interrupted before the Kobli 02:4b:4f:0a:0b:0c answered", ""),
        ]
        for args, message, listed in cases:
            for sig, code in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
                with self.subTest(args=" ".join(args), signal=sig.name):
                    with open(self.node + ".fault", "w") as f:
                        f.write("" if listed else "net-silent\n")
                    self.wire = WireNode() if listed else None  # watches the wire for the node's replies
                    proc = subprocess.Popen([BIN, "--simulate=" + self.node, *args], env=ENV, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, text=True)
                    try:
                        catching(proc.pid, sig)
                        # Listening, and (for --discover) the node heard: its replies are on the wire by then.
                        wait_for(lambda: proc.poll() is not None or udp_ports_in_use() & {PORT} and (
                            not listed or sum(d[8:10] == b"\x00\x21" for d, _ in self.wire.seen) >= 2))
                        proc.send_signal(sig)
                        out, err = proc.communicate(timeout=TIMEOUT)
                    finally:
                        if proc.poll() is None:
                            proc.kill()
                            proc.communicate()
                    self.assertEqual(proc.returncode, code, err)
                    self.assertIn(message, err)
                    self.assertIn(listed, out)
                    self.assertNotIn("within 10 s", err)
                    if self.wire:
                        self.wire.close()
                        self.wire = None

    def path_of(self, name):
        path = os.path.join(self.tmp.name, name)
        if name.endswith(".kob") and not os.path.exists(path):
            rc, _, err = run("--simulate", "--read", path)
            self.assertEqual(rc, 0, err)
        return path

if __name__ == "__main__":
    unittest.main(verbosity=2)
