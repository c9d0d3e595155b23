#!/usr/bin/python3
"""Fetches each address with Python's default TLS settings (the system CA
bundle) and prints one JSON line: [{"url", "status", "body"} or {"url", "error"}]."""

import json
import ssl
import sys
import urllib.error
import urllib.request


def fetch(url):
    try:
        with urllib.request.urlopen(url, timeout=10, context=ssl.create_default_context()) as reply:
            return {"url": url, "status": reply.status, "body": reply.read().decode("utf-8", "replace")}
    except urllib.error.HTTPError as error:
        return {"url": url, "status": error.code, "body": error.read().decode("utf-8", "replace")}
    except (urllib.error.URLError, OSError) as error:
        return {"url": url, "error": str(getattr(error, "reason", error))}


print(json.dumps([fetch(url) for url in sys.argv[1:]]), flush=True)
