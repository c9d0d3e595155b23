"""Where things are in the repository."""

import pathlib

REPO = pathlib.Path(__file__).resolve().parents[3]
SERVICE_NAMESPACE = REPO / "tools" / "service-namespace.sh"
PROBES = REPO / "tests" / "e2e" / "probes"
DEFAULT_WORK_DIR = REPO / "tests" / "e2e" / "artifacts"
PYTHON = "/usr/bin/python3"

# The build's default; a program built with another host names it in its build folder.
SERVICE_HOST = "app.velkora.example"
SITE_HOST = "pautan.velkora.example"


def built_service_host(binary):
    """The service host the program at binary was built with, read from the CMake cache of the
    build folder it lies in; SERVICE_HOST for a program outside a build folder."""
    cache = pathlib.Path(binary).resolve().parent / "CMakeCache.txt"
    if not cache.exists():
        return SERVICE_HOST
    for line in cache.read_text().splitlines():
        if line.startswith("VELKORA_SERVICE_HOST:"):
            return line.split("=", 1)[1]
    return SERVICE_HOST
