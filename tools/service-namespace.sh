#!/usr/bin/env bash
# Runs a command in a private mount + network namespace in which the service
# host resolves to the demo service on 127.0.0.1:443 and a throwaway test CA is
# trusted. Used by the run command and by the end-to-end tests.
#
#   tools/service-namespace.sh --dir RUN_DIR [--ca-dir CA_DIR] [--host HOST]
#                              [--site-host HOST] [--ready FILE] -- COMMAND [ARG...]
#
# Inside the namespace:
#   - lo is up, and a veth pair holds 192.0.2.1/24 and 192.0.2.2/24: the web
#     engine's resolver only answers while some interface has a non-loopback
#     address. There is no route anywhere else, so nothing leaves the namespace.
#   - /etc/hosts (bind-mounted) maps the service host and the site host to 127.0.0.1.
#   - /etc/ssl/certs/ca-certificates.crt (bind-mounted) is the system bundle plus
#     the test CA, so the test CA is trusted there and only there.
#   - the demo service listens on 127.0.0.1:443; its control socket is
#     RUN_DIR/control.sock and its output goes to RUN_DIR/demo.log.
# COMMAND runs with the proxy variables removed. Once the demo answers, the pid
# of a process inside the namespace is written to FILE (for nsenter). The exit
# code is COMMAND's. On TERM, INT or HUP the command and the demo are stopped.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
self="$repo/tools/service-namespace.sh"
system_bundle=/etc/ssl/certs/ca-certificates.crt

run_dir=""
ca_dir=""
host="app.velkora.example"
site_host="pautan.velkora.example"
ready=""
inside=no

usage() {
  echo "usage: $self --dir RUN_DIR [--ca-dir CA_DIR] [--host HOST] [--site-host HOST] [--ready FILE] -- COMMAND [ARG...]" >&2
  exit 2
}

while [[ $# -gt 0 ]]; do
  case $1 in
    --dir) run_dir=$2; shift 2 ;;
    --ca-dir) ca_dir=$2; shift 2 ;;
    --host) host=$2; shift 2 ;;
    --site-host) site_host=$2; shift 2 ;;
    --ready) ready=$2; shift 2 ;;
    --inside) inside=yes; shift ;;
    --) shift; break ;;
    *) usage ;;
  esac
done
[[ -n $run_dir && $# -gt 0 ]] || usage
ca_dir=${ca_dir:-$run_dir/ca}

requirements() {
  cat >&2 <<EOF
$(basename "$self"): $1

It makes a private network and mount namespace (unshare --mount --net), brings
up loopback and a veth pair there, bind-mounts /etc/hosts and the CA bundle
inside it and serves the demo on port 443 there; nothing outside the namespace
changes. That needs root: run it as root (for example with sudo).
It also needs these commands: unshare, nsenter and mount (util-linux), ip
(iproute2), openssl, curl, /usr/bin/python3, and the system CA bundle
$system_bundle (ca-certificates).
EOF
  exit 1
}

check_requirements() {
  [[ $(id -u) -eq 0 ]] || requirements "needs root (running as $(id -un))."
  local missing=()
  for command in unshare nsenter mount ip openssl curl; do
    command -v "$command" >/dev/null || missing+=("$command")
  done
  [[ -x /usr/bin/python3 ]] || missing+=(/usr/bin/python3)
  [[ -f $system_bundle ]] || missing+=("$system_bundle")
  [[ ${#missing[@]} -eq 0 ]] || requirements "missing: ${missing[*]}."
}

outside() {
  check_requirements
  mkdir -p "$run_dir"
  chmod 700 "$run_dir"
  "$repo/tools/test-ca.sh" "$ca_dir" "$host" "$site_host"
  # --kill-child: should unshare itself be killed, the inner script still
  # gets TERM and stops the demo and the command.
  exec unshare --mount --net --fork --kill-child=TERM -- \
    "$self" --inside --dir "$run_dir" --ca-dir "$ca_dir" --host "$host" \
    --site-host "$site_host" --ready "$ready" -- "$@"
}

set_up_network() {
  ip link set lo up
  ip link add vk0 type veth peer name vk1
  ip addr add 192.0.2.1/24 dev vk0
  ip addr add 192.0.2.2/24 dev vk1
  ip link set vk0 up
  ip link set vk1 up
}

set_up_files() {
  cat >"$run_dir/hosts" <<EOF
127.0.0.1	localhost
::1	localhost ip6-localhost ip6-loopback
127.0.1.1	$(hostname)
127.0.0.1	$host $site_host
EOF
  chmod 644 "$run_dir/hosts"
  mount --bind "$run_dir/hosts" /etc/hosts
  mount --bind "$ca_dir/bundle.pem" "$system_bundle"
}

start_demo() {
  rm -f "$run_dir/control.sock"
  /usr/bin/python3 "$repo/demo/server.py" --listen 127.0.0.1:443 \
    --cert "$ca_dir/server.pem" --key "$ca_dir/server.key" \
    --control "$run_dir/control.sock" --service-host "$host" --site-host "$site_host" \
    >"$run_dir/demo.log" 2>&1 &
  demo=$!
  for _ in $(seq 100); do
    if curl -sf --unix-socket "$run_dir/control.sock" -o /dev/null http://demo/state; then
      return 0
    fi
    kill -0 "$demo" 2>/dev/null || break
    sleep 0.1
  done
  echo "$(basename "$self"): the demo service did not start; its output:" >&2
  cat "$run_dir/demo.log" >&2
  kill "$demo" 2>/dev/null || true
  exit 1
}

inside() {
  unset http_proxy https_proxy ftp_proxy all_proxy no_proxy \
    HTTP_PROXY HTTPS_PROXY FTP_PROXY ALL_PROXY NO_PROXY
  set_up_network
  set_up_files
  demo=""
  command=""
  trap 'kill -TERM ${command:-} ${demo:-} 2>/dev/null || true' TERM INT HUP
  start_demo
  if [[ -n $ready ]]; then
    echo $$ >"$ready.tmp"
    mv -f "$ready.tmp" "$ready"
  fi

  "$@" &
  command=$!
  local rc=0
  while :; do
    wait "$command" && rc=0 || rc=$?
    kill -0 "$command" 2>/dev/null || break
  done
  kill -TERM "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  exit "$rc"
}

if [[ $inside == yes ]]; then
  inside "$@"
else
  outside "$@"
fi
