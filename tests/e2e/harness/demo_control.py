"""Client of the demo service's control socket (demo/control_endpoint.py)."""

import http.client
import json
import socket


class _UnixConnection(http.client.HTTPConnection):
    def __init__(self, socket_path, timeout):
        super().__init__("demo", timeout=timeout)
        self._socket_path = str(socket_path)

    def connect(self):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(self.timeout)
        self.sock.connect(self._socket_path)


class DemoControl:
    def __init__(self, socket_path, timeout=10.0):
        self._socket_path = socket_path
        self._timeout = timeout

    def _request(self, method, path, body=None):
        connection = _UnixConnection(self._socket_path, self._timeout)
        try:
            data = None if body is None else json.dumps(body).encode()
            connection.request(method, path, body=data,
                               headers={"Content-Type": "application/json"} if data else {})
            response = connection.getresponse()
            value = json.loads(response.read() or b"null")
        finally:
            connection.close()
        if response.status != 200:
            raise RuntimeError(f"demo control {method} {path}: {response.status} {value}")
        return value

    def state(self):
        return self._request("GET", "/state")

    def set_state(self, **changes):
        """Replaces the given keys: signed_in, user, links, notifications, unread,
        site_pages, replies (path -> {"status", "body", "content_type"})."""
        return self._request("PUT", "/state", changes)

    def reset(self):
        return self._request("POST", "/reset")

    def push_notification(self, title, body=None):
        """One more notification after the newest; returns its number."""
        return self._request("POST", "/notifications", {"title": title, "body": body})["number"]

    def requests(self):
        """The request log: dicts with time, method, host, path (with query), status and
        cookie (the Cookie header sent, or None)."""
        return self._request("GET", "/requests")

    def clear_requests(self):
        self._request("DELETE", "/requests")

    def paths_requested(self, method="GET"):
        return [entry["path"] for entry in self.requests() if entry["method"] == method]
