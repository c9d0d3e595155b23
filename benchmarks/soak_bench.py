#!/usr/bin/python3
"""Soak run of the real program: the demo's notification feed polled fast from the home
view (notify and set_unread), saved-link views opened from the tray and closed by a
changed set_links, link pages whose titles keep changing their badges, and the home view
reloaded now and then. Every minute it prints the PSS, the anonymous memory and the open
file descriptors of the program and of its whole process tree, and how many link views
have been opened so far; after the first minutes they should stay flat.

  sudo /usr/bin/python3 benchmarks/soak_bench.py --binary build/velkora [--minutes 30]

Runs in the end-to-end namespace (root), like tests/e2e."""

import argparse
import itertools
import json
import pathlib
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from harness import Environment, wait_until  # noqa: E402
from harness import paths, process_tree  # noqa: E402
from harness.page_driver import PageDriver  # noqa: E402

TITLE = "Velkora · Orvendel"
SITE = f"https://{paths.SITE_HOST}"
LINKS = [
    {"id": 301, "name": "Forum Soak", "url": f"{SITE}/forum", "color": "#7b3fa0", "letter": "F",
     "open_in": "app", "shared": False},
    {"id": 302, "name": "Jadual Soak", "url": f"{SITE}/jadual", "color": "#0f766e", "letter": "J",
     "open_in": "app", "shared": True},
    {"id": 303, "name": "Berita Soak", "url": "https://www.orvendel.example/berita", "color": "#b91c1c",
     "letter": "B", "open_in": "browser", "shared": False},
]
# A link page whose title counts up, so its rail badge changes every half second.
COUNTING_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>(0) %(name)s</title></head>
<body><h1>%(name)s</h1><script>
let n = 0;
setInterval(() => { n = (n + 1) %% 150; document.title = '(' + n + ') %(name)s'; }, 500);
</script></body></html>"""

# The home page's own fast poll of the feed, as the service script does it every 60 s.
FAST_POLL = """
if (!window.soakPoll) {
  let last = Number(localStorage.getItem('velkora-desktop-last') || 0);
  window.soakPoll = setInterval(async () => {
    try {
      const reply = await (await fetch('/notifications/feed?after=' + last, {credentials: 'same-origin'})).json();
      if (!reply.ok) return;
      for (const item of reply.items || []) window.velkora.invoke('notify', {title: item.title, body: item.body || ''});
      last = Math.max(last, reply.last);
      window.velkora.invoke('set_unread', {n: reply.unread});
    } catch (error) {}
  }, %(poll_ms)d);
}
return null;
"""
SET_LINKS = "await window.velkora.invoke('set_links', {links: %s}); return null;"


class Soak:
    def __init__(self, env, program, page, poll_ms, open_views=True):
        self.env, self.program, self.page, self.poll_ms = env, program, page, poll_ms
        self.open_views = open_views
        self.item = env.tray.wait_for_item()
        self.cycles = 0
        self.views_opened = 0

    def start_fast_poll(self):
        self.page.run(FAST_POLL % {"poll_ms": self.poll_ms})

    def reload_home(self):
        loads = self.page.loads()
        self.page.run("setTimeout(() => location.reload(), 50); return null;")
        self.page.wait_for_load(loads + 1)
        self.start_fast_poll()

    def set_links(self, links):
        self.page.run(SET_LINKS % json.dumps(links))

    def menu_has(self, label):
        return self.env.tray.menu(self.item).find(label) is not None

    def cycle(self):
        """One round: a notification, each in-app link opened from the tray, then dropped by
        a changed list (which closes its view) and given back; every third round a reload."""
        self.cycles += 1
        self.env.demo.push_notification(f"Soak {self.cycles}", "Pemberitahuan ujian.")
        for link in LINKS[:2] if self.open_views else []:
            wait_until(lambda: self.menu_has(link["name"]), 10, message=f"{link['name']} in the tray menu")
            self.env.tray.click_menu_label(self.item, link["name"])
            self.views_opened += 1
            time.sleep(2)
        self.set_links(LINKS[2:])
        time.sleep(1)
        self.set_links(LINKS)
        if self.cycles % 3 == 0:
            self.reload_home()
        self.env.notifications.clear()

    def figures(self):
        pids = process_tree.tree(self.program.pid)
        memory = {pid: process_tree.memory_kib(pid) for pid in pids}
        return {
            "program_pss": memory[self.program.pid]["pss"],
            "program_anon": memory[self.program.pid]["anon"],
            "program_fds": process_tree.open_fds(self.program.pid),
            "tree_pss": sum(m["pss"] for m in memory.values()),
            "tree_anon": sum(m["anon"] for m in memory.values()),
            "tree_fds": sum(process_tree.open_fds(pid) for pid in pids),
            "engine_processes": len(pids) - 1,
        }

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", type=pathlib.Path, required=True)
    parser.add_argument("--minutes", type=float, default=30.0)
    parser.add_argument("--poll-ms", type=int, default=500, help="the home page's feed poll interval")
    # The engine keeps about 20 KiB of every view it has made, closed or not
    # (velkora_view_churn measures that); without views what is left is the program's own.
    parser.add_argument("--without-link-views", action="store_true",
                        help="open no link views, to tell the engine's cost per view from the rest")
    parser.add_argument("--work-dir", type=pathlib.Path, default=pathlib.Path(tempfile.gettempdir()) / "velkora-soak")
    options = parser.parse_args()

    with Environment(options.work_dir, "soak-bench", paths.built_service_host(options.binary)) as env:
        env.demo.reset()
        page = PageDriver(env.demo)
        page.install()
        env.demo.set_state(links=LINKS, site_pages={
            "/forum": {"html": COUNTING_PAGE % {"name": "Forum"}},
            "/jadual": {"html": COUNTING_PAGE % {"name": "Jadual"}},
        })
        program = env.launch([options.binary.resolve()])
        try:
            env.windows.wait_for(title=TITLE, pid=program.pid, mapped=True)
            page.wait_for_load()
            soak = Soak(env, program, page, options.poll_ms, open_views=not options.without_link_views)
            soak.start_fast_poll()
            print("minute  program PSS     anon  fds    tree PSS     anon  fds  engine processes  rounds  views"
                  "   (KiB; anon: anonymous and shared memory)", flush=True)
            begin = time.monotonic()
            for minute in itertools.count():
                deadline = begin + 60 * (minute + 1)
                while time.monotonic() < deadline:
                    soak.cycle()
                    # The demo's request log only grows; the soak does not need it.
                    env.demo.clear_requests()
                    if not program.is_running():
                        raise SystemExit(f"the program ended:\n{program.output()}")
                f = soak.figures()
                print(f"{minute + 1:6d}  {f['program_pss']:11d}  {f['program_anon']:7d}  {f['program_fds']:3d}  "
                      f"{f['tree_pss']:10d}  {f['tree_anon']:7d}  {f['tree_fds']:3d}  "
                      f"{f['engine_processes']:16d}  {soak.cycles:6d}  {soak.views_opened:5d}", flush=True)
                if minute + 1 >= options.minutes:
                    break
        finally:
            program.stop()


if __name__ == "__main__":
    main()
