"""Reading and driving top-level X windows the way a window manager would:
title, size, mapped state, a close request, a resize.

The display runs no window manager, so a close request is the
WM_DELETE_WINDOW client message that a manager would send, and a resize is a
plain configure request that the toolkit answers itself."""

import os

from Xlib import X, Xatom, display as xdisplay, error as xerror
from Xlib.protocol import event as xevent

from .waiting import wait_until


def connect(display):
    """A python-xlib connection to the virtual display, with its own cookie."""
    environment = display.environment()
    # python-xlib reads the cookie file named by XAUTHORITY while it connects.
    previous = os.environ.get("XAUTHORITY")
    os.environ["XAUTHORITY"] = environment["XAUTHORITY"]
    try:
        return xdisplay.Display(environment["DISPLAY"])
    finally:
        if previous is None:
            del os.environ["XAUTHORITY"]
        else:
            os.environ["XAUTHORITY"] = previous


class XWindows:
    def __init__(self, display):
        self._display = connect(display)
        self._atoms = {}

    def close(self):
        self._display.close()

    def _atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self._display.intern_atom(name)
        return self._atoms[name]

    def _window(self, xid):
        return self._display.create_resource_object("window", xid)

    def top_levels(self):
        """X ids of the root's children and, under a reparenting manager, their children."""
        ids = []
        for child in self._display.screen().root.query_tree().children:
            ids.append(child.id)
            try:
                ids.extend(grandchild.id for grandchild in child.query_tree().children)
            except xerror.BadWindow:
                pass
        return ids

    def title(self, xid):
        window = self._window(xid)
        try:
            name = window.get_full_property(self._atom("_NET_WM_NAME"), self._atom("UTF8_STRING"))
            if name is not None:
                return name.value.decode("utf-8", "replace")
            name = window.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
        except xerror.BadWindow:
            return None
        if name is None:
            return None
        value = name.value
        return value.decode("latin-1") if isinstance(value, bytes) else value

    def pid(self, xid):
        try:
            prop = self._window(xid).get_full_property(self._atom("_NET_WM_PID"), Xatom.CARDINAL)
        except xerror.BadWindow:
            return None
        return int(prop.value[0]) if prop is not None and len(prop.value) else None

    def client_leader(self, xid):
        try:
            prop = self._window(xid).get_full_property(self._atom("WM_CLIENT_LEADER"), Xatom.WINDOW)
        except xerror.BadWindow:
            return None
        return int(prop.value[0]) if prop is not None and len(prop.value) else None

    def find(self, title=None, pid=None):
        """X ids of the top-level windows with that title and/or that process id.

        A toolkit's group leader (a hidden window that others name as their
        WM_CLIENT_LEADER) is left out: it is never shown."""
        found = []
        leaders = set()
        for xid in self.top_levels():
            leader = self.client_leader(xid)
            if leader is not None and leader != xid:
                leaders.add(leader)
            if title is not None and self.title(xid) != title:
                continue
            if pid is not None and self.pid(xid) != pid:
                continue
            found.append(xid)
        return [xid for xid in found if xid not in leaders]

    def wait_for(self, title=None, pid=None, mapped=None, timeout=20.0):
        """The first window that matches, once one exists (and is mapped or not)."""
        def matching():
            for xid in self.find(title=title, pid=pid):
                if mapped is None or self.is_mapped(xid) == mapped:
                    return xid
            return None

        return wait_until(matching, timeout, message=f"a window titled {title!r} (pid {pid}, mapped {mapped})")

    def size(self, xid):
        geometry = self._window(xid).get_geometry()
        return geometry.width, geometry.height

    def is_mapped(self, xid):
        try:
            return self._window(xid).get_attributes().map_state == X.IsViewable
        except xerror.BadWindow:
            return False

    def exists(self, xid):
        try:
            self._window(xid).get_attributes()
            return True
        except xerror.BadWindow:
            return False

    def wm_class(self, xid):
        """WM_CLASS as (instance name, class name), or None."""
        try:
            return self._window(xid).get_wm_class()
        except xerror.BadWindow:
            return None

    def utf8_property(self, xid, name):
        try:
            prop = self._window(xid).get_full_property(self._atom(name), self._atom("UTF8_STRING"))
        except xerror.BadWindow:
            return None
        return prop.value.decode("utf-8", "replace") if prop is not None else None

    def icon_sizes(self, xid):
        """The (width, height) of each image in _NET_WM_ICON, in order."""
        try:
            prop = self._window(xid).get_full_property(self._atom("_NET_WM_ICON"), Xatom.CARDINAL)
        except xerror.BadWindow:
            return []
        values, sizes, at = (list(prop.value) if prop is not None else []), [], 0
        while at + 2 <= len(values):
            width, height = values[at], values[at + 1]
            sizes.append((width, height))
            at += 2 + width * height
        return sizes

    def request_close(self, xid):
        """Sends WM_DELETE_WINDOW, what a window manager's close button sends."""
        window = self._window(xid)
        message = xevent.ClientMessage(
            window=window, client_type=self._atom("WM_PROTOCOLS"),
            data=(32, [self._atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self._display.sync()

    def resize(self, xid, width, height):
        self._window(xid).configure(width=width, height=height)
        self._display.sync()
