#!/usr/bin/python3
"""Downloads as a user meets them, from the home view and from a saved link's view: saved
in the Downloads folder under the name the page gives (or "download"), never over a file
that is there already (the new one takes the next free name), shortened when the name is
too long for the file system; a response the engine cannot show is a download too; a
download cut off by the network, or one whose folder cannot be made, ends with the failure
notice and leaves nothing behind. Without a user-dirs file the folder is ~/Downloads, and a
configured folder that is missing is made."""

import pathlib
import shutil
import stat
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.page_driver import PageDriver  # noqa: E402
from harness.paths import SITE_HOST  # noqa: E402

TITLE = "Velkora · Orvendel"
NOTICE = "Velkora · Muat turun"
FAILED = "Muat turun gagal."
LONG_NAME = "a" * 296 + ".pdf"
# The engine writes beside the file under its name and ".wkdownload" until the end.
LONG_NAME_SAVED = "a" * 240 + ".pdf"


def attachment(name, data, content_type="application/octet-stream", **extra):
    disposition = "attachment" if name is None else f'attachment; filename="{name}"'
    return {"status": 200, "content_type": content_type, "body": data,
            "headers": {"Content-Disposition": disposition}, **extra}


# (case, path, reply, where it is saved or None for a failure)
CASES = [
    ("named", "/muat/laporan", attachment("laporan.pdf", "laporan satu"), "laporan.pdf"),
    ("same_name_again", "/muat/laporan-lagi", attachment("laporan.pdf", "laporan dua"), "laporan (1).pdf"),
    ("over_a_file_of_the_user", "/muat/rancangan", attachment("rancangan.pdf", "baharu"), "rancangan (1).pdf"),
    ("no_name", "/muat/tanpa-nama/", attachment("", "tanpa nama"), "download"),
    ("not_showable", "/muat/arkib", {"status": 200, "content_type": "application/zip", "body": "PK arkib"},
     "arkib.zip"),
    ("too_long_a_name", "/muat/panjang", attachment(LONG_NAME, "panjang"), LONG_NAME_SAVED),
    # A markup server would show "R&D.txt" if the path were not escaped for it.
    ("markup_in_the_name", "/muat/tanda", attachment("R&amp;D.txt", "tanda"), "R&amp;D.txt"),
    ("cut_off", "/muat/putus", attachment("putus.bin", "x" * 200000, cut_after=1000), None),
]
USER_FILE = ("rancangan.pdf", "fail pengguna")


def saved_link(index, path):
    return {"id": 700 + index, "name": f"Muat {index}", "url": f"https://{SITE_HOST}{path}", "color": "#7b3fa0",
            "letter": "M", "open_in": "app", "shared": False}


def files_in(folder):
    return sorted(p.name for p in folder.iterdir()) if folder.exists() else []


class DownloadsTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.launch_with_driven_home(TITLE, {path: reply for _, path, reply, _ in CASES},
                                    links=[saved_link(i, path) for i, (_, path, _, _) in enumerate(CASES)],
                                    site_pages={path: reply for _, path, reply, _ in CASES})

    def setUp(self):
        self.assertTrue(self.program.is_running(), self.program.output())
        for name in files_in(self.env.downloads):
            (self.env.downloads / name).unlink()
        name, text = USER_FILE
        (self.env.downloads / name).write_text(text)

    def download(self, where, index, path):
        if where == "home":
            # Once the script's outcome is sent: a navigation may cut off the page's requests.
            self.page.run(f"setTimeout(() => {{ location.href = {path!r}; }}, 50); return null;")
        else:
            self.env.tray.click_menu_label(self.item, saved_link(index, path)["name"])

    def check(self, saved_as):
        """The notice of the download just made, and what it left in the folder."""
        (notice,) = self.env.notifications.wait_for(summary=NOTICE, timeout=20)
        if saved_as is None:
            self.assertEqual(notice.text, FAILED)
            return
        saved = self.env.downloads / saved_as
        self.assertEqual(notice.text, f"Disimpan: {saved}")
        self.assertTrue(saved.is_file(), files_in(self.env.downloads))

    def test_downloads_from_the_home_view_and_from_a_saved_link(self):
        for where in ("home", "link"):
            self.setUp()
            for index, (case, path, reply, saved_as) in enumerate(CASES):
                with self.subTest(where=where, case=case):
                    self.env.notifications.clear()
                    before = set(files_in(self.env.downloads))
                    self.download(where, index, path)
                    self.check(saved_as)
                    added = set(files_in(self.env.downloads)) - before
                    self.assertEqual(added, {saved_as} if saved_as else set())
                    if saved_as:
                        self.assertEqual((self.env.downloads / saved_as).read_text(), reply["body"])
            # Every file that was there is there still, as it was.
            self.assertEqual((self.env.downloads / USER_FILE[0]).read_text(), USER_FILE[1])
            self.assertEqual((self.env.downloads / "laporan.pdf").read_text(), "laporan satu")
        self.assertTrue(self.program.is_running(), self.program.output())


class DownloadsFolderTest(E2ETestCase):
    """Each case starts the program afresh: the folder is looked up once per run."""

    def setUp(self):
        self.user_dirs = self.env.config_home / "user-dirs.dirs"
        self.addCleanup(self.user_dirs.write_text, self.user_dirs.read_text())
        self.env.demo.reset()
        self.page = PageDriver(self.env.demo)
        self.page.install(**{"/muat/folder": attachment("folder.txt", "isi")})
        self.env.notifications.clear()

    def download_once(self):
        self.env.demo.clear_requests()
        program = self.launch_program()
        self.env.windows.wait_for(title=TITLE, pid=program.pid, mapped=True)
        self.page.wait_for_load()
        self.page.run("setTimeout(() => { location.href = '/muat/folder'; }, 50); return null;")
        (notice,) = self.env.notifications.wait_for(summary=NOTICE, timeout=20)
        self.assertTrue(program.is_running(), program.output())
        program.stop()
        return notice.text

    def test_without_a_user_dirs_file_the_folder_is_downloads_in_the_home_folder(self):
        self.user_dirs.unlink()
        saved = self.env.downloads / "folder.txt"
        self.addCleanup(saved.unlink, missing_ok=True)
        self.assertEqual(self.download_once(), f"Disimpan: {saved}")
        self.assertEqual(saved.read_text(), "isi")
        self.assertFalse((self.env.home / "folder.txt").exists())

    def test_a_configured_folder_that_is_missing_is_made(self):
        folder = self.env.home / "Muat Turun Baharu"
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        self.user_dirs.write_text('XDG_DOWNLOAD_DIR="$HOME/Muat Turun Baharu"\n')
        self.assertEqual(self.download_once(), f"Disimpan: {folder / 'folder.txt'}")
        self.assertEqual(stat.S_IMODE(folder.stat().st_mode), 0o755)

    def test_a_folder_that_cannot_be_made_fails_the_download_and_leaves_nothing(self):
        blocker = self.env.home / "bukan-folder"
        blocker.write_text("sebuah fail")
        self.addCleanup(blocker.unlink)
        self.user_dirs.write_text('XDG_DOWNLOAD_DIR="$HOME/bukan-folder/Muat"\n')
        self.assertEqual(self.download_once(), FAILED)
        left = [p for p in self.env.home.rglob("folder.txt*")]
        self.assertEqual(left, [])
        self.assertEqual(blocker.read_text(), "sebuah fail")


if __name__ == "__main__":
    main()
