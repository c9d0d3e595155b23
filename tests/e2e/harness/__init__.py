"""End-to-end test harness: the real program in a private namespace with the
demo service, on a virtual display, with a private session bus and doubles of
the notification server, the tray host and the default URL handlers."""

from .e2e_case import E2ETestCase, main
from .environment import Environment
from .waiting import WaitTimeout, wait_until

__all__ = ["E2ETestCase", "Environment", "WaitTimeout", "main", "wait_until"]
