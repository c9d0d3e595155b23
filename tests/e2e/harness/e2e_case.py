"""The base class of end-to-end test cases, and the entry point of a test file."""

import argparse
import dataclasses
import pathlib
import signal
import sys
import unittest

from . import paths
from .environment import Environment
from .page_driver import PageDriver
from .rail import Rail
from .window_pixels import WindowPixels


@dataclasses.dataclass(frozen=True)
class Options:
    binary: pathlib.Path | None
    work_dir: pathlib.Path
    service_host: str


def parse_options(argv):
    """Reads --binary, --work-dir and --service-host; returns them and the
    arguments left for unittest."""
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--binary", type=pathlib.Path, help="the program under test")
    parser.add_argument("--work-dir", type=pathlib.Path, default=paths.DEFAULT_WORK_DIR,
                        help="where the test CA, screenshots and logs go")
    parser.add_argument("--service-host",
                        help="the host name built into the program (by default read from its build folder)")
    known, rest = parser.parse_known_args(argv)
    binary = known.binary.resolve() if known.binary else None
    service_host = known.service_host or (paths.built_service_host(binary) if binary else paths.SERVICE_HOST)
    return Options(binary, known.work_dir.resolve(), service_host), rest


class E2ETestCase(unittest.TestCase):
    """One Environment for all tests of the class; the program under test is
    started by each test that needs it (launch_program)."""

    options = Options(None, paths.DEFAULT_WORK_DIR, paths.SERVICE_HOST)
    # A real window manager on the display, where focus and stacking matter.
    window_manager = False
    # The host of the saved links' pages; one under another registrable domain is another site.
    site_host = paths.SITE_HOST

    @classmethod
    def setUpClass(cls):
        cls.env = Environment(cls.options.work_dir, cls.__name__, cls.options.service_host,
                              cls.window_manager, cls.site_host).start()
        cls.addClassCleanup(cls.env.stop)

    @classmethod
    def launch_program_for_class(cls, window_title):
        """Starts the program once for every test of the class and waits for its window to map:
        sets cls.program and cls.xid; the program is stopped after the last test."""
        cls.program = cls.env.launch([cls.options.binary])
        cls.addClassCleanup(cls.program.stop)
        cls.xid = cls.env.windows.wait_for(title=window_title, pid=cls.program.pid, mapped=True)

    @classmethod
    def launch_with_driven_home(cls, window_title, replies=None, **state):
        """Serves the page driver as the home page beside the canned replies given, sets the
        demo's state, then starts the program for the class (launch_program_for_class) and waits
        for its tray item and the driver page. Sets cls.page, cls.item, cls.pixels and cls.rail."""
        cls.pixels = WindowPixels(cls.env.display)
        cls.addClassCleanup(cls.pixels.close)
        cls.env.demo.reset()
        cls.page = PageDriver(cls.env.demo)
        cls.page.install(**(replies or {}))
        if state:
            cls.env.demo.set_state(**state)
        cls.launch_program_for_class(window_title)
        cls.item = cls.env.tray.wait_for_item()
        cls.page.wait_for_load()
        cls.rail = Rail(cls.pixels, cls.env.windows, cls.xid)

    def launch_program(self, *args, extra_environment=None):
        """Starts the program under test with args; it is stopped after the test."""
        if self.options.binary is None:
            self.fail("no program to test: pass --binary PATH")
        program = self.env.launch([self.options.binary, *args], extra_environment)
        self.addCleanup(program.stop)
        return program


def main():
    """Entry point of a test file:
    python3 test_x.py [--binary PATH] [--work-dir DIR] [--service-host HOST] [unittest args]."""
    # A test run that is told to stop still cleans up after itself.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    options, rest = parse_options(sys.argv[1:])
    E2ETestCase.options = options
    unittest.main(module="__main__", argv=[sys.argv[0], *rest], verbosity=2)
