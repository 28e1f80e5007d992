#!/usr/bin/env bash
# Installs what is missing, builds everything with ASan and UBSan and runs every test; then builds
# the by-hand configuration (RelWithDebInfo, tests included) and runs its tests too, so that an
# optimiser-only warning or fault cannot slip through. Warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths relative to the checkout, so that every clone (each CI run) shares the cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
fi
jobs="$(nproc)"

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOZIDE_SANITIZE=ON -DZOZIDE_WERROR=ON \
  "${launcher[@]}"
cmake --build build-test -j "$jobs"
(cd build-test && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-byhand -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOZIDE_WERROR=ON \
  "${launcher[@]}"
cmake --build build-byhand -j "$jobs"
(cd build-byhand && ctest --output-on-failure -j "$jobs")
