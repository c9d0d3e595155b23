"""What a user sees of a window and does with the pointer: the colour of a pixel
inside it, and clicks through the XTEST extension as a real pointer would make them."""

import time

from Xlib import X
from Xlib.ext import xtest

from .x_windows import connect

LEFT_BUTTON = 1
RIGHT_BUTTON = 3


class WindowPixels:
    def __init__(self, display):
        self._display = connect(display)

    def close(self):
        self._display.close()

    def _window(self, xid):
        return self._display.create_resource_object("window", xid)

    def pixel(self, xid, x, y):
        """The colour at (x, y) of the window as "#rrggbb" (a 24-bit TrueColor screen)."""
        image = self._window(xid).get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
        blue, green, red = image.data[0], image.data[1], image.data[2]
        return f"#{red:02x}{green:02x}{blue:02x}"

    def row(self, xid, y, x_from, x_to):
        """The colours of the pixels x_from .. x_to - 1 on row y."""
        image = self._window(xid).get_image(x_from, y, x_to - x_from, 1, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        return [f"#{data[i + 2]:02x}{data[i + 1]:02x}{data[i]:02x}" for i in range(0, len(data), 4)]

    def column(self, xid, x, y_from, y_to):
        """The colours of the pixels y_from .. y_to - 1 in column x."""
        image = self._window(xid).get_image(x, y_from, 1, y_to - y_from, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        return [f"#{data[i + 2]:02x}{data[i + 1]:02x}{data[i]:02x}" for i in range(0, len(data), 4)]

    def click(self, xid, x, y, button=LEFT_BUTTON):
        """Moves the pointer to (x, y) inside the window and presses and releases button."""
        root = self._display.screen().root
        position = root.translate_coords(self._window(xid), x, y)
        xtest.fake_input(self._display, X.MotionNotify, x=position.x, y=position.y)
        self._display.sync()
        time.sleep(0.1)
        xtest.fake_input(self._display, X.ButtonPress, button)
        self._display.sync()
        time.sleep(0.05)
        xtest.fake_input(self._display, X.ButtonRelease, button)
        self._display.sync()
