"""A WebKitGTK view that runs the service page script the way the home view does, in front of a
loopback server that plays every host. The server is the view's HTTP proxy, so a page can sit
on "app.test" with no port in its address, beside "other.test" and "app.test:8080"."""

import collections
import json
import os
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import gi

gi.require_version("WebKit2", "4.1")
from gi.repository import WebKit2  # noqa: E402

# The engine driving shared with the rail page's harness lives one folder up.
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from page_view import PageView  # noqa: E402

# Runs before the service script, in every frame: a recording bridge, a clock the test moves by
# hand, the stored mark a test asks for in the address (?mark=... or ?nomark), and a report of
# what a framed document saw.
PRELUDE = r"""
(function () {
  window.__calls = [];
  window.__texts = [];  // the arguments as the bridge would send them
  window.__errors = [];
  window.addEventListener('error', function (e) { window.__errors.push(String(e.message)); });
  if (!/[?&]nobridge\b/.test(location.search)) {
    window.velkora = {
      invoke: function (command, args) {
        window.__calls.push({ command: command, args: JSON.parse(JSON.stringify(args)) });
        window.__texts.push({ command: command, text: JSON.stringify(args) });
        return Promise.resolve(null);
      }
    };
  }

  var now = 0, timers = [], nextId = 1;
  function add(kind, fn, delay) {
    var t = { id: nextId++, kind: kind, fn: fn, delay: Number(delay) || 0 };
    t.due = now + t.delay;
    timers.push(t);
    return t.id;
  }
  window.setTimeout = function (fn, delay) { return add('timeout', fn, delay); };
  window.setInterval = function (fn, delay) { return add('interval', fn, delay); };
  window.clearTimeout = window.clearInterval = function (id) {
    timers = timers.filter(function (t) { return t.id !== id; });
  };
  window.__clock = {
    schedule: function () { return timers.map(function (t) { return { kind: t.kind, delay: t.delay }; }); },
    // Runs every timer due within the next `ms` milliseconds, in time order.
    advance: function (ms) {
      var end = now + ms, fired = [];
      for (;;) {
        var next = null;
        timers.forEach(function (t) { if (t.due <= end && (!next || t.due < next.due)) next = t; });
        if (!next) break;
        now = next.due;
        if (next.kind === 'timeout') timers.splice(timers.indexOf(next), 1); else next.due += next.delay;
        fired.push({ kind: next.kind, at: now });
        next.fn();
      }
      now = end;
      return fired;
    }
  };

  var mark = /[?&]mark=([^&]*)/.exec(location.search);
  if (mark) localStorage.setItem('velkora-desktop-last', decodeURIComponent(mark[1]));
  if (/[?&]nomark\b/.test(location.search)) localStorage.removeItem('velkora-desktop-last');

  if (window.top !== window) {
    window.addEventListener('load', function () {
      document.getElementById('inner').click();
      var report = { print: String(window.print).indexOf('[native code]') >= 0,
                     open: String(window.open).indexOf('[native code]') >= 0,
                     timers: window.__clock.schedule().length, calls: window.__calls, clicks: window.__clicks,
                     href: location.href };
      fetch('/frame-report', { method: 'POST', body: JSON.stringify(report) });
    });
  }
})();
"""

# Every page of every host. Its own click listener sees whether the click was already cancelled
# and then cancels it, so the engine itself never opens a window or starts a download.
PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>Halaman</title></head><body>
<a id="blank" target="_blank" href="next?from=blank"><span id="inner">Buka</span></a>
<a id="download" target="_blank" download href="/fail.txt">Muat turun</a>
<a id="plain" href="/next?from=plain">Biasa</a>
<script>
window.__clicks = [];
document.addEventListener('click', function (e) {
  window.__clicks.push({ id: e.target.id, prevented: e.defaultPrevented });
  e.preventDefault();
});
</script>
</body></html>
"""

FRAMED = """<!doctype html>
<html><body><iframe src="%s"></iframe></body></html>
"""

INLINE = """<!doctype html>
<html><body><script id="s">{script}</script><p id="after">akhir</p></body></html>
"""

Reply = collections.namedtuple("Reply", "status body")


class Handler(BaseHTTPRequestHandler):
    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self._answer()

    def do_POST(self):
        self._answer()

    def _answer(self):
        address = urllib.parse.urlsplit(self.path)
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0)) if self.command == "POST" else b""
        self.server.record(address, self.headers, body)
        path = address.path
        if path == "/links/feed":
            return self._reply(self.server.links_reply)
        if path == "/notifications/feed":
            return self._reply(self.server.next_feed_reply())
        if path == "/frame-report":
            return self._send(204, "text/plain", b"")
        if path == "/framed":
            target = urllib.parse.parse_qs(address.query)["src"][0]
            return self._send(200, "text/html", (FRAMED % target).encode())
        if path == "/inline":
            return self._send(200, "text/html", INLINE.replace("{script}", self.server.inline_script).encode())
        if path == "/favicon.ico":
            return self._send(404, "text/plain", b"")
        return self._send(200, "text/html; charset=utf-8", PAGE.encode(), {"Set-Cookie": "sesi=ada; Path=/"})

    def _reply(self, reply):
        if reply.status is None:  # a network failure: the connection ends without an answer
            self.close_connection = True
            return
        body = reply.body if isinstance(reply.body, str) else json.dumps(reply.body)
        self._send(reply.status, "application/json", body.encode())

    def _send(self, status, content_type, data, extra=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        for name, value in (extra or {}).items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)


class ServiceServer(ThreadingHTTPServer):
    """Answers absolute-form requests for any host on loopback, and records them."""

    daemon_threads = True
    EMPTY_FEED = Reply(200, {"ok": True, "items": [], "last": 0, "unread": 0})

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.lock = threading.Lock()
        self.log = []
        self.links_reply = Reply(200, {"ok": True, "links": []})
        self.feed_replies = collections.deque()
        self.inline_script = ""
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)
        self.thread.start()

    @property
    def proxy(self):
        return "http://127.0.0.1:%d" % self.server_address[1]

    def record(self, address, headers, body):
        with self.lock:
            self.log.append({"host": address.netloc, "path": address.path, "query": address.query,
                             "referer": headers.get("Referer"), "cookie": headers.get("Cookie"),
                             "body": body.decode("utf-8", "replace")})

    def next_feed_reply(self):
        with self.lock:
            return self.feed_replies.popleft() if self.feed_replies else self.EMPTY_FEED

    def reset(self):
        with self.lock:
            self.log = []
            self.links_reply = Reply(200, {"ok": True, "links": []})
            self.feed_replies.clear()

    def requests(self, path=None):
        with self.lock:
            return [r for r in self.log if path is None or r["path"] == path]

    def close(self):
        self.shutdown()
        self.server_close()


class ServiceView(PageView):
    POLL_SECONDS = 0.02

    def __init__(self, server, script):
        self.server = server
        self.new_windows = 0

        data = WebKit2.WebsiteDataManager.new_ephemeral()
        data.set_network_proxy_settings(WebKit2.NetworkProxyMode.CUSTOM,
                                        WebKit2.NetworkProxySettings.new(server.proxy, None))
        context = WebKit2.WebContext.new_with_website_data_manager(data)
        self.content = WebKit2.UserContentManager()
        view = WebKit2.WebView(web_context=context, user_content_manager=self.content)
        view.connect("create", self._on_create)
        self.use_script(script)
        super().__init__(view, 800, 600)

    def use_script(self, script):
        """The prelude and the script, in every frame (the guard is what is tested)."""
        self.content.remove_all_scripts()
        for source in (PRELUDE, script):
            self.content.add_script(WebKit2.UserScript.new(
                source, WebKit2.UserContentInjectedFrames.ALL_FRAMES,
                WebKit2.UserScriptInjectionTime.START, None, None))

    def _on_create(self, view, action):
        self.new_windows += 1
        return None

    def load(self, uri):
        # A navigation the last test set off may finish first; only this one counts.
        self._load(uri, "loading " + uri, counts=lambda view: view.get_uri() == uri)
        self.new_windows = 0

    def uri(self):
        return self.view.get_uri()

    def calls(self, command=None):
        return [c for c in self.js("window.__calls") if command is None or c["command"] == command]

    def call_texts(self, command):
        return [c["text"] for c in self.js("window.__texts") if c["command"] == command]

    def advance(self, ms):
        return self.js("window.__clock.advance(%d)" % ms)

    def mark(self):
        return self.js("localStorage.getItem('velkora-desktop-last')")
