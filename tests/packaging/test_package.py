#!/usr/bin/env python3
"""Builds the Debian package with cpack into a temporary folder and checks it: lintian
without errors, a valid desktop entry and AppStream metainfo, the configured USB ids in
the udev rule and the metainfo, a man page that lists every option of --help, the
unpacked binary's --version, and maintainer scripts that tolerate a machine without a
running udev. Nothing is installed on the machine."""
import argparse
import glob
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ARGS = None
PKG = {}  # filled once by setUpModule: deb, root (unpacked), control (maintainer scripts)


def run(cmd, **kwargs):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)


def setUpModule():
    tmp = tempfile.mkdtemp(prefix="kobli-deb-")
    PKG["tmp"] = tmp
    # The suite runs on a finished build: cpack's pre-install step would only walk
    # every target of the build again to find nothing to do (about 6 s). Naming a
    # generator without that step skips it; nothing is built or run with it.
    out = run([ARGS.cpack, "-G", "DEB", "--config", ARGS.config, "-D", "CPACK_CMAKE_GENERATOR=Ninja", "-B", tmp])
    if out.returncode != 0:
        raise RuntimeError("cpack failed:\n" + out.stdout)
    debs = glob.glob(os.path.join(tmp, "*.deb"))
    if len(debs) != 1:
        raise RuntimeError(f"expected one .deb, found {debs}\n{out.stdout}")
    PKG["deb"] = debs[0]
    PKG["root"] = os.path.join(tmp, "root")
    PKG["control"] = os.path.join(tmp, "control")
    subprocess.run(["dpkg-deb", "-x", PKG["deb"], PKG["root"]], check=True)
    subprocess.run(["dpkg-deb", "-e", PKG["deb"], PKG["control"]], check=True)
    # lintian takes most of this test's time: it runs beside the other checks.
    PKG["lintian"] = subprocess.Popen(["lintian", "--fail-on", "error", "--display-level", ">=warning", PKG["deb"]],
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def tearDownModule():
    if "lintian" in PKG and PKG["lintian"].poll() is None:
        PKG["lintian"].kill()
        PKG["lintian"].communicate()
    shutil.rmtree(PKG.get("tmp", ""), ignore_errors=True)


def path(*parts):
    return os.path.join(PKG["root"], *parts)


def read(*parts):
    with open(path(*parts), encoding="utf-8") as f:
        return f.read()


def app_id():
    """The desktop entry's name without .desktop: the AppStream id the metainfo must carry."""
    entries = os.listdir(path("usr/share/applications"))
    assert len(entries) == 1 and entries[0].endswith(".desktop"), entries
    return entries[0][:-len(".desktop")]


class PackageChecks(unittest.TestCase):
    def test_lintian_finds_no_errors(self):
        out, _ = PKG["lintian"].communicate()
        self.assertEqual(PKG["lintian"].returncode, 0, out)

    def test_dependencies_come_from_the_linked_libraries(self):
        depends = run(["dpkg-deb", "-f", PKG["deb"], "Depends"]).stdout
        self.assertRegex(depends, r"\blibwxgtk3\.2-\S+ \(>= ")
        self.assertRegex(depends, r"\blibc6 \(>= ")

    def test_unpacked_binary_prints_its_version(self):
        out = run([path("usr/bin/kobli-setup"), "--version"], env={"PATH": "/usr/bin:/bin"})
        self.assertEqual((out.returncode, out.stdout), (0, f"kobli-setup {ARGS.version}\n"))
        self.assertEqual(run(["dpkg-deb", "-f", PKG["deb"], "Version"]).stdout.strip(), ARGS.version + "-1")

    def test_udev_rule_names_the_configured_ids(self):
        rule = read("usr/lib/udev/rules.d/70-kobli.rules")
        vid, pid = ARGS.usb_ids.split(":")
        self.assertIn(f'ATTRS{{idVendor}}=="{vid}", ATTRS{{idProduct}}=="{pid}"', rule)
        self.assertIn('TAG+="uaccess"', rule)
        self.assertNotIn("MODE", rule)

    def test_desktop_entry_is_valid_and_names_the_binary_and_icon(self):
        entry = path("usr/share/applications", app_id() + ".desktop")
        out = run(["desktop-file-validate", entry])
        self.assertEqual((out.returncode, out.stdout), (0, ""))
        text = read(entry)
        self.assertRegex(text, r"(?m)^Exec=kobli-setup$")
        self.assertRegex(text, r"(?m)^Icon=kobli-setup$")

    def test_icons_have_the_size_of_their_folder(self):
        icons = glob.glob(path("usr/share/icons/hicolor/*/apps/kobli-setup.png"))
        sizes = []
        for icon in icons:
            with open(icon, "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n", icon)
            width, height = struct.unpack(">II", head[16:24])
            folder = os.path.basename(os.path.dirname(os.path.dirname(icon)))
            self.assertEqual(folder, f"{width}x{height}")
            sizes.append(width)
        self.assertTrue({16, 32, 48, 64, 128, 256} <= set(sizes), sizes)

    def test_metainfo_is_valid_and_offers_the_program_for_the_node(self):
        cid = app_id()
        metainfo = path("usr/share/metainfo", cid + ".metainfo.xml")
        out = run(["appstreamcli", "validate", "--no-net", metainfo])
        self.assertEqual(out.returncode, 0, out.stdout)
        text = read(metainfo)
        self.assertIn(f"<id>{cid}</id>", text)
        self.assertIn(f'<launchable type="desktop-id">{cid}.desktop</launchable>', text)
        vid, pid = ARGS.usb_ids.upper().split(":")
        self.assertEqual(re.findall(r"<modalias>(.*)</modalias>", text), [f"usb:v{vid}p{pid}d*"])

    def test_man_page_lists_every_option_of_help(self):
        with gzip.open(path("usr/share/man/man1/kobli-setup.1.gz"), "rt", encoding="utf-8") as f:
            page = f.read().replace("\\-", "-")
        help_text = run([path("usr/bin/kobli-setup"), "--help"]).stdout
        options = set(re.findall(r"(?m)^\s+(--[a-z][a-z-]*)", help_text))
        self.assertIn("--version", options)
        for option in options:
            self.assertIn(option, page)

    def test_maintainer_scripts_apply_the_rule_only_with_a_running_udev(self):
        # (script, argument, udevadm on PATH, `udevadm control` succeeds) -> udevadm calls
        trigger = "trigger --subsystem-match=hidraw --action=change"
        cases = [
            ("postinst", "configure", True, True, ["control --reload-rules", trigger]),
            ("postinst", "configure", True, False, ["control --reload-rules"]),   # no udevd: container
            ("postinst", "configure", False, None, []),                           # no udev at all: chroot
            ("postinst", "abort-upgrade", True, True, []),
            ("postrm", "remove", True, True, ["control --reload-rules", trigger]),
            ("postrm", "remove", True, False, ["control --reload-rules"]),
            ("postrm", "purge", True, True, []),
            ("postrm", "upgrade", True, True, []),
        ]
        for script, argument, present, running, expected in cases:
            with self.subTest(script=script, argument=argument, udevadm=present, running=running), \
                    tempfile.TemporaryDirectory() as bindir:
                log = os.path.join(bindir, "calls")
                if present:
                    fake = os.path.join(bindir, "udevadm")
                    with open(fake, "w") as f:
                        f.write(f'#!/bin/sh\necho "$*" >> {log}\n'
                                f'[ "$1" != control ] || exit {0 if running else 1}\n')
                    os.chmod(fake, 0o755)
                script_path = os.path.join(PKG["control"], script)
                self.assertTrue(os.access(script_path, os.X_OK))
                out = run(["/bin/sh", script_path, argument], env={"PATH": bindir})
                self.assertEqual(out.returncode, 0, out.stdout)
                calls = []
                if os.path.exists(log):
                    with open(log) as f:
                        calls = f.read().splitlines()
                self.assertEqual(calls, expected)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--config", required=True, help="CPackConfig.cmake of the build tree")
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--usb-ids", required=True, help="VID:PID, four lower-case hex digits each")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
