"""Runs scripts in the home view: the demo serves a driver page as the home page,
which fetches its next script from a canned reply, runs it and reports the outcome
back as a GET whose query the request log keeps.

The driver page is a page of the service host, so the program's service page
script and the bridge are in it as in any service page."""

import json
import urllib.parse

from .waiting import wait_until

SCRIPT_PATH = "/e2e/script"
RESULT_PATH = "/e2e/result"
LOADED_PATH = "/e2e/loaded"

DRIVER_PAGE = """<!doctype html><html lang="ms"><head><meta charset="utf-8"><title>Pemandu</title>
<style>html,body{margin:0;height:100%;background:#fff}</style></head><body>
<script>
(async () => {
  const next = async () => (await fetch('/e2e/script?t=' + Date.now(), {cache: 'no-store'})).json();
  const say = (path) => fetch(path, {cache: 'no-store'}).catch(() => {});
  const text = (error) => String(error && error.message !== undefined ? error.message : error);
  // A reloaded page must not run the last script again: it starts from the current order.
  let seen = (await next()).seq;
  say('/e2e/loaded?seq=' + seen + '&t=' + Date.now());
  for (;;) {
    try {
      const order = await next();
      if (order.seq > seen) {
        seen = order.seq;
        let outcome;
        try { outcome = {value: await (0, eval)('(async () => {' + order.code + '\\n})()')}; }
        catch (error) { outcome = {error: text(error)}; }
        if (outcome.value === undefined) outcome.value = null;
        await say('/e2e/result?seq=' + seen + '&outcome=' + encodeURIComponent(JSON.stringify(outcome)));
      }
    } catch (error) {}
    await new Promise((done) => setTimeout(done, 50));
  }
})();
</script></body></html>"""


class ScriptError(AssertionError):
    """A script that threw (or whose promise was rejected) in the page."""


class PageDriver:
    def __init__(self, demo):
        self._demo = demo
        self._seq = 0
        self._replies = {}
        self._code = ""

    def install(self, **replies):
        """Serves the driver page as the home page, beside the other canned
        replies given (path -> {"status", "body", "content_type"})."""
        self._replies = {
            **replies,
            "/app": {"status": 200, "content_type": "text/html; charset=utf-8", "body": DRIVER_PAGE},
        }
        self._publish("")

    def set_reply(self, path, reply):
        """Adds or replaces one canned reply (None removes it) and keeps the driver's own."""
        if reply is None:
            self._replies.pop(path, None)
        else:
            self._replies[path] = reply
        self._publish_current()

    def loads(self):
        """How many times a driver page has loaded since the request log was emptied."""
        return sum(1 for path in self._demo.paths_requested() if path.startswith(LOADED_PATH + "?"))

    def wait_for_load(self, count=1, timeout=30.0):
        wait_until(lambda: self.loads() >= count, timeout, message=f"{count} load(s) of the driver page")

    def run(self, code, timeout=20.0):
        """Runs code as the body of an async function in the home view's page and
        returns what it returns (through JSON); raises ScriptError when it throws."""
        outcome = self.outcome(code, timeout)
        if "error" in outcome:
            raise ScriptError(f"the page script threw: {outcome['error']}\n{code}")
        return outcome["value"]

    def outcome(self, code, timeout=20.0):
        """{"value": ...} or {"error": text} of running code in the page."""
        self._seq += 1
        self._publish(code)
        prefix = f"{RESULT_PATH}?seq={self._seq}&"
        path = wait_until(lambda: next((p for p in self._demo.paths_requested() if p.startswith(prefix)), None),
                          timeout, message=f"the outcome of script {self._seq}")
        query = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(path).query))
        return json.loads(query["outcome"])

    def _publish(self, code):
        self._code = code
        self._publish_current()

    def _publish_current(self):
        order = {"status": 200, "content_type": "application/json",
                 "body": json.dumps({"seq": self._seq, "code": self._code})}
        self._demo.set_state(replies={**self._replies, SCRIPT_PATH: order})
