#!/usr/bin/python3
"""Demo web service that stands in for the real one, over HTTPS.

  server.py --cert server.pem --key server.key --control /run/dir/control.sock
            [--listen 127.0.0.1:443] [--service-host app.velkora.example]
            [--site-host pautan.velkora.example]

The service host gets the application page, the other pages and the two feeds;
the site host gets the pages that the default saved links point to. State and
the request log are reached through the control socket (control_endpoint.py)."""

import argparse
import signal
import ssl
import sys
import threading

import control_endpoint
import demo_state
import request_log
import service_site


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--listen", default="127.0.0.1:443", help="address:port of the public site")
    parser.add_argument("--cert", required=True, help="server certificate (PEM)")
    parser.add_argument("--key", required=True, help="server key (PEM)")
    parser.add_argument("--control", required=True, help="path of the control socket")
    parser.add_argument("--service-host", default="app.velkora.example")
    parser.add_argument("--site-host", default="pautan.velkora.example")
    return parser.parse_args(argv)


def tls_context(cert, key):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert, key)
    context.set_alpn_protocols(["http/1.1"])
    return context


def main(argv):
    arguments = parse_arguments(argv)
    address, _, port = arguments.listen.rpartition(":")
    state = demo_state.DemoState()
    log = request_log.RequestLog()

    site = service_site.SiteServer((address, int(port)), state, log,
                                   tls_context(arguments.cert, arguments.key),
                                   arguments.site_host.lower())
    # The control socket appears last: once it answers, the site listens too.
    control = control_endpoint.ControlServer(arguments.control, state, log)

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    threading.Thread(target=control.serve_forever, daemon=True).start()
    print(f"demo service: https://{arguments.service_host}/app on {arguments.listen}, "
          f"control on {arguments.control}", flush=True)
    try:
        site.serve_forever()
    finally:
        control.server_close()
        site.server_close()


if __name__ == "__main__":
    main(sys.argv[1:])
