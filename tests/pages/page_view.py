"""Driving a WebKitGTK view from a test: its own window, a main loop run with a timeout, loading,
running script in the page and waiting. Each page's harness builds its view and adds its own parts."""

import json

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402


class ScriptError(Exception):
    pass


class PageView:
    # How often wait_until looks at its condition.
    POLL_SECONDS = 0.05

    def __init__(self, view, width, height):
        """Shows a view its subclass has built, in a window of its own."""
        self.loop = GLib.MainLoop()
        self.view = view
        self.view.get_settings().set_hardware_acceleration_policy(WebKit2.HardwareAccelerationPolicy.NEVER)

        self.window = Gtk.Window()
        self.window.set_default_size(width, height)
        self.window.add(self.view)
        self.window.show_all()

    def _run(self, seconds, what):
        timed_out = []

        def expire():
            timed_out.append(True)
            self.loop.quit()
            return False

        source = GLib.timeout_add(int(seconds * 1000), expire)
        self.loop.run()
        if timed_out:
            raise TimeoutError(what)
        GLib.source_remove(source)

    def _load(self, uri, what, counts=lambda view: True):
        """Loads uri and returns once a load that counts has finished."""
        def changed(view, event):
            if event == WebKit2.LoadEvent.FINISHED and counts(view):
                self.loop.quit()

        handler = self.view.connect("load-changed", changed)
        self.view.load_uri(uri)
        try:
            self._run(15, what)
        finally:
            self.view.disconnect(handler)

    def js(self, script):
        """Evaluates script in the page and returns its value, turned into Python through JSON."""
        result = {}

        def done(view, outcome):
            try:
                value = view.evaluate_javascript_finish(outcome)
                result["value"] = None if value.is_undefined() else json.loads(value.to_json(0))
            except GLib.Error as error:
                result["error"] = error.message
            self.loop.quit()

        self.view.evaluate_javascript(script, -1, None, None, None, done)
        self._run(10, script)
        if "error" in result:
            raise ScriptError(f"{result['error']} in: {script}")
        return result["value"]

    def wait(self, seconds):
        GLib.timeout_add(int(seconds * 1000), lambda: self.loop.quit() and False)
        self.loop.run()

    def wait_until(self, predicate, seconds=5, what="a condition"):
        deadline = GLib.get_monotonic_time() + int(seconds * 1e6)
        while not predicate():
            if GLib.get_monotonic_time() > deadline:
                raise TimeoutError(what)
            self.wait(self.POLL_SECONDS)
