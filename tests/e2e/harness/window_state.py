"""What a window manager would read of a window beyond XWindows: which window
has the input focus, the size limits the program asks for (WM_NORMAL_HINTS), and,
under a window manager, the active window and the stacking order."""

from Xlib import X, Xatom

from .x_windows import connect

# ICCCM 4.1.2.3: the flags word of WM_SIZE_HINTS, then min_width, min_height at 5 and 6.
P_MIN_SIZE = 1 << 4


class WindowState:
    def __init__(self, display):
        self._display = connect(display)

    def close(self):
        self._display.close()

    def focused(self):
        """The X id of the window with the input focus (0 or 1 for none or the root's pointer)."""
        focus = self._display.get_input_focus().focus
        return focus if isinstance(focus, int) else focus.id

    def drop_focus(self):
        """Takes the input focus from every window, so that the next window to take it shows."""
        self._display.set_input_focus(X.NONE, X.RevertToNone, X.CurrentTime)
        self._display.sync()

    def active(self):
        """The X id of the window the window manager made active, or None."""
        root = self._display.screen().root
        prop = root.get_full_property(self._display.intern_atom("_NET_ACTIVE_WINDOW"), Xatom.WINDOW)
        return int(prop.value[0]) if prop is not None and len(prop.value) and prop.value[0] else None

    def stacking(self):
        """The managed windows from bottom to top, as the window manager lists them."""
        root = self._display.screen().root
        prop = root.get_full_property(self._display.intern_atom("_NET_CLIENT_LIST_STACKING"), Xatom.WINDOW)
        return [int(xid) for xid in prop.value] if prop is not None else []

    def is_forward(self, xid):
        """Whether the window is the active one and above every other managed window."""
        stacking = self.stacking()
        return self.active() == xid and bool(stacking) and stacking[-1] == xid

    def server_time(self):
        """The X server's time now, read off the event of a property change."""
        window = self._display.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                                           event_mask=X.PropertyChangeMask)
        try:
            window.change_property(self._display.intern_atom("VELKORA_TEST_TIME"), Xatom.STRING, 8, b"")
            self._display.flush()
            while True:
                event = self._display.next_event()
                if event.type == X.PropertyNotify and event.window.id == window.id:
                    return int(event.time)
        finally:
            window.destroy()
            self._display.flush()

    def startup_id(self, xid):
        """The startup id the window carries (_NET_STARTUP_ID), or None."""
        window = self._display.create_resource_object("window", xid)
        prop = window.get_full_property(self._display.intern_atom("_NET_STARTUP_ID"),
                                        self._display.intern_atom("UTF8_STRING"))
        return prop.value.decode() if prop is not None else None

    def minimum_size(self, xid):
        """(width, height) the window asks to be at least, or None when it asks nothing."""
        window = self._display.create_resource_object("window", xid)
        hints = window.get_full_property(Xatom.WM_NORMAL_HINTS, Xatom.WM_SIZE_HINTS)
        if hints is None or len(hints.value) < 7 or not hints.value[0] & P_MIN_SIZE:
            return None
        return int(hints.value[5]), int(hints.value[6])
