#!/usr/bin/python3
"""A page that sends calls faster than they are answered, for 10 s: the program's memory
stays flat, the tray is answered throughout, every call is answered exactly once (a refused
one with its rejection; the page sends at most 128 at once and holds the rest itself, and one
over the bound of calls held there fails in the page), and the page is drained soon after the
flood ends."""

import json
import pathlib
import sys
import time
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.page_driver import PageDriver  # noqa: E402

TITLE = "Velkora · Orvendel"
FLOOD_SECONDS = 10
MAX_GROWTH_KIB = 100 * 1024
# The window must answer within 100 ms; the slack is for a loaded test machine.
MAX_TRAY_SECONDS = 0.5
BUSY = "Too many calls waiting to be sent (at most 16384)"

# Refused keys (one the table grants to another view, one nobody knows) and, in the home
# view, an admitted one. The flood runs as page script: in the home view through the driver,
# in a saved-link view as the page's own.
FLOOD = """
  const flood = window.__flood = {sent: 0, settled: 0, outcomes: {}, done: false};
  const keys = ['notify', 'open_link', 'window.title', 'tiada.apa'];
  const note = (text) => { flood.outcomes[text] = (flood.outcomes[text] || 0) + 1; flood.settled += 1; };
  const reason = (error) => String(error && error.message !== undefined ? error.message : error);
  const end = Date.now() + SECONDS * 1000;
  const burst = () => {
    const slice = Date.now() + 1000;
    while (Date.now() < slice) {
      const key = keys[flood.sent % keys.length];
      flood.sent += 1;
      let answer;
      try { answer = window.velkora.invoke(key, {title: 'Banjir', body: 'x'.repeat(200), id: '1'}); }
      catch (error) { note('threw'); continue; }
      answer.then(() => note('resolved'), (error) => note(reason(error)));
    }
    if (Date.now() < end) setTimeout(burst, 0); else flood.done = true;
  };
  burst();
""".replace("SECONDS", str(FLOOD_SECONDS))

SITE_PATH = "/banjir"
# Reports the flood once every call is answered: GET /report?flood=<JSON>.
SITE_PAGE = """<!doctype html><html lang="ms"><head><meta charset="utf-8"><title>Banjir</title></head>
<body><script>FLOOD
  const watch = setInterval(() => {
    if (!flood.done || flood.settled !== flood.sent) return;
    clearInterval(watch);
    fetch('/report?flood=' + encodeURIComponent(JSON.stringify(flood)));
  }, 200);
</script></body></html>""".replace("FLOOD", FLOOD)

LINK = {"id": 808, "name": "Laman Banjir", "url": f"https://pautan.velkora.example{SITE_PATH}",
        "color": "#b45309", "letter": "B", "open_in": "app", "shared": False}


def resident_kib(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise AssertionError(f"no VmRSS for pid {pid}")


class BridgeFloodTest(E2ETestCase):
    def start(self):
        demo = self.env.demo
        demo.reset()
        demo.set_state(links=[LINK], site_pages={**demo.state()["site_pages"], SITE_PATH: {"html": SITE_PAGE}})
        page = PageDriver(demo)
        page.install()
        demo.clear_requests()
        program = self.launch_program()
        self.env.windows.wait_for(title=TITLE, pid=program.pid, mapped=True)
        page.wait_for_load()
        item = self.env.tray.wait_for_item()
        wait_until(lambda: self.env.tray.menu(item).find(LINK["name"]), 20, message="the saved link in the tray menu")
        time.sleep(2)  # the page's own start-up calls are done
        return program, page, item

    def watch(self, program, item, flood_reported):
        """Memory and the tray while the flood lasts and until the page has every answer;
        returns the page's account of the flood."""
        before = peak = resident_kib(program.pid)
        tray_seconds = []
        deadline = time.monotonic() + FLOOD_SECONDS
        while time.monotonic() < deadline:
            started = time.monotonic()
            self.env.tray.activate(item)
            tray_seconds.append(time.monotonic() - started)
            peak = max(peak, resident_kib(program.pid))
            time.sleep(0.5)
        flood = wait_until(flood_reported, 20, message="every call of the flood answered")
        peak = max(peak, resident_kib(program.pid))
        self.assertTrue(program.is_running(), program.output())
        self.assertLess(peak - before, MAX_GROWTH_KIB, f"grew from {before} KiB to {peak} KiB")
        self.assertLess(max(tray_seconds), MAX_TRAY_SECONDS, tray_seconds)
        self.assertEqual(sum(flood["outcomes"].values()), flood["sent"])
        return flood

    def test_a_flood_from_the_home_view_is_bounded_and_answered(self):
        program, page, item = self.start()
        page.run(FLOOD)

        def reported():
            flood = page.run("return window.__flood;", timeout=60)
            return flood["done"] and flood["settled"] == flood["sent"] and flood

        flood = self.watch(program, item, reported)
        self.assertEqual(set(flood["outcomes"]), {"resolved", "Command open_link not allowed by ACL",
                                                  "Command tiada.apa not allowed by ACL", BUSY}, flood["outcomes"])

    def test_a_flood_from_a_saved_link_view_costs_nothing(self):
        program, page, item = self.start()
        self.env.tray.click_menu_label(item, LINK["name"])

        def reported():
            for path in self.env.demo.paths_requested():
                if path.startswith("/report?flood="):
                    return json.loads(urllib.parse.unquote(path[len("/report?flood="):]))
            return None

        flood = self.watch(program, item, reported)
        # The view has no bridge, so every call fails in the page itself.
        self.assertEqual(set(flood["outcomes"]), {"threw"}, flood["outcomes"])


if __name__ == "__main__":
    main()
