"""The control endpoint: tests set the demo's state and read its request log
through it. It listens on a unix socket only, never on the public host and port,
so nothing a page does can reach it.

  GET    /state          the whole state
  PUT    /state          replace the keys given in the JSON body
  POST   /reset          the default state, and an empty request log
  POST   /notifications  {"title", "body"}: one more notification, counted unread
  GET    /requests       the request log: [{time, method, host, path, status, cookie}]
  DELETE /requests       empty the request log
"""

import http.server
import json
import os
import socketserver


class ControlServer(socketserver.ThreadingUnixStreamServer):
    daemon_threads = True

    def __init__(self, path, state, log):
        self.state = state
        self.log = log
        if os.path.exists(path):
            os.unlink(path)
        old_mask = os.umask(0o177)  # the socket is for its owner only
        try:
            super().__init__(path, ControlHandler)
        finally:
            os.umask(old_mask)
        self.socket_path = path

    def server_close(self):
        super().server_close()
        if os.path.exists(self.socket_path):
            os.unlink(self.socket_path)


class ControlHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def address_string(self):
        return "control"

    def do_GET(self):
        if self.path == "/state":
            return self._json(200, self.server.state.snapshot())
        if self.path == "/requests":
            return self._json(200, self.server.log.entries())
        return self._json(404, {"error": "no such control path"})

    def do_PUT(self):
        if self.path != "/state":
            return self._json(404, {"error": "no such control path"})
        body, error = self._read_json()
        if error is None:
            error = self.server.state.update(body)
        if error is not None:
            return self._json(400, {"error": error})
        return self._json(200, self.server.state.snapshot())

    def do_POST(self):
        if self.path == "/reset":
            self._read_json()
            self.server.state.reset()
            self.server.log.clear()
            return self._json(200, self.server.state.snapshot())
        if self.path == "/notifications":
            body, error = self._read_json()
            if error is None and not isinstance(body, dict):
                error = "the body must be a JSON object"
            if error is not None:
                return self._json(400, {"error": error})
            number = self.server.state.push_notification(body.get("title"), body.get("body"))
            return self._json(200, {"number": number})
        return self._json(404, {"error": "no such control path"})

    def do_DELETE(self):
        if self.path != "/requests":
            return self._json(404, {"error": "no such control path"})
        self.server.log.clear()
        return self._json(200, [])

    def _read_json(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length > 0 else b""
        if not raw:
            return {}, None
        try:
            return json.loads(raw), None
        except ValueError as error:
            return None, f"the body is not JSON: {error}"

    def _json(self, status, value):
        data = json.dumps(value, ensure_ascii=False).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
