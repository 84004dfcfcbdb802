#!/usr/bin/python3
"""The headless commands of the real kobli-setup binary, run without a display
against simulated node files (--simulate=PATH): output, exit code and the node's
bytes afterwards; the clone loop driven by plugging and unplugging node files."""

import json
import os
import queue
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

BIN = os.path.abspath(os.environ.get("KOBLI_BIN", "build/kobli-setup"))
# No display of any kind: the commands must not start the toolkit's GUI.
ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
# Seconds for any one wait in these tests, times the load factor of slow builds (sanitizers).
TIMEOUT = 20 * float(os.environ.get("KOBLI_TEST_TIME_SCALE", "1"))


def node_bytes(serial=1, name=b"My Kobli", flags=3, led=0, ip=0, mask=0, ports=((2, 0x200), (2, 0x200))):
    """The 64-byte report data of a node."""
    b = bytearray(64)
    struct.pack_into("<IIII H", b, 0, ip, mask, 0, flags, led)
    b[18:18 + len(name)] = name
    b[36:42] = bytes([0x02, 0x4B, 0x4F, 0, serial >> 8, serial & 0xFF])
    struct.pack_into("<H", b, 42, serial)
    for i, (mode, word) in enumerate(ports):
        struct.pack_into("<BBHHH", b, 44 + 8 * i, mode, mode, word, 0, 0)
    return bytes(b)


def decode(b):
    ip, mask, _, flags, led = struct.unpack_from("<IIII H", b, 0)
    ports = [struct.unpack_from("<BBHHH", b, 44 + 8 * i) for i in range(2)]
    return {
        "ip": ip, "mask": mask, "flags": flags, "led": led,
        "name": bytes(b[18:36]).rstrip(b"\0"), "serial": struct.unpack_from("<H", b, 42)[0],
        "port1": (ports[0][0], ports[0][2]), "port2": (ports[1][0], ports[1][2]),
    }


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def plug(path, data):
    """Creates the node file in one step, as a node appears all at once."""
    tmp = path + ".new"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def catching(pid, sig):
    """Waits until the process has a handler for `sig` (its SigCgt mask in /proc)."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        with open("/proc/%d/status" % pid) as f:
            caught = [int(l.split()[1], 16) for l in f if l.startswith("SigCgt:")]
        if caught and caught[0] & (1 << (sig - 1)):
            return
        time.sleep(0.01)
    raise AssertionError("process %d installed no handler for %s within %g s" % (pid, sig, TIMEOUT))


def run(*args, cwd=None):
    p = subprocess.run([BIN, *args], env=ENV, cwd=cwd, capture_output=True, text=True, timeout=TIMEOUT)
    return p.returncode, p.stdout, p.stderr


class Commands(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.node = os.path.join(self.dir, "node.bin")

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write_file(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)
        return self.path(name)

    def kob_from(self, name, data):
        """A .kob file saved by the program itself from a node holding `data`."""
        source = self.path("source.bin")
        plug(source, data)
        rc, _, err = run("--simulate=" + source, "--read", self.path(name))
        self.assertEqual(rc, 0, err)
        os.remove(source)
        return self.path(name + ".kob")

    def test_exit_codes_and_streams(self):
        """What the shell sees of each kind of outcome: the exit code, data on standard
        output, messages on standard error. (Parsing, rules and messages of every
        command: test_cli, in process.)"""
        n = "--simulate=" + self.node
        missing = self.path("missing.kob")
        # (args, node before (None: no node), exit code, stdout fragment, stderr fragment)
        cases = [
            ((n, "--read"), node_bytes(serial=7), 0, "serial = 7\n", ""),
            ((n, "--frobnicate"), node_bytes(serial=7), 1, "", "unknown option '--frobnicate'"),
            ((n, "--read"), None, 2, "", "no Kobli found"),
            ((n, "--set", "led=1"), node_bytes(serial=7)[:63], 2, "", "could not be read"),
            ((n, "--set", "led=600"), node_bytes(serial=7), 4, "", "led: '600'"),
            ((n, "--write", missing), node_bytes(serial=7), 4, "", "missing.kob"),
            (("--help",), None, 0, "--universe-step N", ""),
            (("--version",), None, 0, "kobli-setup ", ""),
        ]
        for args, before, code, out_part, err_part in cases:
            with self.subTest(args=" ".join(args)):
                if before is None:
                    if os.path.exists(self.node):
                        os.remove(self.node)
                else:
                    plug(self.node, before)
                rc, out, err = run(*args, cwd=self.dir)
                self.assertEqual(rc, code, out + err)
                self.assertIn(out_part, out)
                self.assertIn(err_part, err)
                if code != 0:
                    self.assertEqual(out, "", "a failure prints no data")
                if before is not None:
                    self.assertEqual(read_bytes(self.node), before, "nothing was programmed")
        # Verify: the differences are data, the verdict a message (exit 3).
        plug(self.node, node_bytes(serial=3))
        good = self.kob_from("good", node_bytes(serial=9, name=b"Stage"))
        rc, out, err = run(n, "--verify", good)
        self.assertEqual(rc, 3, err)
        self.assertIn("name: My Kobli -> Stage\n", out)
        self.assertIn("differs from", err)

    def test_read_outputs(self):
        plug(self.node, node_bytes(serial=300, name=b"Dock", led=5, ports=((1, 0x105), (2, 0x2FF))))
        rc, out, _ = run("--simulate=" + self.node, "--read", "--json")
        self.assertEqual(rc, 0)
        self.assertEqual(json.loads(out), {
            "serial": 300, "mac": "02:4b:4f:00:01:2c", "name": "Dock", "address": "dynamic", "ip": "0.0.0.0",
            "mask": "0.0.0.0", "dhcp-server": True, "remote": True, "led": 5,
            "port1": {"mode": "input", "protocol": "Shownet", "universe": 5},
            "port2": {"mode": "output", "protocol": "ArtNet", "universe": 255}})
        # Saving follows the wizard's suffix rule; the file loads back as the same settings.
        rc, out, err = run("--simulate=" + self.node, "--read", "saved", cwd=self.dir)
        self.assertEqual((rc, out), (0, ""), err)
        with open(self.path("saved.kob")) as f:
            self.assertIn('<KobliConfig version="1.0">', f.read())
        rc, _, err = run("--simulate=" + self.node, "--verify", self.path("saved.kob"))
        self.assertEqual(rc, 0, err)
        # The in-memory simulation works the same way.
        rc, out, _ = run("--simulate", "--read")
        self.assertEqual(rc, 0)
        self.assertIn("port2.universe = 0.0\n", out)

    def test_several_nodes(self):
        """--list lists every simulated node; a command that reads or programs one refuses to pick one of
        several silently, and works on the one --serial names."""
        a, b = self.path("a.bin"), self.path("b.bin")
        plug(a, node_bytes(serial=1041, name=b"Dimmer city"))
        plug(b, node_bytes(serial=2000, name=b"FOH rack"))
        nodes = ("--simulate=" + a, "--simulate=" + b)
        rc, out, _ = run(*nodes, "--list")
        self.assertEqual((rc, out), (0, "sim:%s\t1041\tDimmer city\nsim:%s\t2000\tFOH rack\n" % (a, b)))
        before = {p: read_bytes(p) for p in (a, b)}
        # (--check-network with several nodes: tests/net, where nothing reaches a real network.)
        for command in (["--set", "led=7"], ["--read"]):
            rc, out, err = run(*nodes, *command)
            self.assertEqual(rc, 1, command)
            self.assertEqual(out, "")
            self.assertIn("2 Kobli nodes are plugged in; choose one with --serial N", err)
            self.assertIn("1041\tDimmer city", err)
            self.assertIn("2000\tFOH rack", err)
        self.assertEqual({p: read_bytes(p) for p in (a, b)}, before, "nothing was programmed")

        rc, _, err = run(*nodes, "--set", "led=7", "--serial", "2000")
        self.assertEqual(rc, 0, err)
        self.assertEqual(decode(read_bytes(b))["led"], 7)
        self.assertEqual(read_bytes(a), before[a], "the node not named is untouched")
        rc, out, _ = run(*nodes, "--read", "--json", "--serial", "1041")
        self.assertEqual((rc, json.loads(out)["name"]), (0, "Dimmer city"))
        rc, _, err = run(*nodes, "--read", "--serial", "7")
        self.assertEqual(rc, 2)
        self.assertIn("no Kobli with serial 7 is plugged in (see --list)", err)

    def test_output_that_cannot_be_written(self):
        """A full disk or a closed standard output is a failure, named on standard error, not a success."""
        plug(self.node, node_bytes(serial=5))
        n = "--simulate=" + self.node
        closed = lambda: os.close(1)
        for args in ((n, "--read"), (n, "--read", "--json"), (n, "--list"), ("--help",), ("--version",)):
            for how in ("full", "closed"):
                with self.subTest(args=" ".join(args), stdout=how), open("/dev/full", "w") as full:
                    p = subprocess.run([BIN, *args], env=ENV, stdout=full if how == "full" else None,
                                       stderr=subprocess.PIPE, text=True, timeout=TIMEOUT,
                                       preexec_fn=closed if how == "closed" else None)
                    self.assertEqual(p.returncode, 4, p.stderr)
                    self.assertIn("the output could not be written", p.stderr)
        # A node file opened while standard output is closed never receives the output.
        before = node_bytes(serial=5)
        p = subprocess.run([BIN, n, "--read"], env=ENV, stderr=subprocess.PIPE, timeout=TIMEOUT, preexec_fn=closed)
        with open(self.node, "rb") as f:
            self.assertEqual(f.read(), before)

    def test_file_names_as_the_system_gives_them(self):
        """A name that is not UTF-8 still names its file, and messages show it as it is."""
        plug(self.node, node_bytes(serial=2))
        n = "--simulate=" + self.node
        saved = os.fsencode(self.path("B\udcfchne"))  # "B\xfchne": Latin-1, not UTF-8
        p = subprocess.run([BIN, n, "--read", saved], env=ENV, capture_output=True, timeout=TIMEOUT)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertTrue(os.path.exists(saved + b".kob"))
        self.assertIn(saved + b".kob", p.stderr)
        p = subprocess.run([BIN, n, "--verify", saved + b".kob"], env=ENV, capture_output=True, timeout=TIMEOUT)
        self.assertEqual(p.returncode, 0, p.stderr)
        missing = os.fsencode(self.path("in/B\udcfcx.kob"))
        p = subprocess.run([BIN, n, "--write", missing], env=ENV, capture_output=True, timeout=TIMEOUT)
        self.assertEqual(p.returncode, 4, p.stderr)
        self.assertIn(b'The file "' + missing + b'" does not exist', p.stderr)

    def test_read_only_folder_is_named(self):
        plug(self.node, node_bytes(serial=2))
        os.chmod(self.node, 0o644)
        folder = self.path("locked")
        os.mkdir(folder, 0o555)
        os.chmod(self.dir, 0o755)
        as_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] if os.geteuid() == 0 else []
        p = subprocess.run([*as_user, BIN, "--simulate=" + self.node, "--read", os.path.join(folder, "x")], env=ENV,
                           capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(p.returncode, 4, p.stderr)
        self.assertIn('the folder "%s" cannot be written to' % folder, p.stderr)

    def test_lock(self):
        """Programming holds the node for itself: a second program waits for it."""
        plug(self.node, node_bytes(serial=8))
        n = "--simulate=" + self.node
        # (Waiting out the whole lock time, then "busy", and a node let go during the wait:
        # test_cli, on a counter instead of the clock.)
        # Two programs at once, each changing another setting: both changes stay.
        for round in range(10):
            plug(self.node, node_bytes(serial=8))
            procs = [subprocess.Popen([BIN, n, "--set", "port%d.universe=%d" % (port, round + 1)], env=ENV,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
                     for port in (1, 2)]
            for proc in procs:
                _, err = proc.communicate(timeout=TIMEOUT)
                self.assertEqual(proc.returncode, 0, err)
            with open(self.node, "rb") as f:
                got = decode(f.read())
            self.assertEqual((got["port1"][1] & 0xFF, got["port2"][1] & 0xFF), (round + 1, round + 1), round)

    def test_simulated_node_as_a_test_tool(self):
        plug(self.node, node_bytes(serial=6))
        n = "--simulate=" + self.node
        # Every line of the fault file counts.
        self.write_file("node.bin.fault", "drop led\nalter name\n")
        rc, _, err = run(n, "--set", "led=5", "--set", "name=Kept")
        self.assertEqual(rc, 3, err)
        self.assertIn("the node did not keep name, led", err)
        os.remove(self.path("node.bin.fault"))
        # A node file this user may not read is a node without access.
        os.chmod(self.node, 0o200)
        os.chmod(self.dir, 0o755)
        as_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] if os.geteuid() == 0 else []
        p = subprocess.run([*as_user, BIN, n, "--list"], env=ENV, capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(p.returncode, 2, p.stderr)
        self.assertIn("\t-\tcannot be opened: permission denied", p.stdout)
        p = subprocess.run([*as_user, BIN, n, "--read"], env=ENV, capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(p.returncode, 2, p.stderr)
        self.assertIn("a Kobli is present but cannot be opened: permission denied", p.stderr)

    def test_wait_for_a_node(self):
        proc = subprocess.Popen([BIN, "--simulate=" + self.node, "--set", "led=1", "--wait", str(TIMEOUT)], env=ENV,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        catching(proc.pid, signal.SIGINT)  # started and about to look; the result does not depend on this
        self.assertIsNone(proc.poll())
        plug(self.node, node_bytes(serial=4))
        out, err = proc.communicate(timeout=TIMEOUT)
        self.assertEqual(proc.returncode, 0, err)
        with open(self.node, "rb") as f:
            self.assertEqual(decode(f.read())["led"], 1)
        # Interrupted while waiting: the shell's code for the signal, not "no node".
        os.remove(self.node)
        for sig, code in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
            with self.subTest(signal=sig.name):
                proc = subprocess.Popen([BIN, "--simulate=" + self.node, "--read", "--wait", str(TIMEOUT)], env=ENV,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                catching(proc.pid, sig)
                proc.send_signal(sig)
                out, err = proc.communicate(timeout=TIMEOUT)
                self.assertEqual(proc.returncode, code, err)
                self.assertIn("interrupted while waiting for a Kobli", err)


class LoopProcess:
    """A loop of the real binary (--repeat) run in the background: its lines and
    messages read as they come. For test cases with a node file at self.node."""

    def start_loop(self, argv):
        self.proc = subprocess.Popen([BIN, *argv], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.messages = queue.Queue()
        threading.Thread(target=lambda: [self.lines.put(l) for l in self.proc.stdout], daemon=True).start()
        threading.Thread(target=lambda: [self.messages.put(l) for l in self.proc.stderr], daemon=True).start()

    def stop_loop(self):
        if getattr(self, "proc", None):
            if self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait()
            self.proc.stdout.close()
            self.proc.stderr.close()

    def next_line(self):
        try:
            return self.lines.get(timeout=TIMEOUT)
        except queue.Empty:
            self.fail("no line from the loop within %g s" % TIMEOUT)

    def message(self, text):
        """Waits for a message line of the loop containing `text`."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            try:
                if text in self.messages.get(timeout=max(0.01, deadline - time.monotonic())):
                    return
            except queue.Empty:
                break
        self.fail("the loop did not say %r within %g s" % (text, TIMEOUT))

    def unplug(self):
        """Removes the node and waits until the loop has seen it go, as a hand is slower than its polling."""
        os.remove(self.node)
        self.message("waiting for the next Kobli")


class CloneLoop(LoopProcess, unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.node = os.path.join(self.tmp.name, "node.bin")
        template = os.path.join(self.tmp.name, "src.bin")
        plug(template, node_bytes(serial=1, name=b"Template", ports=((2, 0x305), (1, 0x210))))
        self.kob = os.path.join(self.tmp.name, "show.kob")
        rc, _, err = run("--simulate=" + template, "--read", self.kob)
        self.assertEqual(rc, 0, err)

    def tearDown(self):
        self.stop_loop()
        self.tmp.cleanup()

    def start(self, *args):
        self.start_loop(["--simulate=" + self.node, "--write", self.kob, "--repeat", *args])

    def node_now(self):
        with open(self.node, "rb") as f:
            return decode(f.read())

    def test_plug_unplug_repeat_and_failure(self):
        self.start("--count", "3", "--name", "Stage %n", "--start", "4", "--universe-step", "2")
        plug(self.node, node_bytes(serial=10))
        self.assertEqual(self.next_line(), 'serial 10  name "Stage 4"  port1 sACN 5  port2 ArtNet 1.0  ok\n')
        self.assertEqual(self.node_now()["name"], b"Stage 4")
        self.unplug()
        plug(self.node, node_bytes(serial=10, name=b"Again"))
        self.assertEqual(self.next_line(), "serial 10  skipped: already programmed in this run\n")
        self.assertEqual(self.node_now()["name"], b"Again")  # left alone
        self.unplug()
        plug(self.node, node_bytes(serial=11)[:40])  # a broken node
        self.assertEqual(self.next_line(), "serial ?  failed: cannot be read\n")
        self.unplug()
        plug(self.node, node_bytes(serial=11))
        self.assertEqual(self.next_line(), 'serial 11  name "Stage 5"  port1 sACN 7  port2 ArtNet 1.2  ok\n')
        got = self.node_now()
        self.assertEqual((got["name"], got["port1"], got["port2"], got["serial"]), (b"Stage 5", (2, 0x307), (1, 0x212), 11))
        self.unplug()
        plug(self.node, node_bytes(serial=12))
        self.assertEqual(self.next_line(), 'serial 12  name "Stage 6"  port1 sACN 9  port2 ArtNet 1.4  ok\n')
        self.assertEqual(self.next_line(), "done 3, failed 1, skipped 1\n")
        self.proc.wait(timeout=TIMEOUT)
        self.assertEqual(self.proc.returncode, 3)  # one node failed

    def test_interrupt_ends_with_summary(self):
        # The shell's convention: 128 + the signal's number, after the summary.
        for sig, code in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
            with self.subTest(signal=sig.name):
                self.start()
                plug(self.node, node_bytes(serial=20))
                self.assertTrue(self.next_line().endswith("  ok\n"))
                os.remove(self.node)
                self.message("waiting for the next Kobli")
                self.proc.send_signal(sig)
                self.assertEqual(self.next_line(), "done 1, failed 0, skipped 0\n")
                self.proc.wait(timeout=TIMEOUT)
                self.assertEqual(self.proc.returncode, code)
                self.proc.stdout.close()
                self.proc.stderr.close()

    def test_file_read_once(self):
        """Editing the file during the run changes no later node."""
        self.start("--count", "2")
        plug(self.node, node_bytes(serial=40))
        self.assertTrue(self.next_line().endswith("  ok\n"))
        with open(self.kob) as f:
            text = f.read()
        with open(self.kob, "w") as f:
            f.write(text.replace('Name="Template"', 'Name="Edited"'))
        self.unplug()
        plug(self.node, node_bytes(serial=41))
        self.assertEqual(self.next_line(), 'serial 41  name "Template"  port1 sACN 5  port2 ArtNet 1.0  ok\n')
        self.assertEqual(self.node_now()["name"], b"Template")

    def test_ip_step(self):
        self.start("--set", "ip=10.0.0.254", "--set", "mask=255.255.255.0", "--ip-step", "1")
        plug(self.node, node_bytes(serial=50))
        self.assertTrue(self.next_line().endswith("  ok\n"))
        self.assertEqual(self.node_now()["ip"], 0x0A0000FE)
        self.unplug()
        plug(self.node, node_bytes(serial=51))  # 10.0.0.255 would be the broadcast address
        self.assertEqual(self.next_line(), "done 1, failed 0, skipped 0\n")
        self.proc.wait(timeout=TIMEOUT)
        self.assertEqual(self.proc.returncode, 4)
        self.assertEqual(self.node_now()["ip"], 0)  # not programmed

    def test_refused_before_any_node(self):
        """Settings that no node, or some planned node, could take end the loop before it waits for one."""
        static = ("--set", "ip=10.0.0.1", "--set", "mask=255.255.255.0")
        cases = [
            (static, "every node the static address 10.0.0.1"),
            (static + ("--ip-step", "200", "--count", "3"), "node 3: ip: 10.0.0.1 moved up by 400 leaves the network"),
            (("--universe-step", "4294967295", "--count", "2"), "node 2: port1.universe: 4294967300 is beyond"),
            (("--name", "Stage %n of the big hall", "--count", "2"), "node 1: name: 'Stage 1 of the big hall'"),
            (("--universe-step", "200", "--count", "3", "--start", "7"), "node 9: port2.universe: 416 is not an Art-Net"),
        ]
        for args, message in cases:
            with self.subTest(args=" ".join(args)):
                plug(self.node, node_bytes(serial=60))
                p = subprocess.run([BIN, "--simulate=" + self.node, "--write", self.kob, "--repeat", *args], env=ENV,
                                   capture_output=True, text=True, timeout=TIMEOUT)
                self.assertEqual(p.returncode, 4, p.stderr)
                self.assertIn(message, p.stderr)
                self.assertNotIn("waiting for a Kobli", p.stderr)
                self.assertEqual(self.node_now()["name"], b"My Kobli")
        # Said on purpose, every node gets the one address.
        self.start(*static, "--same-ip", "--count", "1")
        plug(self.node, node_bytes(serial=61))
        self.assertTrue(self.next_line().endswith("  ok\n"))
        self.assertEqual(self.node_now()["ip"], 0x0A000001)

    def test_step_past_the_range_ends_the_loop(self):
        # Shownet carries up to 127: the second node would get 127 + 1.
        self.start("--set", "port1.protocol=shownet", "--set", "port1.universe=127", "--universe-step", "1")
        plug(self.node, node_bytes(serial=30))
        self.assertTrue(self.next_line().endswith("  ok\n"))
        self.unplug()
        plug(self.node, node_bytes(serial=31))
        self.assertEqual(self.next_line(), "done 1, failed 0, skipped 0\n")
        self.proc.wait(timeout=TIMEOUT)
        self.assertEqual(self.proc.returncode, 4)
        self.message("port1.universe: 128 is not a Shownet universe; Shownet universes are 0 to 127")
        self.assertEqual(self.node_now()["name"], b"My Kobli")  # not programmed


def run_in(language, *args, cwd=None):
    """Runs the binary with the build's catalogues for `language`; returns (exit code, stdout, stderr) as bytes."""
    env = dict(ENV, LANGUAGE=language)
    if LOCALE_DIR:
        env["KOBLI_LOCALE_DIR"] = LOCALE_DIR
    p = subprocess.run([BIN, *args], env=env, cwd=cwd, capture_output=True, timeout=TIMEOUT)
    return p.returncode, p.stdout, p.stderr


LOCALE_DIR = os.environ.get("KOBLI_LOCALE_DIR", "")
LANGUAGES = ("de", "fr", "es", "it", "nl")


@unittest.skipUnless(all(os.path.exists(os.path.join(LOCALE_DIR, lang, "LC_MESSAGES", "kobli-setup.mo"))
                         for lang in LANGUAGES), "the build has no catalogues")
class Languages(unittest.TestCase):
    """Messages follow the user's language; the data a script reads never does."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.node = os.path.join(self.dir, "node.bin")
        # A name beyond ASCII, so that the data's own bytes are compared too.
        plug(self.node, node_bytes(serial=77, name="Bühne 1".encode(), led=5, ip=0x0A000005, mask=0xFF000000,
                                   ports=((1, 0x105), (2, 0x2FF))))

    def tearDown(self):
        self.tmp.cleanup()

    def test_messages_in_german_data_unchanged(self):
        missing = os.path.join(self.dir, "absent.bin")
        node = "--simulate=" + self.node
        saved = os.path.join(self.dir, "saved.kob")
        self.assertEqual(run_in("en", node, "--read", saved)[0], 0)
        with open(saved) as f:
            kob = f.read()

        def edited(name, *changes):
            text = kob
            for old, new in changes:
                self.assertIn(old, text)
                text = text.replace(old, new)
            path = os.path.join(self.dir, name)
            with open(path, "w") as f:
                f.write(text)
            return path

        unprogrammable = edited("unprog.kob", ('LED_Address="5"', 'LED_Address="600"'),
                                ('IP_Address="10.0.0.5"', 'IP_Address="10.0.0"'))
        malformed = edited("malformed.kob", ('LED_Address="5"', 'LED_Address="five"'))
        # (arguments, German text on standard error or standard output; None: the
        # output must be the English run's, byte for byte)
        cases = [
            (("--frobnicate",), "kobli-setup: unbekannte Option '--frobnicate'\n"
                                "Die Optionen zeigt 'kobli-setup --help'.\n"),
            (("--read", "--write", "x.kob"), "kobli-setup: --read und --write lassen sich nicht zusammen verwenden\n"),
            (("--help",), "Aufruf: kobli-setup [OPTION]...\n"),
            (("--simulate=" + missing, "--read"), "kobli-setup: kein Kobli gefunden\n"),
            ((node, "--set", "led=abc"), "kobli-setup: led: 'abc' ist weder off noch eine Adresse von 1 bis 512\n"),
            ((node, "--write", unprogrammable), "kobli-setup: 2 Einstellungen lassen sich nicht programmieren:\n- ip: "),
            ((node, "--write", unprogrammable), "\nEs wurde nichts programmiert.\n"),
            ((node, "--write", malformed), "\u201e" + malformed + "\u201c ist nicht verwendbar:\n"
                                           "- LED-Adresse auf der Seite \u201eOptionen\u201c (\u201eLED_Address\u201c in "
                                           "<Generic>): Der Wert ist keine Zahl von 0 bis 65535.\n"),
            ((node, "--set", "led=7"), "kobli-setup: Seriennummer 77 programmiert und geprüft\n"),
            ((node, "--read"), None),
            ((node, "--read", "--json"), None),
            ((node, "--list"), None),
        ]
        for args, german in cases:
            with self.subTest(args=" ".join(args)):
                # German first: the English run of a command that programs finds nothing left to change.
                rc, out, err = run_in("de", *args)
                english = run_in("en", *args)
                self.assertEqual(rc, english[0], err)
                if german is None:
                    self.assertEqual((out, err), english[1:])
                    self.assertNotEqual(out, b"")
                else:
                    self.assertIn(german.encode(), out + err)
                    self.assertNotEqual(out + err, english[1] + english[2])

    def test_help_in_every_language(self):
        """Each catalogue reaches the command line; its help lines still fit a terminal of 80 columns."""
        _, english, _ = run_in("en", "--help")
        options = [l.split()[0] for l in english.decode().splitlines() if l.startswith("  --")]
        for lang in LANGUAGES:
            with self.subTest(language=lang):
                rc, out, err = run_in(lang, "--help")
                self.assertEqual((rc, err), (0, b""))
                self.assertNotEqual(out, english)
                text = out.decode()
                self.assertEqual([l.split()[0] for l in text.splitlines() if l.startswith("  --")], options)
                for line in text.splitlines():
                    if line.startswith("  "):
                        self.assertLessEqual(len(line), 80, line)


# The run under a German locale (KOBLI_CLI_LOCALE_PASS=1, with LC_ALL set) takes only the
# tests whose output holds numbers or names a locale could change; parsing and messages
# under that locale are test_cli_de's, in process.
LOCALE_PASS = [
    "Commands.test_exit_codes_and_streams",
    "Commands.test_read_outputs",
    "Commands.test_several_nodes",
    "CloneLoop.test_plug_unplug_repeat_and_failure",
    "CloneLoop.test_ip_step",
    "CloneLoop.test_step_past_the_range_ends_the_loop",
    "Languages.test_messages_in_german_data_unchanged",
]

if __name__ == "__main__":
    unittest.main(verbosity=2, defaultTest=LOCALE_PASS if os.environ.get("KOBLI_CLI_LOCALE_PASS") == "1" else None)
