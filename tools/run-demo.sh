#!/usr/bin/env bash
# Runs the program against the demo service, inside the private namespace of
# tools/service-namespace.sh (the service host resolves to the demo there and
# the test CA is trusted there only).
#
#   tools/run-demo.sh BINARY [ARG...]
#
# With a DISPLAY the program runs on it until it ends. Without one, this starts
# a virtual display (Xvfb) and a private session bus, lets the program run for
# VELKORA_DEMO_SECONDS (default 8) seconds, saves a screenshot, says where, and
# stops the program. Run files, the test CA and the screenshot go to
# <folder of BINARY>/temp/. The demo serves the host built into the program, as
# the CMake cache of BINARY's build folder names it; VELKORA_SERVICE_HOST names
# it for a program outside a build folder (default app.velkora.example).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
self="$repo/tools/run-demo.sh"
name=$(basename "$self")

if [[ ${1:-} == --in-namespace ]]; then
  # Inside the namespace: the program, and in headless mode the screenshot.
  shift
  mode=$1 screenshot=$2 log=$3
  shift 3
  if [[ $mode == attached ]]; then
    exec "$@"
  fi
  "$@" >"$log" 2>&1 &
  program=$!
  trap 'kill -TERM "$program" 2>/dev/null || true' TERM INT HUP
  sleep "${VELKORA_DEMO_SECONDS:-8}"
  if ! kill -0 "$program" 2>/dev/null; then
    rc=0
    wait "$program" || rc=$?
    echo "$name: the program ended early with exit code $rc; its output:" >&2
    cat "$log" >&2
    exit "$(( rc == 0 ? 1 : rc ))"
  fi
  import -window root "png:$screenshot"
  echo "$name: screenshot saved to $screenshot"
  kill -TERM "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  exit 0
fi

if [[ $# -lt 1 ]]; then
  echo "usage: $self BINARY [ARG...]" >&2
  exit 2
fi
if [[ $(id -u) -ne 0 ]]; then
  cat >&2 <<EOF
$name: needs root. The program runs in a private network and mount namespace
(unshare) in which the service host resolves to the demo service on port 443
and a throwaway test CA is trusted; making it needs root, and nothing outside
the namespace changes. Run it as root (for example: sudo $self $*).
EOF
  exit 1
fi

binary=$(realpath "$1")
shift
[[ -x $binary ]] || { echo "$name: $binary is not an executable program" >&2; exit 1; }
temp="$(dirname "$binary")/temp"
service_host=${VELKORA_SERVICE_HOST:-app.velkora.example}
if [[ -z ${VELKORA_SERVICE_HOST:-} && -f "$(dirname "$binary")/CMakeCache.txt" ]]; then
  service_host=$(sed -n 's/^VELKORA_SERVICE_HOST:[A-Z]*=//p' "$(dirname "$binary")/CMakeCache.txt")
fi
run_dir="$temp/demo"
mkdir -p "$run_dir"

children=()
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
  for pid in "${children[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

start_virtual_display() {
  command -v Xvfb >/dev/null || { echo "$name: no DISPLAY and no Xvfb (Debian package xvfb)" >&2; exit 1; }
  command -v import >/dev/null || { echo "$name: import is missing (Debian package imagemagick)" >&2; exit 1; }
  : >"$run_dir/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$run_dir/display" >"$run_dir/xvfb.log" 2>&1 &
  children+=($!)
  for _ in $(seq 100); do
    [[ -s $run_dir/display ]] && break
    sleep 0.1
  done
  [[ -s $run_dir/display ]] || { echo "$name: Xvfb did not start:" >&2; cat "$run_dir/xvfb.log" >&2; exit 1; }
  DISPLAY=":$(head -n1 "$run_dir/display")"
  export DISPLAY
}

# A bus on a path socket: an abstract one cannot be reached from the namespace.
start_session_bus() {
  rm -f "$run_dir/bus"
  dbus-daemon --session --address="unix:path=$run_dir/bus" --nofork --nopidfile \
    >"$run_dir/dbus-daemon.log" 2>&1 &
  children+=($!)
  for _ in $(seq 100); do
    [[ -S $run_dir/bus ]] && break
    sleep 0.1
  done
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$run_dir/bus"
}

if [[ -n ${DISPLAY:-} ]]; then
  mode=attached
  case ${DBUS_SESSION_BUS_ADDRESS:-} in
    unix:path=*) ;;
    *) start_session_bus ;;
  esac
else
  mode=headless
  start_virtual_display
  start_session_bus
  # A run of its own: the web profile and settings stay in the run folder.
  export HOME="$run_dir/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME/Downloads"
  export GDK_BACKEND=x11 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
fi

screenshot="$temp/demo-screenshot.png"
rc=0
"$repo/tools/service-namespace.sh" --dir "$run_dir" --ca-dir "$temp/test-ca" \
  --host "$service_host" -- \
  "$self" --in-namespace "$mode" "$screenshot" "$run_dir/program.log" "$binary" "$@" || rc=$?
exit "$rc"
