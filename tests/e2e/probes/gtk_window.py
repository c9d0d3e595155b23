#!/usr/bin/python3
"""A plain GTK 3 window for proving the X window helpers.

  gtk_window.py TITLE WIDTH HEIGHT

A close request hides the window, as the program's main window does, and
prints "close-request"; each new size is printed as "size W H"."""

import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def main(title, width, height):
    window = Gtk.Window(title=title)
    window.set_default_size(width, height)
    window.add(Gtk.Label(label="Velkora"))

    def on_delete(widget, event):
        print("close-request", flush=True)
        widget.hide()
        return True

    def on_configure(widget, event):
        print(f"size {event.width} {event.height}", flush=True)
        return False

    window.connect("delete-event", on_delete)
    window.connect("configure-event", on_configure)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))
