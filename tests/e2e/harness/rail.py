"""The rail and the content area as a user sees them: the rail's buttons found by their
colours, clicks on them, their unread badges and the active marker, and the colour that
fills the view shown beside the rail."""

from .waiting import wait_until

RAIL_WIDTH = 64
# Inside the buttons' left half: clear of the letter, the badge and the favicon.
BUTTON_COLUMN = 20
BUTTON_SIZE = 42
BUTTON_LEFT = 11
MARKER_COLUMN = 1  # inside the marker also while its button is hovered (scaled up)
MARKER_COLOR = "#a8e51c"
BADGE_COLOR = "#ef4444"


def colour_page(title, background, body="", script=""):
    """A page that fills its view with one colour; a link or a clickable layer in body
    covers the whole view."""
    return ('<!doctype html><html lang="ms"><head><meta charset="utf-8">'
            f"<title>{title}</title><style>html,body{{margin:0;height:100%;background:{background}}}"
            "a,div{position:fixed;inset:0}</style></head>"
            f"<body>{body}<script>{script}</script></body></html>")


class Rail:
    def __init__(self, pixels, windows, xid):
        self._pixels = pixels
        self._windows = windows
        self._xid = xid

    def _column(self):
        _, height = self._windows.size(self._xid)
        return self._pixels.column(self._xid, BUTTON_COLUMN, 0, min(height, 700))

    def button_top(self, color, timeout=30.0):
        """The top row of the button filled with color, once the rail shows it."""
        column = wait_until(lambda: (c := self._column()) and color in c and c, timeout,
                            message=f"the rail button {color}")
        return column.index(color)

    def click(self, color):
        self._pixels.click(self._xid, BUTTON_COLUMN, self.button_top(color) + BUTTON_SIZE // 2)

    def has_badge(self, color):
        """Whether the button shows its red badge at its top right corner."""
        top = self.button_top(color)
        right = BUTTON_LEFT + BUTTON_SIZE
        red = sum(self._pixels.row(self._xid, y, right - 14, RAIL_WIDTH).count(BADGE_COLOR)
                  for y in range(max(top - 7, 0), top + 13))
        return red >= 20

    def is_marked(self, color):
        """Whether the active marker stands left of the button."""
        middle = self.button_top(color) + BUTTON_SIZE // 2
        return self._pixels.pixel(self._xid, MARKER_COLUMN, middle) == MARKER_COLOR

    def content_color(self):
        """The colour in the middle of the content area, right of the rail."""
        width, height = self._windows.size(self._xid)
        return self._pixels.pixel(self._xid, RAIL_WIDTH + (width - RAIL_WIDTH) // 2, height // 2)

    def click_content(self):
        width, height = self._windows.size(self._xid)
        self._pixels.click(self._xid, RAIL_WIDTH + (width - RAIL_WIDTH) // 2, height // 2)

    def wait_for_content(self, color, timeout=20.0):
        wait_until(lambda: self.content_color() == color, timeout,
                   message=f"the content area in {color} (now {self.content_color()})")
