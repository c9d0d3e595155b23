"""The public HTTPS site: the service's pages and feeds on the service host, and
the pages of the saved links on the other site's host."""

import http.server
import json
import pathlib
import socket
import urllib.parse

import demo_state
import pages

STATIC = pathlib.Path(__file__).resolve().parent / "static"

RELEASE_NOTES = (
    "Velkora 1.2.1\n"
    "\n"
    "- Notifikasi desktop untuk setiap notifikasi baharu.\n"
    "- Pautan Saya di sisi kiri tetingkap.\n"
    "- Ikon di dulang sistem dengan menu pintas.\n"
)


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, state, log, tls_context, site_host):
        self.state = state
        self.log = log
        self.tls_context = tls_context
        self.site_host = site_host
        super().__init__(address, SiteHandler)

    def handle_error(self, request, client_address):
        # A client that drops the connection or fails the handshake is no fault of ours.
        pass


class SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "VelkoraDemo/1.0"
    sys_version = ""

    def setup(self):
        # Headers and body go out in separate writes: with Nagle's algorithm the body
        # would wait for the client's delayed ACK (~40 ms a reply).
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        # The handshake runs here, on the request's own thread, so one stalled
        # client cannot hold up the accepting loop.
        self.request = self.server.tls_context.wrap_socket(self.request, server_side=True)
        super().setup()

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self._answer()

    def do_HEAD(self):
        self._answer()

    def do_POST(self):
        self._answer()

    def _answer(self):
        url = urllib.parse.urlsplit(self.path)
        host = (self.headers.get("Host") or "").split(":")[0].lower()
        self.form = self._read_form() if self.command == "POST" else {}
        state = self.server.state.snapshot()
        if host == self.server.site_host:
            status = self._site(url, state)
        else:
            status = self._service(url, state)
        self.server.log.record(self.command, host, self.path, status, self.headers.get("Cookie"))

    # The other site: one page per path, as the state describes it.
    def _site(self, url, state):
        entry = state["site_pages"].get(url.path)
        if self.command == "POST" or not isinstance(entry, dict):
            return self._html(404, pages.not_found(state))
        # A page given whole (tests' hostile pages) is sent as it stands; a reply given whole too.
        if isinstance(entry.get("html"), str):
            return self._html(200, entry["html"])
        if "body" in entry:
            return self._canned(entry)
        return self._html(200, pages.site_page(entry))

    def _service(self, url, state):
        query = dict(urllib.parse.parse_qsl(url.query))
        canned = state["replies"].get(url.path)
        if isinstance(canned, dict):
            return self._canned(canned)
        route = (self.command if self.command != "HEAD" else "GET", url.path)
        if route == ("GET", "/"):
            return self._redirect("/app")
        if route == ("GET", "/app"):
            return self._html(200, pages.today(state, query))
        if route == ("GET", "/notifications"):
            return self._html(200, pages.notifications(state))
        if route == ("GET", "/links"):
            if query.get("add") == "1":
                return self._html(200, pages.link_form(state))
            return self._html(200, pages.links(state))
        if route == ("GET", "/muat-turun"):
            return self._html(200, pages.download(state))
        if route == ("GET", "/muat-turun/nota-keluaran-1.2.1.txt"):
            return self._attachment("nota-keluaran-1.2.1.txt", RELEASE_NOTES.encode())
        if route == ("GET", "/static/velkora.css"):
            return self._send(200, "text/css; charset=utf-8", (STATIC / "velkora.css").read_bytes())
        if route == ("GET", "/links/feed"):
            return self._links_feed(state)
        if route == ("GET", "/notifications/feed"):
            return self._notifications_feed(state, query)
        if route == ("POST", "/links"):
            return self._add_link(state)
        if route == ("POST", "/notifications/read"):
            self.server.state.mark_all_read()
            return self._redirect("/notifications")
        if route == ("POST", "/masuk"):
            self.server.state.set_signed_in(True)
            return self._redirect("/app")
        if route == ("POST", "/keluar"):
            self.server.state.set_signed_in(False)
            return self._redirect("/app")
        return self._html(404, pages.not_found(state))

    def _links_feed(self, state):
        if not state["signed_in"]:
            return self._json(401, {"ok": False, "error": "Sila log masuk."})
        return self._json(200, {"ok": True, "links": state["links"]})

    def _notifications_feed(self, state, query):
        if not state["signed_in"]:
            return self._json(401, {"ok": False, "error": "Sila log masuk."})
        try:
            after = int(query.get("after", "0"))
        except ValueError:
            return self._json(400, {"ok": False, "error": "Nilai 'after' tidak sah."})
        notifications = state["notifications"]
        newer = [item for item in notifications
                 if isinstance(item, dict) and isinstance(item.get("number"), int) and item["number"] > after]
        newer.sort(key=lambda item: item["number"])
        items = [{key: value for key, value in item.items() if key != "number"} for item in newer]
        return self._json(200, {"ok": True, "items": items,
                                "last": demo_state.last_number(notifications),
                                "unread": state["unread"]})

    def _add_link(self, state):
        if not state["signed_in"]:
            return self._redirect("/app")
        form = self.form
        name = form.get("name", "").strip()
        url = form.get("url", "").strip()
        if not name or urllib.parse.urlsplit(url).scheme not in ("http", "https"):
            return self._html(400, pages.link_form(state))
        open_in = "browser" if form.get("open_in") == "browser" else "app"
        self.server.state.add_link(name[:60], url, open_in, form.get("color") or "#2b6cb0")
        return self._redirect("/links")

    def _read_form(self):
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            length = 0
        if length > 64 * 1024:
            self.close_connection = True  # the unread body would corrupt the next request
            return {}
        body = self.rfile.read(length) if length > 0 else b""
        return dict(urllib.parse.parse_qsl(body.decode("utf-8", "replace")))

    def _canned(self, canned):
        body = canned.get("body", "")
        if not isinstance(body, str):
            body = json.dumps(body)
        return self._send(int(canned.get("status", 200)), canned.get("content_type", "application/json"),
                          body.encode(), canned.get("headers"), canned.get("cut_after"))

    def _html(self, status, document):
        return self._send(status, "text/html; charset=utf-8", document.encode())

    def _json(self, status, value):
        return self._send(status, "application/json", json.dumps(value, ensure_ascii=False).encode())

    def _attachment(self, name, data):
        return self._send(200, "text/plain; charset=utf-8", data,
                          {"Content-Disposition": f'attachment; filename="{name}"'})

    def _redirect(self, location):
        return self._send(303, "text/plain", b"", {"Location": location})

    def _send(self, status, content_type, data, extra=None, cut_after=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        for name, value in (extra or {}).items():
            # As UTF-8 bytes, as real servers send them (a realm in Malay, say): the handler
            # itself writes Latin-1 only.
            self.send_header(name, value.encode().decode("latin-1"))
        self.end_headers()
        if self.command == "HEAD":
            return status
        if isinstance(cut_after, int):
            # The connection breaks off after that many bytes of the announced body.
            self.wfile.write(data[:cut_after])
            self.wfile.flush()
            self.close_connection = True
            self.request.shutdown(2)
            return status
        self.wfile.write(data)
        return status
