"""The requests the public site has answered, in arrival order, for tests to read."""

import threading
import time


class RequestLog:
    def __init__(self):
        self._lock = threading.Lock()
        self._entries = []

    def record(self, method, host, path, status, cookie=None):
        entry = {"time": time.time(), "method": method, "host": host,
                 "path": path, "status": status, "cookie": cookie}
        with self._lock:
            self._entries.append(entry)

    def entries(self):
        with self._lock:
            return list(self._entries)

    def clear(self):
        with self._lock:
            self._entries.clear()
