#!/usr/bin/python3
"""The tray's autostart item writes an entry that starts a program that is there: also after
an upgrade replaced the running file, and never one that names a file that is gone."""

import configparser
import os
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402

AUTOSTART = "Mula bila komputer dibuka"


class AutostartTest(E2ETestCase):
    def setUp(self):
        self.entry = self.env.config_home / "autostart" / "Velkora.desktop"
        self.addCleanup(self.entry.unlink, missing_ok=True)
        self.folder = self.env.run_dir / f"copy-{self.id().rsplit('.', 1)[-1]}"
        self.folder.mkdir()
        self.program_file = self.folder / "velkora"
        shutil.copy(self.options.binary, self.program_file)

    def start_copy(self):
        program = self.env.launch([self.program_file])
        self.addCleanup(program.stop)
        item = self.env.tray.wait_for_item()
        return program, item

    def autostart_state(self, item):
        return self.env.tray.menu(item).find(AUTOSTART).properties.get("toggle-state")

    def read_entry(self):
        parser = configparser.ConfigParser(interpolation=None, strict=True)
        parser.optionxform = str
        parser.read_string(self.entry.read_text())
        return parser["Desktop Entry"]

    def test_after_the_running_file_was_replaced_the_entry_names_its_path(self):
        program, item = self.start_copy()
        # What a package upgrade does: the new file takes the old one's name.
        replacement = self.folder / "velkora.new"
        shutil.copy(self.options.binary, replacement)
        os.replace(replacement, self.program_file)
        self.assertTrue(os.readlink(f"/proc/{program.pid}/exe").endswith(" (deleted)"))

        self.env.tray.click_menu_label(item, AUTOSTART)
        wait_until(self.entry.exists, 10, message="the autostart entry")
        entry = self.read_entry()
        self.assertEqual(entry["Exec"], f'"{self.program_file}" "--hidden"')
        self.assertEqual(entry["Name"], "Velkora")
        self.assertTrue(entry.get("Icon"), self.entry.read_text())
        checked = subprocess.run(["desktop-file-validate", str(self.entry)], capture_output=True, text=True)
        self.assertEqual((checked.returncode, checked.stdout), (0, ""), checked.stdout + checked.stderr)
        wait_until(lambda: self.autostart_state(item) == 1, 10, message="the item checked")

    def test_with_the_running_file_gone_no_entry_is_written(self):
        program, item = self.start_copy()
        self.program_file.unlink()
        self.env.tray.click_menu_label(item, AUTOSTART)
        # Menu items are handled one after the other: once the download item chosen next has
        # reached the opener, the autostart item has done all it does.
        self.env.opener.clear()
        self.env.tray.click_menu_label(item, "Muat turun versi terkini")
        self.env.opener.wait_for()
        self.assertFalse(self.entry.exists(), self.entry.read_text() if self.entry.exists() else "")
        self.assertEqual(self.autostart_state(item), 0)
        self.assertTrue(program.is_running(), program.output())


if __name__ == "__main__":
    main()
