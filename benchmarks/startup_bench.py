#!/usr/bin/python3
"""The program against the engine alone and against Chromium's app mode, interleaved in one
run on the same ~50 KB page served as the service's /app in the service namespace, each start
with a fresh profile. Prints medians [min-max] and the ratios of the medians:

- exec -> page ready (the page's load event and its data fetch done), exec -> the service's
  first request;
- PSS and anon+shmem PSS of the whole process tree at ready and 10 s later; CPU of the tree
  in those 10 s (and, with --idle-minute, over the following minute, which holds a feed poll);
- the PSS that one and five opened saved-link views add (per view);
- the bridge round trip: 10,000 sequential set_unread calls, awaited one by one, against the
  floor program's own script-message-with-reply round trip.

The floor is benchmarks/floor_view.cpp (velkora_floor): the same two views in a window,
nothing else. Chromium is measured when `chromium` is installed; --baseline adds another build
of the program (say, main's) to the same interleaved run.

  sudo /usr/bin/python3 benchmarks/startup_bench.py --binary build/bench/velkora \\
      --floor build/bench/benchmarks/velkora_floor [--baseline OTHER] [--runs 7] [--idle-minute]

Runs in the end-to-end namespace (root), like tests/e2e."""

import argparse
import json
import os
import pathlib
import shutil
import signal
import statistics
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from harness import Environment, wait_until  # noqa: E402
from harness import paths, process_tree  # noqa: E402
from harness.page_driver import PageDriver  # noqa: E402

SITE = f"https://{paths.SITE_HOST}"
RAIL_PAGE = paths.REPO / "dist" / "rail.html"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
SETTLE_S = 10.0

LINKS = [{"id": 400 + k, "name": f"Pautan {k}", "url": f"{SITE}/bench-link?{k}", "color": "#0f766e",
          "letter": "P", "open_in": "app", "shared": False} for k in range(1, 6)]
LINK_PAGE = ("<!doctype html><html lang=\"ms\"><head><meta charset=\"utf-8\"><title>Pautan</title></head><body>"
             + "".join(f"<p>Perenggan {i} halaman pautan.</p>" for i in range(200)) + "</body></html>")


def bench_page():
    """About 50 KB: style, a long article, and a script that fetches the page's data after
    the load event, renders it and then reports the page ready."""
    rows = "".join(
        f"<tr><td>{i}</td><td>Tugasan {i}</td><td>Catatan ringkas untuk baris {i} dalam jadual hari ini.</td></tr>"
        for i in range(250))
    article = "".join(
        f"<p>Perenggan {i}: Velkora menyimpan nota, tugasan dan pautan anda di satu tempat yang mudah dicapai.</p>"
        for i in range(150))
    return f"""<!doctype html><html lang="ms"><head><meta charset="utf-8"><title>Hari ini</title>
<style>body{{font-family:sans-serif;margin:0 24px}}table{{border-collapse:collapse}}td{{padding:2px 8px;border-bottom:1px solid #ddd}}
.card{{border:1px solid #ccc;border-radius:8px;padding:8px;margin:8px 0}}</style></head><body>
<h1>Hari ini</h1><div id="data" class="card">Memuatkan...</div><table>{rows}</table>{article}
<script>
window.addEventListener('load', async () => {{
  const reply = await (await fetch('/bench/data', {{cache: 'no-store'}})).json();
  document.getElementById('data').textContent = reply.items.join(', ');
  requestAnimationFrame(() => fetch('/bench/ready?t=' + Date.now(), {{cache: 'no-store'}}));
}});
</script></body></html>"""


def canned(body, content_type="text/html; charset=utf-8"):
    return {"status": 200, "content_type": content_type, "body": body}


BENCH_REPLIES = {
    "/app": canned(bench_page()),
    "/bench/data": canned(json.dumps({"items": [f"Tugasan {i}" for i in range(20)]}), "application/json"),
    "/bench/ready": canned("", "text/plain"),
}

# -- figures of a process tree


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            stat = pathlib.Path(f"/proc/{pid}/stat").read_text()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        total += int(fields[11]) + int(fields[12])  # utime, stime
    return total


def memory_mib(pids):
    """PSS and anon+shmem PSS of the processes, in MiB."""
    pss = anon_shmem = 0
    for pid in pids:
        try:
            lines = pathlib.Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines()
        except OSError:
            continue
        for line in lines:
            key, _, rest = line.partition(":")
            if key == "Pss":
                pss += int(rest.split()[0])
            elif key in ("Pss_Anon", "Pss_Shmem"):
                anon_shmem += int(rest.split()[0])
    return pss / 1024, anon_shmem / 1024


# -- the peers


class Peer:
    """kind is "velkora" for a build of the program, else the peer's name."""

    def __init__(self, name, command, kind=None):
        self.name, self.command, self.kind = name, command, kind or name

    def launch(self, env, profile):
        return env.launch(self.command(profile), extra_environment={
            "XDG_DATA_HOME": str(profile / "data"), "XDG_CACHE_HOME": str(profile / "cache")})


def peers(options, service):
    found = [Peer("velkora", lambda profile: [options.binary.resolve()])]
    if options.baseline:
        found.append(Peer("baseline", lambda profile: [options.baseline.resolve()], kind="velkora"))
    found += [
        Peer("floor", lambda profile: [options.floor.resolve(), "--rail", RAIL_PAGE.as_uri(), "--home",
                                        f"{service}/app", "--link", f"{SITE}/bench-link"]),
    ]
    chromium = shutil.which("chromium")
    if chromium and not options.no_chromium:
        found.append(Peer("chromium", lambda profile: [
            chromium, f"--app={service}/app", f"--user-data-dir={profile / 'chromium'}", "--no-sandbox",
            "--ignore-certificate-errors", "--no-first-run", "--no-default-browser-check",
            "--disable-background-networking", "--disable-component-update", "--password-store=basic",
            "--window-size=1280,820"]))
    return found


def fresh_profile(env):
    return pathlib.Path(tempfile.mkdtemp(prefix="profile-", dir=env.run_dir))


def request_time(env, predicate):
    entry = next((e for e in env.demo.requests() if predicate(e)), None)
    return entry["time"] if entry else None


def start_once(env, peer, idle_minute):
    """One start: the times to the first request and to ready, memory and CPU after."""
    env.demo.clear_requests()
    profile = fresh_profile(env)
    begin = time.time()
    program = peer.launch(env, profile)
    try:
        ready = wait_until(lambda: request_time(env, lambda e: e["path"].startswith("/bench/ready")), 30,
                           message=f"{peer.name}: the page ready")
        first = request_time(env, lambda e: e["host"] == env.service_host)
        pids = process_tree.tree(program.pid)
        figures = {"ready_ms": (ready - begin) * 1000, "first_request_ms": (first - begin) * 1000}
        figures["pss_ready"], figures["anon_shmem_ready"] = memory_mib(pids)
        ticks = cpu_ticks(pids)
        time.sleep(SETTLE_S)
        pids = process_tree.tree(program.pid)
        figures["pss_settled"], figures["anon_shmem_settled"] = memory_mib(pids)
        figures["cpu_settle_pct"] = 100 * (cpu_ticks(pids) - ticks) / CLOCK_TICKS / SETTLE_S
        if idle_minute:
            ticks = cpu_ticks(pids)
            time.sleep(60)
            figures["cpu_idle_minute_pct"] = 100 * (cpu_ticks(process_tree.tree(program.pid)) - ticks) / CLOCK_TICKS / 60
    finally:
        program.stop()
        shutil.rmtree(profile, ignore_errors=True)
    return figures


# -- saved-link views


def wait_for_views(pid, processes):
    wait_until(lambda: len(process_tree.web_processes(pid)) >= processes, 30,
               message=f"{processes} web processes (now {len(process_tree.web_processes(pid))})")


def settled_pss(pid):
    time.sleep(3)
    return memory_mib(process_tree.tree(pid))[0]


def link_view_costs(env, peer, page):
    """PSS added by the first opened view, and per view by five."""
    env.demo.clear_requests()
    page.install()
    profile = fresh_profile(env)
    program = peer.launch(env, profile)
    try:
        page.wait_for_load()
        if peer.kind == "velkora":
            item = env.tray.wait_for_item()
            wait_until(lambda: env.tray.menu(item).find(LINKS[-1]["name"]) is not None, 20,
                       message="the links in the tray menu")

            def open_view(k):
                env.tray.click_menu_label(item, LINKS[k]["name"])
        else:
            def open_view(k):
                os.kill(program.pid, signal.SIGUSR2)
        time.sleep(3)
        processes = len(process_tree.web_processes(program.pid))
        base = memory_mib(process_tree.tree(program.pid))[0]
        open_view(0)
        wait_for_views(program.pid, processes + 1)
        one = settled_pss(program.pid)
        for k in range(1, 5):
            open_view(k)
            wait_for_views(program.pid, processes + k + 1)
        five = settled_pss(program.pid)
    finally:
        program.stop()
        shutil.rmtree(profile, ignore_errors=True)
    return {"view_1": one - base, "view_5": (five - base) / 5}


# -- the bridge

ROUND_TRIP = """
const call = %(call)s;
await call(0);  // the first call pays for warming up
const begin = performance.now();
for (let i = 0; i < %(calls)d; i++) await call(%(n)s);
return (performance.now() - begin) / %(calls)d;
"""
VELKORA_CALL = "(n) => window.velkora.invoke('set_unread', {n: n})"
FLOOR_CALL = ("(n) => window.webkit.messageHandlers.floor.postMessage(['set_unread', JSON.stringify({n: n})])")


def round_trips(env, peer, page, calls):
    """Mean round trip in ms, with the count unchanged and with a new count each call."""
    env.demo.clear_requests()
    # The service script's polls would call set_unread in between.
    page.install(**{"/notifications/feed": {"status": 503, "body": {"ok": False}}})
    profile = fresh_profile(env)
    program = peer.launch(env, profile)
    try:
        page.wait_for_load()
        call = VELKORA_CALL if peer.kind == "velkora" else FLOOR_CALL
        same = page.run(ROUND_TRIP % {"call": call, "calls": calls, "n": "0"}, timeout=600)
        changing = page.run(ROUND_TRIP % {"call": call, "calls": calls, "n": "i % 1000"}, timeout=600)
    finally:
        program.stop()
        shutil.rmtree(profile, ignore_errors=True)
    return {"bridge_same_ms": same, "bridge_changing_ms": changing}


# -- the table

ROWS = [
    ("ready_ms", "exec -> page ready (ms)"),
    ("first_request_ms", "exec -> first service request (ms)"),
    ("pss_ready", "tree PSS at ready (MiB)"),
    ("anon_shmem_ready", "tree anon+shmem at ready (MiB)"),
    ("pss_settled", "tree PSS at ready + 10 s (MiB)"),
    ("anon_shmem_settled", "tree anon+shmem at ready + 10 s (MiB)"),
    ("cpu_settle_pct", "tree CPU, 10 s after ready (% of a core)"),
    ("cpu_idle_minute_pct", "tree CPU, the idle minute after (% of a core)"),
    ("view_1", "PSS added by 1 link view (MiB)"),
    ("view_5", "PSS added per view by 5 (MiB)"),
    ("bridge_same_ms", "round trip, same count (ms)"),
    ("bridge_changing_ms", "round trip, new count (ms)"),
]


def cell(values):
    if not values:
        return "-"
    digits = 2 if max(values) < 10 else 1
    return f"{statistics.median(values):8.{digits}f} [{min(values):.{digits}f}-{max(values):.{digits}f}]"


def ratios(ours, results, key):
    """The median of ours over the floor's and Chromium's, where both are known."""
    found = []
    for peer in ("floor", "chromium"):
        theirs = results.get(peer, {}).get(key)
        if ours and theirs and statistics.median(theirs) > 0:
            found.append(f"{statistics.median(ours) / statistics.median(theirs):.2f}x")
    return ", ".join(found)


def print_table(found, results):
    names = [peer.name for peer in found]
    programs = [peer.name for peer in found if peer.kind == "velkora"]
    print(f"{'':46s}" + "".join(f"{name:>26s}" for name in names)
          + "   " + "; ".join(f"{name} to floor, chromium" for name in programs))
    for key, label in ROWS:
        columns = [results[name].get(key, []) for name in names]
        if not any(columns):
            continue
        line = f"{label:46s}" + "".join(f"{cell(values):>26s}" for values in columns)
        print(line + "   " + "; ".join(ratios(results[name].get(key), results, key) for name in programs))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", type=pathlib.Path, required=True)
    parser.add_argument("--floor", type=pathlib.Path, required=True, help="velkora_floor, from benchmarks/")
    parser.add_argument("--baseline", type=pathlib.Path, help="another build of the program, to compare with")
    parser.add_argument("--runs", type=int, default=7, help="starts of each peer, interleaved")
    parser.add_argument("--calls", type=int, default=10_000)
    parser.add_argument("--idle-minute", action="store_true", help="also CPU over the minute after (slow)")
    parser.add_argument("--no-chromium", action="store_true")
    parser.add_argument("--skip", default="", help="comma-separated: starts, views, bridge")
    parser.add_argument("--work-dir", type=pathlib.Path, default=pathlib.Path(tempfile.gettempdir()) / "velkora-bench")
    options = parser.parse_args()
    skip = set(filter(None, options.skip.split(",")))

    found = peers(options, f"https://{paths.built_service_host(options.binary)}")
    names = [peer.name for peer in found]
    results = {name: {} for name in names}

    def add(name, figures):
        for key, value in figures.items():
            results[name].setdefault(key, []).append(value)

    with Environment(options.work_dir, "startup-bench", paths.built_service_host(options.binary)) as env:
        env.demo.reset()
        env.demo.set_state(links=LINKS, site_pages={"/bench-link": {"html": LINK_PAGE}})
        page = PageDriver(env.demo)
        if "starts" not in skip:
            env.demo.set_state(replies=BENCH_REPLIES)
            for run in range(options.runs):
                # A different peer goes first in each round.
                for peer in found[run % len(found):] + found[:run % len(found)]:
                    figures = start_once(env, peer, options.idle_minute)
                    print(f"run {run + 1} {peer.name}: " + ", ".join(f"{k} {v:.1f}" for k, v in figures.items()),
                          flush=True)
                    add(peer.name, figures)
        own = [peer for peer in found if peer.kind in ("velkora", "floor")]
        if "views" not in skip:
            for _ in range(2):
                for peer in own:
                    add(peer.name, link_view_costs(env, peer, page))
        if "bridge" not in skip:
            for _ in range(2):
                for peer in own:
                    add(peer.name, round_trips(env, peer, page, options.calls))
    print()
    print_table(found, results)


if __name__ == "__main__":
    main()
