"""The private mount + network namespace with the demo service inside
(tools/service-namespace.sh), kept open so that programs can be started in it
one after another with nsenter."""

import os
import pathlib
import signal
import subprocess

from . import paths
from .processes import ended_with_us
from .waiting import wait_until


class ServiceNamespace:
    def __init__(self, run_dir, ca_dir, service_host=paths.SERVICE_HOST, site_host=paths.SITE_HOST):
        self.run_dir = pathlib.Path(run_dir)
        self.ca_dir = pathlib.Path(ca_dir)
        self.service_host = service_host
        self.site_host = site_host
        self.control_socket = self.run_dir / "control.sock"
        self.demo_log = self.run_dir / "demo.log"
        self._ready = self.run_dir / "namespace.pid"
        self._holder = None
        self.pid = None

    def start(self, timeout=30.0):
        if os.geteuid() != 0:
            raise RuntimeError("the end-to-end tests need root: they make a private network and "
                               "mount namespace (see tools/service-namespace.sh)")
        self._output = open(self.run_dir / "namespace.log", "wb")
        # The holder only waits; everything else enters its namespaces.
        self._holder = subprocess.Popen(ended_with_us(
            [str(paths.SERVICE_NAMESPACE), "--dir", str(self.run_dir), "--ca-dir", str(self.ca_dir),
             "--host", self.service_host, "--site-host", self.site_host, "--ready", str(self._ready),
             "--", "sleep", "infinity"]),
            stdin=subprocess.DEVNULL, stdout=self._output, stderr=subprocess.STDOUT,
            start_new_session=True)

        def ready():
            if self._holder.poll() is not None:
                raise RuntimeError("the service namespace did not start:\n" + self.log_text())
            return self._ready.exists()

        wait_until(ready, timeout, message="the service namespace")
        self.pid = int(self._ready.read_text())

    def command(self, args):
        """The command line that runs args inside the namespace."""
        return ended_with_us(["nsenter", f"--target={self.pid}", "--net", "--mount", "--", *args])

    def popen(self, args, **options):
        return subprocess.Popen(self.command(args), **options)

    def run(self, args, timeout=60, **options):
        return subprocess.run(self.command(args), timeout=timeout, **options)

    def set_service_host_resolvable(self, resolvable):
        """Takes the service host out of the namespace's /etc/hosts, or puts it back, as a
        network that is not up yet, or up again, would. The file is rewritten in place, so
        the bind mount shows it at once; no name server answers inside the namespace."""
        hosts = self.run_dir / "hosts"
        if not hasattr(self, "_hosts_text"):
            self._hosts_text = hosts.read_text()
            self.run(["mount", "--bind", "/dev/null", "/etc/resolv.conf"], check=True)
        if resolvable:
            text = self._hosts_text
        else:
            text = "".join(line for line in self._hosts_text.splitlines(keepends=True)
                           if self.service_host not in line.split())
        with open(hosts, "r+", encoding="utf-8") as file:
            file.write(text)
            file.truncate()

    def announce_network_change(self):
        """Adds a route (to a documentation range, through the namespace's own veth pair),
        which a network monitor sees as the network changing."""
        self._routes = getattr(self, "_routes", 0) + 1
        self.run(["ip", "route", "add", f"198.51.100.{self._routes}/32", "dev", "vk0"], check=True)

    def log_text(self):
        parts = []
        for log in (self.run_dir / "namespace.log", self.demo_log):
            if log.exists():
                parts.append(f"--- {log.name}\n{log.read_text(errors='replace')}")
        return "\n".join(parts)

    def stop(self):
        if self._holder is None:
            return
        if self._holder.poll() is None:
            # The inner script stops the demo and the holder's command on TERM.
            if self.pid is not None:
                try:
                    os.kill(self.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            try:
                self._holder.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self._holder.pid, signal.SIGKILL)
                self._holder.wait()
        self._output.close()
        self._holder = None
