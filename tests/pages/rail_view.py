"""The rail page in a real WebKitGTK view, loaded from a secure local scheme the way the
program serves it, with a recording bridge in place of the program's."""

import json

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import Gdk, Gio, GLib, Gtk, WebKit2  # noqa: E402

from page_view import PageView  # noqa: E402

RAIL_URL = "velkora://localhost/rail.html"

# Runs before the page's own script. Records every bridge call and every uncaught error.
BRIDGE = """
window.__calls = [];
window.__errors = [];
window.addEventListener('error', function (e) { window.__errors.push(String(e.message)); });
window.velkora = {
  invoke: function (command, args) {
    window.__calls.push({ command: command, args: JSON.parse(JSON.stringify(args)) });
    return Promise.resolve(null);
  }
};
"""


class RailView(PageView):
    def __init__(self, page_bytes, width=64, height=480):
        self.page = page_bytes
        self.engine_menus = 0

        context = WebKit2.WebContext.get_default()
        context.register_uri_scheme("velkora", self._serve)
        context.get_security_manager().register_uri_scheme_as_secure("velkora")
        # The https favicon server uses a throwaway certificate.
        context.get_website_data_manager().set_tls_errors_policy(WebKit2.TLSErrorsPolicy.IGNORE)

        content = WebKit2.UserContentManager()
        content.add_script(WebKit2.UserScript.new(
            BRIDGE, WebKit2.UserContentInjectedFrames.TOP_FRAME,
            WebKit2.UserScriptInjectionTime.START, None, None))
        view = WebKit2.WebView.new_with_user_content_manager(content)
        view.connect("context-menu", self._on_context_menu)
        view.connect("script-dialog", self._on_script_dialog)
        self.dialogs = []
        super().__init__(view, width, height)

    def _serve(self, request):
        stream = Gio.MemoryInputStream.new_from_bytes(GLib.Bytes.new(self.page))
        request.finish(stream, len(self.page), "text/html")

    def _on_context_menu(self, *args):
        self.engine_menus += 1
        return True  # never actually open a menu

    def _on_script_dialog(self, view, dialog):
        # An alert from injected markup must fail a test, not block the engine.
        self.dialogs.append(dialog.get_message())
        return True

    def load(self):
        self._load(RAIL_URL, "loading the rail page")
        self.engine_menus = 0
        self.dialogs = []

    def call(self, function, *args):
        """Calls one of the page's global functions with JSON arguments, as the shell does."""
        return self.js(f"window.{function}({', '.join(json.dumps(a) for a in args)})")

    def calls(self):
        return self.js("window.__calls")

    def errors(self):
        return self.js("window.__errors")

    def center_of(self, selector):
        return self.js(
            "(function () { var r = document.querySelector(%s).getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(selector))

    def press(self, selector, button):
        """A real press and release of a mouse button, through GTK into the engine."""
        x, y = self.center_of(selector)
        window = self.view.get_window()
        pointer = Gdk.Display.get_default().get_default_seat().get_pointer()
        origin_x, origin_y = window.get_origin()[1:]
        for kind in (Gdk.EventType.BUTTON_PRESS, Gdk.EventType.BUTTON_RELEASE):
            event = Gdk.Event.new(kind)
            event.button.window = window
            event.button.send_event = 1
            event.button.x, event.button.y = float(x), float(y)
            event.button.x_root, event.button.y_root = float(origin_x + x), float(origin_y + y)
            event.button.button = button
            event.button.time = Gtk.get_current_event_time()
            event.set_device(pointer)
            Gtk.main_do_event(event)
        self.wait(0.2)

    def screenshot(self, path):
        self.wait(0.3)  # let the last change reach the screen
        window = self.view.get_window()
        allocation = self.view.get_allocation()
        image = Gdk.pixbuf_get_from_window(window, allocation.x, allocation.y, allocation.width, allocation.height)
        image.savev(path, "png", [], [])
