"""Waiting for a condition with a deadline."""

import time


class WaitTimeout(AssertionError):
    pass


def wait_until(condition, timeout=10.0, interval=0.1, message="condition"):
    """Calls condition() until it returns a true value, and returns that value.

    Raises WaitTimeout, naming the message and the last value seen, when the
    deadline passes first."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise WaitTimeout(f"timed out after {timeout:g} s waiting for {message} (last: {value!r})")
        time.sleep(interval)
