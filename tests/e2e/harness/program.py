"""One launch of a program inside the namespace, with its output in a log file."""

import os
import signal
import subprocess


class Program:
    def __init__(self, popen, log_path):
        self._popen = popen
        self.log_path = log_path

    @property
    def pid(self):
        return self._popen.pid

    def is_running(self):
        return self._popen.poll() is None

    def exit_code(self):
        return self._popen.poll()

    def wait(self, timeout=20.0):
        """Waits for the program to end by itself and returns its exit code."""
        try:
            return self._popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"pid {self.pid} still runs after {timeout:g} s\n{self.output()}") from None

    def output(self):
        return self.log_path.read_text(errors="replace") if self.log_path.exists() else ""

    def stop(self, timeout=10.0):
        """Ends the program and the engine processes it started (its own process group)."""
        if self.is_running():
            self._signal_group(signal.SIGTERM)
            try:
                self._popen.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                self._signal_group(signal.SIGKILL)
                self._popen.wait()
        else:
            # Helpers may outlive a program that ended by itself.
            self._signal_group(signal.SIGKILL)

    def _signal_group(self, number):
        try:
            os.killpg(self._popen.pid, number)
        except ProcessLookupError:
            pass

