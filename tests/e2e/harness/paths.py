"""Where things are in the repository."""

import pathlib

REPO = pathlib.Path(__file__).resolve().parents[3]
SERVICE_NAMESPACE = REPO / "tools" / "service-namespace.sh"
PROBES = REPO / "tests" / "e2e" / "probes"
DEFAULT_WORK_DIR = REPO / "tests" / "e2e" / "artifacts"
PYTHON = "/usr/bin/python3"

SERVICE_HOST = "app.velkora.example"
SITE_HOST = "pautan.velkora.example"
