#!/usr/bin/env bash
# Installs what is missing, builds (warnings are errors) and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVLU_WERROR=ON -DKOVLU_BUILD_TESTS=ON
cmake --build build
cd build
ctest --output-on-failure -j "$(nproc)"
