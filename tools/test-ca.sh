#!/usr/bin/env bash
# Makes a throwaway certificate authority and one server certificate for the
# given host names, for the demo service in the private namespace.
#
#   tools/test-ca.sh OUT_DIR HOST [HOST...]
#
# OUT_DIR receives:
#   ca.pem, ca.key          the authority (valid 30 days)
#   server.pem, server.key  the server certificate, one DNS name per HOST
#   bundle.pem              the system CA bundle followed by ca.pem; the namespace
#                           mounts it over the system bundle so the authority is
#                           trusted there and nowhere else
#   hosts.txt               the host names the certificate was made for
# An existing set is kept while it is valid for at least another day and was
# made for the same host names. Keys never leave OUT_DIR; it belongs in a build
# folder, never in the repository.
set -euo pipefail

system_bundle=/etc/ssl/certs/ca-certificates.crt

usage() {
  echo "usage: $0 OUT_DIR HOST [HOST...]" >&2
  exit 2
}

[[ $# -ge 2 ]] || usage
out=$1
shift
hosts=("$@")

command -v openssl >/dev/null || { echo "$0: openssl is missing (Debian package openssl)" >&2; exit 1; }

mkdir -p "$out"
chmod 700 "$out"

wanted_hosts=$(printf '%s\n' "${hosts[@]}")

still_valid() {
  [[ -f $out/server.pem && -f $out/server.key && -f $out/ca.pem && -f $out/bundle.pem && -f $out/hosts.txt ]] || return 1
  [[ $(cat "$out/hosts.txt") == "$wanted_hosts" ]] || return 1
  openssl x509 -in "$out/ca.pem" -noout -checkend 86400 >/dev/null || return 1
  openssl x509 -in "$out/server.pem" -noout -checkend 86400 >/dev/null || return 1
}

if still_valid; then
  exit 0
fi

work=$(mktemp -d "$out/.make.XXXXXX")
trap 'rm -rf "$work"' EXIT
umask 077

# 1. The authority: a self-signed P-256 certificate that may only sign.
openssl req -x509 -new -nodes -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 \
  -keyout "$work/ca.key" -out "$work/ca.pem" -days 30 \
  -subj "/O=Velkora test/CN=Velkora test CA $(date -u +%Y%m%d%H%M%S)" \
  -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null

# 2. The server certificate, signed by the authority, naming every host.
san=""
for host in "${hosts[@]}"; do
  san+="${san:+,}DNS:$host"
done
openssl req -new -nodes -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 \
  -keyout "$work/server.key" -out "$work/server.csr" -subj "/CN=${hosts[0]}" 2>/dev/null
cat >"$work/server.ext" <<EOF
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=$san
EOF
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
  -CAcreateserial -CAserial "$work/ca.srl" -days 30 -sha256 \
  -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null

# 3. The bundle the namespace trusts: the system's authorities plus ours.
if [[ -f $system_bundle ]]; then
  cat "$system_bundle" "$work/ca.pem" >"$work/bundle.pem"
else
  cp "$work/ca.pem" "$work/bundle.pem"
fi

printf '%s\n' "$wanted_hosts" >"$work/hosts.txt"
chmod 644 "$work/ca.pem" "$work/server.pem" "$work/bundle.pem" "$work/hosts.txt"
for f in ca.key ca.pem server.key server.pem bundle.pem hosts.txt; do
  mv -f "$work/$f" "$out/$f"
done
