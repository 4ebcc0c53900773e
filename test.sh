#!/usr/bin/env bash
# Installs what is missing, fetches the test files from Debian's archive, builds (warnings are
# errors) and runs every test through ctest.
#   ./test.sh             the release build, in build/
#   ./test.sh --sanitize  built with clang (so that CI builds everything with both compilers), with
#                         AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, in
#                         build-asan/; runs the tests of the code that parses files and holds data
# CMAKE_BUILD_PARALLEL_LEVEL, when set, also bounds the number of tests run at once.
set -euo pipefail
cd "$(dirname "$0")"
case "${1:-}" in
  "") build=build options=(-DCMAKE_BUILD_TYPE=Release) selection=() ;;
  # Everything is built, with clang; only the tests of the code that parses files and holds data
  # run (cmake/Kovlu.cmake).
  --sanitize) build=build-asan options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVLU_SANITIZE=ON
                -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) selection=(-L sanitized) ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac
./scripts/deps.sh
# Without the fixtures the tests that need them fail, naming what is missing; the rest still run.
./scripts/fixtures.sh "$build/fixtures" || echo "test.sh: the test files could not be fetched" >&2
# A unity build: the sources of a target are compiled a few at a time in one unit, each unit loading
# the precompiled header once (docs/architecture.md, Build).
cmake -S . -B "$build" -G Ninja "${options[@]}" -DKOVLU_WERROR=ON -DKOVLU_BUILD_TESTS=ON -DCMAKE_UNITY_BUILD=ON
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${selection[@]}"
