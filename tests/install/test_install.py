#!/usr/bin/python3
"""What `cmake --install` and the Debian package put on a system, the package as Debian's own
checkers judge it, and the installed program running from it.

    test_install.py --build-dir BUILD [--work-dir DIR] [--service-host HOST] [unittest args]

The package is installed with dpkg inside the harness's private mount namespace, over
copy-on-write layers of /usr and /var: the machine's own package database and files never
change, and concurrent tests never see the package."""

import argparse
import os
import pathlib
import re
import signal
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))

from harness import E2ETestCase, main, wait_until  # noqa: E402

TITLE = "Velkora · Orvendel"
HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256)
WINDOW_ICON_SIZES = {16, 32, 48, 128, 256}
BUILD_DIR = None


def install_tree(destination):
    """`cmake --install` of the build into DESTDIR=destination: the installed files, relative."""
    environment = {**os.environ, "DESTDIR": str(destination)}
    subprocess.run(["cmake", "--install", str(BUILD_DIR)], env=environment, check=True, capture_output=True)
    return sorted(str(path.relative_to(destination)) for path in destination.rglob("*") if not path.is_dir())


def build_package(folder):
    subprocess.run(["cpack", "-G", "DEB", "-B", str(folder)], cwd=BUILD_DIR, check=True, capture_output=True)
    (deb,) = folder.glob("velkora_*.deb")
    return deb


def run(*command):
    return subprocess.run(command, capture_output=True, text=True)


def package_files(deb):
    listing = subprocess.run(["dpkg-deb", "--contents", str(deb)], check=True, capture_output=True, text=True).stdout
    # "-rw-r--r-- root/root 237 2026-01-01 00:00 ./usr/share/..." : the path is the last field.
    return sorted(line.split(None, 5)[5][2:] for line in listing.splitlines() if not line.startswith("d"))


def png_size(path):
    data = path.read_bytes()
    if not data.startswith(b"\x89PNG\r\n\x1a\n") or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = pathlib.Path(tempfile.mkdtemp(prefix="velkora-install-"))
        cls.addClassCleanup(subprocess.run, ["rm", "-rf", str(cls.folder)])
        cls.root = cls.folder / "root"
        cls.files = install_tree(cls.root)
        (entry,) = [f for f in cls.files if "/share/applications/" in f]
        cls.prefix = entry.split("/share/applications/")[0]
        cls.share = cls.root / cls.prefix / "share"
        cls.identifier = pathlib.Path(entry).name.removesuffix(".desktop")
        cls.deb = build_package(cls.folder / "package")

    def assert_valid(self, *command):
        checked = subprocess.run(command, capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        return checked.stdout

    def test_desktop_entry_names_the_identity_and_validates(self):
        entry = self.share / "applications" / f"{self.identifier}.desktop"
        self.assertEqual(self.assert_valid("desktop-file-validate", str(entry)), "")
        keys = dict(line.split("=", 1) for line in entry.read_text().splitlines() if "=" in line)
        self.assertEqual(keys["Name"], "Velkora")
        self.assertEqual(keys["Icon"], self.identifier)
        self.assertEqual(keys["StartupWMClass"], self.identifier)
        self.assertEqual(keys["StartupNotify"], "true")
        program = self.root / keys["Exec"].lstrip("/")
        self.assertTrue(os.access(program, os.X_OK), keys["Exec"])

    def test_metainfo_validates_and_carries_the_release(self):
        metainfo = self.share / "metainfo" / f"{self.identifier}.metainfo.xml"
        self.assert_valid("appstreamcli", "validate", "--no-net", str(metainfo))
        text = metainfo.read_text()
        for part in (f"<id>{self.identifier}</id>", '<release version="1.2.1"',
                     f'<launchable type="desktop-id">{self.identifier}.desktop</launchable>'):
            self.assertIn(part, text)

    def test_every_hicolor_size_is_a_png_of_that_size(self):
        for size in HICOLOR_SIZES:
            with self.subTest(size=size):
                icon = self.share / "icons" / "hicolor" / f"{size}x{size}" / "apps" / f"{self.identifier}.png"
                self.assertEqual(png_size(icon), (size, size))
        svg = self.share / "icons" / "hicolor" / "scalable" / "apps" / f"{self.identifier}.svg"
        self.assertIn("<svg", svg.read_text())

    def test_the_package_holds_the_same_files_under_usr(self):
        installed = [f.removeprefix(self.prefix + "/") for f in self.files]
        self.assertEqual([f.removeprefix("usr/") for f in package_files(self.deb)], installed)
        fields = subprocess.run(["dpkg-deb", "--field", str(self.deb), "Package", "Version", "Maintainer", "Depends"],
                                check=True, capture_output=True, text=True).stdout
        self.assertIn("Package: velkora\n", fields)
        self.assertIn("Version: 1.2.1\n", fields)
        self.assertRegex(fields, r"Maintainer: [^<>\n]+ <[^<>@\s]+@[^<>@\s]+>\n")
        depends = {name.split()[0] for name in re.search(r"Depends: (.*)", fields)[1].split(", ")}
        # The web engine's TLS needs the CA store, which no library of the program depends on.
        self.assertLessEqual({"libwebkit2gtk-4.1-0", "ca-certificates"}, depends)

    def test_the_policy_checker_finds_no_error_and_no_warning(self):
        checked = run("lintian", "--fail-on", "error,warning", "--no-tag-display-limit", str(self.deb))
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertNotRegex(checked.stdout, r"(?m)^[EW]: ")

    def test_the_packaged_program_has_every_hardening_feature(self):
        unpacked = self.folder / "unpacked"
        subprocess.run(["dpkg-deb", "-x", str(self.deb), str(unpacked)], check=True)
        checked = run("hardening-check", str(unpacked / "usr" / "bin" / "velkora"))
        # "unknown" is no failure: a program without the calls a feature protects shows none of it.
        self.assertNotRegex(checked.stdout, r"(?m):\s+no\b", checked.stdout)
        self.assertIn("Control flow integrity: yes", checked.stdout)

    def test_copyright_changelog_and_manual_page_are_debians_formats(self):
        documents = self.share / "doc" / "velkora"
        copyright = (documents / "copyright").read_text()
        self.assertTrue(copyright.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"), copyright)
        self.assertIn("\nFiles: *\n", copyright)
        for licence in re.findall(r"(?m)^License: (\S+)$", copyright):
            with self.subTest(licence=licence):
                self.assertIn(f"\n\nLicense: {licence}\n ", copyright)

        # One entry for each release of the AppStream data, newest first.
        metainfo = ElementTree.parse(self.share / "metainfo" / f"{self.identifier}.metainfo.xml")
        releases = [(release.get("version"), release.get("date")) for release in metainfo.iter("release")]
        plain = self.folder / "changelog"
        plain.write_bytes(subprocess.run(["gzip", "-dc", str(documents / "changelog.gz")], check=True,
                                         capture_output=True).stdout)
        parsed = subprocess.run(["dpkg-parsechangelog", "-l", str(plain), "--all", "--format", "rfc822"],
                                check=True, capture_output=True, text=True).stdout
        entries = [(re.search(r"(?m)^Version: (.*)$", entry)[1], re.search(r"(?m)^Date: (.*)$", entry)[1])
                   for entry in parsed.strip().split("\n\n")]
        self.assertEqual([version for version, _ in entries], [version for version, _ in releases])
        for (_, stamp), (_, date) in zip(entries, releases):
            day = subprocess.run(["date", "-u", "-d", stamp, "+%Y-%m-%d"], check=True, capture_output=True,
                                 text=True).stdout.strip()
            self.assertEqual(day, date)

        page = subprocess.run(["man", "--warnings", "-l", str(self.share / "man" / "man1" / "velkora.1.gz")],
                              capture_output=True, text=True, env={**os.environ, "MANWIDTH": "80"})
        self.assertEqual(page.stderr, "")
        self.assertIn("--hidden", page.stdout)


class PackageBuild(unittest.TestCase):
    def test_configures_without_the_test_tooling(self):
        with tempfile.TemporaryDirectory(prefix="velkora-package-build-") as folder:
            source = pathlib.Path(__file__).resolve().parents[2]
            configured = run("cmake", "-S", str(source), "-B", folder, "-DVELKORA_TESTS=OFF",
                             "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON")
            self.assertEqual(configured.returncode, 0, configured.stdout + configured.stderr)
            build = pathlib.Path(folder)
            cache = (build / "CMakeCache.txt").read_text()
            for tool in ("VELKORA_XVFB_RUN", "VELKORA_OPENSSL"):
                self.assertNotIn(tool, cache)
            self.assertEqual(list(build.rglob("CTestTestfile.cmake")), [])
            self.assertFalse((build / "benchmarks").exists())
            self.assertTrue((build / "packaging" / "linux").is_dir())


class InstalledPackage(E2ETestCase):
    """dpkg -i, the installed program's window, dpkg -r: all inside the namespace."""

    def layer(self, target):
        """A copy-on-write layer over target, inside the namespace only."""
        layers = self.env.run_dir / "layers"
        name = target.strip("/").replace("/", "-")
        script = (f"mkdir -p {layers} && (mountpoint -q {layers} || mount -t tmpfs tmpfs {layers}) && "
                  f"mkdir -p {layers}/{name}/upper {layers}/{name}/work && "
                  f"mount -t overlay overlay -o lowerdir={target},upperdir={layers}/{name}/upper,"
                  f"workdir={layers}/{name}/work {target}")
        done = self.env.run(["sh", "-c", script])
        self.assertEqual(done.returncode, 0, done.stderr)

    def run_inside(self, *command):
        return self.env.run(list(command), timeout=120)

    def test_installed_program_shows_its_window_and_removal_leaves_nothing(self):
        folder = pathlib.Path(tempfile.mkdtemp(prefix="velkora-deb-", dir=self.env.run_dir))
        deb = build_package(folder)
        files = package_files(deb)
        (program,) = [f for f in files if f.endswith("/bin/velkora")]
        machine_had_it = subprocess.run(["dpkg-query", "-W", "velkora"], capture_output=True).returncode == 0
        for target in ("/usr", "/var"):
            self.layer(target)
        status_before = self.run_inside("cat", "/var/lib/dpkg/status").stdout

        installed = self.run_inside("dpkg", "-i", str(deb))
        self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
        self.assertEqual(self.run_inside("dpkg-query", "-W", "-f", "${Status}", "velkora").stdout,
                         "install ok installed")

        started = self.env.launch(["/" + program])
        self.addCleanup(started.stop)
        xid = self.env.windows.wait_for(title=TITLE, pid=started.pid, mapped=True)
        identifier = pathlib.Path([f for f in files if f.endswith(".desktop")][0]).name.removesuffix(".desktop")
        self.assertEqual(self.env.windows.wm_class(xid), (identifier, identifier))
        self.assertEqual(self.env.windows.utf8_property(xid, "_GTK_APPLICATION_ID"), identifier)
        sizes = self.env.windows.icon_sizes(xid)
        self.assertTrue(WINDOW_ICON_SIZES <= {width for width, height in sizes if width == height}, sizes)
        self.env.screenshot("installed", xid)
        started.stop()

        removed = self.run_inside("dpkg", "-r", "velkora")
        self.assertEqual(removed.returncode, 0, removed.stdout + removed.stderr)
        self.assertNotEqual(self.run_inside("dpkg-query", "-W", "velkora").returncode, 0)
        self.assertEqual(self.run_inside("cat", "/var/lib/dpkg/status").stdout, status_before)
        left = self.run_inside("sh", "-c", " ".join(f"test ! -e /{f} &&" for f in files) + " true")
        self.assertEqual(left.returncode, 0, "files of the package are left behind")
        # Outside the namespace nothing happened.
        self.assertEqual(subprocess.run(["dpkg-query", "-W", "velkora"], capture_output=True).returncode == 0,
                         machine_had_it)
        if not machine_had_it:
            self.assertFalse(pathlib.Path("/" + program).exists())


class InstalledUnderAnotherPrefix(E2ETestCase):
    """`cmake --install --prefix` elsewhere than configured: the desktop entry starts the program
    installed there, found by its identifier (gtk-launch) and by its file (gio launch)."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The space needs the Exec key's quoting.
        cls.prefix = cls.env.run_dir / "installed apps"
        subprocess.run(["cmake", "--install", str(BUILD_DIR), "--prefix", str(cls.prefix)], check=True,
                       capture_output=True)
        (cls.entry,) = (cls.prefix / "share" / "applications").glob("*.desktop")

    def test_the_desktop_entry_starts_the_program_of_its_prefix(self):
        identifier = self.entry.name.removesuffix(".desktop")
        launchers = {
            "gtk-launch": (["gtk-launch", identifier], {"XDG_DATA_DIRS": f"{self.prefix / 'share'}:/usr/share"}),
            "gio launch": (["gio", "launch", str(self.entry)], {}),
        }
        for name, (command, environment) in launchers.items():
            with self.subTest(launcher=name):
                launcher = self.env.launch(command, extra_environment=environment)
                self.addCleanup(launcher.stop)
                xid = self.env.windows.wait_for(title=TITLE, mapped=True, timeout=60)
                pid = self.env.windows.pid(xid)
                self.assertEqual(os.readlink(f"/proc/{pid}/exe"), str(self.prefix / "bin" / "velkora"))
                # The launcher has ended; the program it started is ours to end.
                os.kill(pid, signal.SIGTERM)
                wait_until(lambda: not self.env.windows.exists(xid) and not running(pid), 30,
                           message=f"the end of pid {pid}")
                launcher.stop()


def running(pid):
    try:
        return pathlib.Path(f"/proc/{pid}/stat").read_text().split(") ")[1][0] != "Z"
    except (FileNotFoundError, ProcessLookupError):
        return False


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--build-dir", type=pathlib.Path, required=True)
    known, rest = parser.parse_known_args()
    BUILD_DIR = known.build_dir.resolve()
    sys.argv = [sys.argv[0], *rest]
    main()
