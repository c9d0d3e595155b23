#!/usr/bin/python3
"""What `cmake --install` and the Debian package put on a system, and the installed program
running from it.

    test_install.py --build-dir BUILD [--work-dir DIR] [--service-host HOST] [unittest args]

The package is installed with dpkg inside the harness's private mount namespace, over
copy-on-write layers of /usr and /var: the machine's own package database and files never
change, and concurrent tests never see the package."""

import argparse
import os
import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest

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
        cls.share = cls.root / entry.split("/share/applications/")[0] / "share"
        cls.identifier = pathlib.Path(entry).name.removesuffix(".desktop")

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

    def test_the_package_holds_the_same_files(self):
        deb = build_package(self.folder / "package")
        self.assertEqual(package_files(deb), self.files)
        fields = subprocess.run(["dpkg-deb", "--field", str(deb), "Package", "Version", "Maintainer", "Depends"],
                                check=True, capture_output=True, text=True).stdout
        self.assertIn("Package: velkora\n", fields)
        self.assertIn("Version: 1.2.1\n", fields)
        self.assertIn("libwebkit2gtk-4.1-0", fields)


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


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--build-dir", type=pathlib.Path, required=True)
    known, rest = parser.parse_known_args()
    BUILD_DIR = known.build_dir.resolve()
    sys.argv = [sys.argv[0], *rest]
    main()
