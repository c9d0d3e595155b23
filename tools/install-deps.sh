#!/usr/bin/env bash
# Installs every Debian package that the build, the program and the tests need.
# Safe to run again: apt-get only adds what is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libbrotli-dev libpcre2-dev libicu-dev libpng-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libdbusmenu-glib-dev
  # the fuzz targets: clang with libFuzzer, and libc++ for std::expected
  clang-16 libclang-rt-16-dev libc++-16-dev libc++abi-16-dev
  # running under a virtual display, D-Bus doubles, the demo service's namespace
  xvfb xauth x11-utils xdotool imagemagick metacity
  dbus dbus-x11 libglib2.0-bin glib-networking
  python3 python3-dbus python3-gi python3-xlib gir1.2-glib-2.0 gir1.2-gtk-3.0 gir1.2-webkit2-4.1
  iproute2 util-linux mount openssl ca-certificates curl libnotify-bin
  fonts-dejavu-core
  # checking the installed tree and the Debian package
  desktop-file-utils appstream dpkg-dev libgtk-3-bin
  # judging the package as Debian does: its policy checker and hardening-check
  lintian devscripts
  # the Windows pieces: cross compiler and Wine
  mingw-w64 wine wine64
  # regenerating the icons (tools/make_icons.py)
  librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing; as root run:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends "${missing[@]}"
