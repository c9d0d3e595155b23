#!/usr/bin/python3
"""Loads one address in a WebKitGTK 4.1 view and prints how it went, as one
JSON line: {"event": "finished"|"tls-error"|"failed"|"timeout", "uri", "title", ...}.

  webkit_load.py URL [TIMEOUT_SECONDS]

It proves what the program relies on: the engine resolves the service host and
trusts the certificate through the namespace's bind-mounted CA bundle."""

import json
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402


def main(url, timeout):
    outcome = {}

    def finish(**report):
        if not outcome:
            outcome.update(report)
            Gtk.main_quit()

    def on_load_changed(view, event):
        if event == WebKit2.LoadEvent.FINISHED:
            finish(event="finished", uri=view.get_uri(), title=view.get_title() or "")

    def on_tls_error(view, failing_uri, certificate, errors):
        finish(event="tls-error", uri=failing_uri, errors=int(errors))
        return True

    def on_load_failed(view, event, failing_uri, error):
        finish(event="failed", uri=failing_uri, error=error.message)
        return True

    window = Gtk.Window(title="webkit probe")
    window.set_default_size(800, 600)
    view = WebKit2.WebView()
    view.get_settings().set_hardware_acceleration_policy(WebKit2.HardwareAccelerationPolicy.NEVER)
    view.connect("load-changed", on_load_changed)
    view.connect("load-failed-with-tls-errors", on_tls_error)
    view.connect("load-failed", on_load_failed)
    window.add(view)
    window.show_all()
    GLib.timeout_add_seconds(timeout, lambda: finish(event="timeout", uri=url) or False)
    view.load_uri(url)
    Gtk.main()
    print(json.dumps(outcome), flush=True)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 30)
