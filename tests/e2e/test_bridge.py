#!/usr/bin/python3
"""The script bridge in the real engine: a service page in the home view calls commands
and gets one answer each, a call the access check refuses fails with its rejection text,
a frame finds no bridge; a download of the page lands in the Downloads folder."""

import pathlib
import sys
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402

TITLE = "Velkora · Orvendel"

# Served as the home page itself; each finding comes back as GET /report?<name>=<value>.
PROBE_PAGE = """<!doctype html><html lang="ms"><head><meta charset="utf-8"><title>Ujian</title></head><body>
<iframe sandbox="allow-scripts" srcdoc="<script>
  const handlers = window.webkit && window.webkit.messageHandlers;
  const names = handlers ? Object.getOwnPropertyNames(handlers).concat(Object.keys(handlers)) : [];
  fetch('/report?frame=' + typeof window.velkora + '&frame_handlers=' + names.length, {mode: 'no-cors'});
</script>"></iframe>
<iframe srcdoc="<script>fetch('/report?same_origin_frame=' + typeof window.velkora)</script>"></iframe>
<script>
const sent = [];
const report = (name, value) => sent.push(fetch('/report?' + name + '=' + encodeURIComponent(value)));
const reason = (error) => String(error && error.message !== undefined ? error.message : error);
(async () => {
  const bridge = window.velkora;
  report('bridge', typeof bridge);
  bridge.invoke = null;
  report('frozen', Object.isFrozen(bridge) && typeof bridge.invoke === 'function');
  try { report('set_unread', JSON.stringify(await bridge.invoke('set_unread', {n: 7}))); }
  catch (error) { report('set_unread', 'rejected ' + reason(error)); }
  try { await bridge.invoke('open_link', {id: '101'}); report('open_link', 'resolved'); }
  catch (error) { report('open_link', reason(error)); }
  try { await bridge.invoke('set_unread', {n: 'tujuh'}); report('bad_argument', 'resolved'); }
  catch (error) { report('bad_argument', 'rejected'); }
  await Promise.allSettled(sent);
  location.href = '/muat-turun/nota-keluaran-1.2.1.txt';
})();
</script></body></html>"""


class BridgeTest(E2ETestCase):
    def reports(self):
        found = {}
        for path in self.env.demo.paths_requested():
            if path.startswith("/report?"):
                found.update(urllib.parse.parse_qsl(path[len("/report?"):]))
        return found

    def test_calls_rejections_frames_and_a_download(self):
        self.env.demo.reset()
        self.env.demo.set_state(replies={
            "/app": {"status": 200, "content_type": "text/html; charset=utf-8", "body": PROBE_PAGE},
        })
        self.env.demo.clear_requests()
        self.env.notifications.clear()
        program = self.launch_program()
        self.env.windows.wait_for(title=TITLE, pid=program.pid, mapped=True)
        item = self.env.tray.wait_for_item()

        expected = {"bridge": "object", "frozen": "true", "set_unread": "null",
                    "open_link": "Command open_link not allowed by ACL", "bad_argument": "rejected",
                    "frame": "undefined", "same_origin_frame": "undefined",
                    # The handler's name is the frame's only way in; it must not be listed.
                    "frame_handlers": "0"}
        wait_until(lambda: expected.keys() <= self.reports().keys(), 20,
                   message=f"every report of the probe page, {sorted(expected)}")
        self.assertEqual({key: self.reports()[key] for key in expected}, expected)
        self.assertEqual(self.env.tray.tooltip_title(item), "Velkora (7)")

        # The demo offers its release notes as an attachment.
        saved = self.env.downloads / "nota-keluaran-1.2.1.txt"
        wait_until(saved.exists, 20, message=f"{saved} to be saved")
        (notice,) = self.env.notifications.wait_for(summary="Velkora · Muat turun")
        self.assertEqual(notice.body, f"Disimpan: {saved}")
        self.assertTrue(program.is_running(), program.output())


if __name__ == "__main__":
    main()
