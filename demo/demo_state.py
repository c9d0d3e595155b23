"""What the demo service knows about its one user, shared by the public site and
the control endpoint.

Tests replace parts of it through the control endpoint, sometimes with values
the real service would never send (a link without an id, an unread count that
is text); the site passes such values on unchanged so the program's handling
of them can be tested. Every read and write goes through the lock."""

import copy
import threading

DEFAULT_USER = "Aminah Yusof"

DEFAULT_LINKS = [
    {"id": 101, "name": "Forum Komuniti", "url": "https://pautan.velkora.example/forum",
     "color": "#2f855a", "letter": "F", "open_in": "app", "shared": False},
    {"id": 102, "name": "Jadual Kelas", "url": "https://pautan.velkora.example/jadual",
     "color": "#2b6cb0", "letter": "J", "open_in": "app", "shared": True},
    {"id": 103, "name": "Blog Orvendel", "url": "https://www.orvendel.example/blog",
     "color": "#c05621", "letter": "B", "open_in": "browser", "shared": False},
]

DEFAULT_NOTIFICATIONS = [
    {"number": 1, "title": "Selamat datang ke Velkora",
     "body": "Akaun anda sudah sedia untuk digunakan."},
    {"number": 2, "title": "Mesyuarat pasukan",
     "body": "Mesyuarat mingguan bermula pukul 10:00 pagi esok."},
    {"number": 3, "title": "Laporan bulanan",
     "body": "Laporan bulan ini sudah boleh disemak."},
]

DEFAULT_UNREAD = 2

# Pages of the other site that the default saved links point to. A title that
# starts with a count in parentheses is how such a site shows its unread items.
DEFAULT_SITE_PAGES = {
    "/forum": {"title": "(2) Forum Komuniti",
               "heading": "Forum Komuniti",
               "text": "Dua topik baharu menunggu anda sejak lawatan terakhir."},
    "/jadual": {"title": "Jadual Kelas",
                "heading": "Jadual Kelas",
                "text": "Isnin hingga Jumaat, 8:00 pagi hingga 1:00 petang."},
}

# Keys a test may replace with PUT /state, and the JSON type each must have.
SETTABLE = {
    "signed_in": bool,
    "user": str,
    "links": list,
    "notifications": list,
    "unread": object,     # passed on as it is, also when it is not a number
    "site_pages": dict,
    "replies": dict,      # path -> {"status", "body", "content_type"}: a canned reply
}


def default_state():
    return {
        "signed_in": True,
        "user": DEFAULT_USER,
        "links": copy.deepcopy(DEFAULT_LINKS),
        "notifications": copy.deepcopy(DEFAULT_NOTIFICATIONS),
        "unread": DEFAULT_UNREAD,
        "site_pages": copy.deepcopy(DEFAULT_SITE_PAGES),
        "replies": {},
    }


class DemoState:
    def __init__(self):
        self._lock = threading.Lock()
        self._state = default_state()

    def snapshot(self):
        with self._lock:
            return copy.deepcopy(self._state)

    def reset(self):
        with self._lock:
            self._state = default_state()

    def update(self, changes):
        """Replaces the given keys. Returns an error text, or None."""
        if not isinstance(changes, dict):
            return "the body must be a JSON object"
        for key, value in changes.items():
            if key not in SETTABLE:
                return f"unknown key {key!r}; settable: {', '.join(SETTABLE)}"
            if not isinstance(value, SETTABLE[key]):
                return f"{key!r} must be of JSON type {SETTABLE[key].__name__}"
        with self._lock:
            self._state.update(copy.deepcopy(changes))
        return None

    def set_signed_in(self, signed_in):
        with self._lock:
            self._state["signed_in"] = signed_in

    def add_link(self, name, url, open_in, color):
        with self._lock:
            links = self._state["links"]
            ids = [link["id"] for link in links
                   if isinstance(link, dict) and isinstance(link.get("id"), int)]
            link = {"id": max(ids, default=100) + 1, "name": name, "url": url,
                    "color": color, "letter": name[:1].upper(), "open_in": open_in,
                    "shared": False}
            links.append(link)
            return copy.deepcopy(link)

    def push_notification(self, title, body):
        """Adds a notification after the newest one and counts it unread."""
        with self._lock:
            number = last_number(self._state["notifications"]) + 1
            item = {"number": number}
            if title is not None:
                item["title"] = title
            if body is not None:
                item["body"] = body
            self._state["notifications"].append(item)
            if isinstance(self._state["unread"], int):
                self._state["unread"] += 1
            return number

    def mark_all_read(self):
        with self._lock:
            self._state["unread"] = 0


def last_number(notifications):
    numbers = [item["number"] for item in notifications
               if isinstance(item, dict) and isinstance(item.get("number"), int)]
    return max(numbers, default=0)
