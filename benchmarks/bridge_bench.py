#!/usr/bin/python3
"""Round trip of the script bridge in the real program: from the home view, set_unread
called 10,000 times one after another, each awaited; the page measures page call to
resolved promise with performance.now() and the median and 99th percentile are printed.

  sudo /usr/bin/python3 benchmarks/bridge_bench.py --binary build/velkora [--calls N]

Runs in the end-to-end namespace (root), like tests/e2e."""

import argparse
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from harness import Environment  # noqa: E402
from harness import paths  # noqa: E402
from harness.page_driver import PageDriver  # noqa: E402

TITLE = "Velkora · Orvendel"
# The service script's polls would call set_unread in between.
NO_FEED = {"/notifications/feed": {"status": 503, "body": {"ok": False}}}

MEASURE = """
const bridge = window.velkora;
const times = new Float64Array(%(calls)d);
await bridge.invoke('set_unread', {n: 0});  // the first call pays for warming up
const begin = performance.now();
for (let i = 0; i < times.length; i++) {
  const start = performance.now();
  await bridge.invoke('set_unread', {n: i %% 1000});
  times[i] = performance.now() - start;
}
// The engine coarsens performance.now() (about 1 ms steps); the whole run's span gives a finer mean.
const span = performance.now() - begin;
times.sort();
const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
return {median: at(0.5), p99: at(0.99), max: times[times.length - 1], mean: span / times.length};
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", type=pathlib.Path, required=True)
    parser.add_argument("--calls", type=int, default=10_000)
    parser.add_argument("--work-dir", type=pathlib.Path, default=pathlib.Path(tempfile.gettempdir()) / "velkora-bench")
    options = parser.parse_args()

    with Environment(options.work_dir, "bridge-bench", paths.built_service_host(options.binary)) as env:
        env.demo.reset()
        page = PageDriver(env.demo)
        page.install(**NO_FEED)
        program = env.launch([options.binary.resolve()])
        try:
            env.windows.wait_for(title=TITLE, pid=program.pid, mapped=True)
            page.wait_for_load()
            result = page.run(MEASURE % {"calls": options.calls}, timeout=600)
        finally:
            program.stop()
    print(f"set_unread round trip over {options.calls} sequential calls (ms): "
          f"median {result['median']:.3f}, p99 {result['p99']:.3f}, max {result['max']:.3f}, "
          f"mean {result['mean']:.3f} (from the run's span; single times are in ~1 ms steps)")


if __name__ == "__main__":
    main()
