#!/usr/bin/env bash
# Installs what is missing, builds, creates the database on the first run, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
bin=build/bin
if [ ! -f "$bin/kovlu.mdb" ]; then
  if [ -z "${KOVLU_DB_PASSWORD:-}" ] && [ ! -f "$bin/kovlu.key" ]; then
    # A fresh password, readable by its owner only; it is never printed.
    (umask 077 && head -c 24 /dev/urandom | base64 | tr '+/' '-_' | tr -d '=' > "$bin/kovlu.key")
  fi
  "$bin/kovlu-newdb" "$PWD/$bin/kovlu.mdb"
  printf '"%s"\r\n' "$PWD/$bin/kovlu.mdb" > "$bin/kovlu.ini"
fi
exec "$bin/kovlu" "$@"
