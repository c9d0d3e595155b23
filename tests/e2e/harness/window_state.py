"""What a window manager would read of a window beyond XWindows: which window
has the input focus, and the size limits the program asks for (WM_NORMAL_HINTS)."""

from Xlib import Xatom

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

    def minimum_size(self, xid):
        """(width, height) the window asks to be at least, or None when it asks nothing."""
        window = self._display.create_resource_object("window", xid)
        hints = window.get_full_property(Xatom.WM_NORMAL_HINTS, Xatom.WM_SIZE_HINTS)
        if hints is None or len(hints.value) < 7 or not hints.value[0] & P_MIN_SIZE:
            return None
        return int(hints.value[5]), int(hints.value[6])
