"""Test double of the user's default handlers for web, mail and telephone
addresses: a desktop entry, made the default in the program's private
configuration, whose command records each address it is given instead of
starting a browser. GIO's launcher and xdg-open both honour it."""

import json
import pathlib
import shlex

from . import paths
from .waiting import wait_until

DESKTOP_ID = "velkora-e2e-opener.desktop"
SCHEMES = ("http", "https", "mailto", "tel")

# The program tunes its web engine with these; the programs it launches must not inherit them.
TUNING_VARIABLES = ("WEBKIT_DISABLE_COMPOSITING_MODE",)

# What a launcher hands a program so that its window may come forward: X's startup id, or
# Wayland's activation token.
STARTUP_VARIABLES = ("DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN")

RECORDER = """import json, os, sys, time
tuning = {name: os.environ[name] for name in %r if name in os.environ}
startup = {name: os.environ[name] for name in %r if name in os.environ}
with open(sys.argv[1], "a", encoding="utf-8") as log:
    for address in sys.argv[2:]:
        log.write(json.dumps({"url": address, "time": time.time(), "tuning": tuning, "startup": startup}) + "\\n")
""" % (TUNING_VARIABLES, STARTUP_VARIABLES)


class UrlOpener:
    def __init__(self, run_dir, data_home, config_home):
        self._log = pathlib.Path(run_dir) / "opened.jsonl"
        self._recorder = pathlib.Path(run_dir) / "record_opened.py"
        self._data_home = pathlib.Path(data_home)
        self._config_home = pathlib.Path(config_home)

    def install(self):
        self._recorder.write_text(RECORDER)
        self._log.touch()
        mime_types = ";".join(f"x-scheme-handler/{scheme}" for scheme in SCHEMES)
        command = " ".join(shlex.quote(part) for part in (paths.PYTHON, str(self._recorder), str(self._log)))
        applications = self._data_home / "applications"
        applications.mkdir(parents=True, exist_ok=True)
        (applications / DESKTOP_ID).write_text(
            "[Desktop Entry]\nType=Application\nName=Velkora test opener\n"
            f"Exec={command} %U\nMimeType={mime_types};\nNoDisplay=true\nStartupNotify=true\n")
        defaults = "".join(f"x-scheme-handler/{scheme}={DESKTOP_ID}\n" for scheme in SCHEMES)
        self._config_home.mkdir(parents=True, exist_ok=True)
        (self._config_home / "mimeapps.list").write_text(
            "[Default Applications]\n" + defaults + "\n[Added Associations]\n" + defaults)

    def opened(self):
        """The addresses opened so far, in order."""
        return [entry["url"] for entry in self._entries()]

    def tuning_seen(self):
        """Per address opened, the program's tuning variables the handler found in its environment."""
        return [entry["tuning"] for entry in self._entries()]

    def startup_seen(self):
        """Per address opened, the startup id or activation token the handler was given."""
        return [entry["startup"] for entry in self._entries()]

    def _entries(self):
        lines = self._log.read_text(encoding="utf-8").splitlines()
        return [json.loads(line) for line in lines if line.strip()]

    def clear(self):
        self._log.write_text("")

    def wait_for(self, count=1, timeout=10.0):
        return wait_until(lambda: self.opened() if len(self.opened()) >= count else None,
                          timeout, message=f"{count} address(es) handed to the default handler")
