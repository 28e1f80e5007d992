#!/usr/bin/env bash
# Installs what is missing, builds the tool and runs it on a demonstration data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOZIDE_BUILD_TESTS=OFF
cmake --build build -j "$(nproc)"
data="${ZOZIDE_DATA_DIR:-$PWD/build/demo-data}"
mkdir -p "$data"
exec ./build/bin/zozide-settings --data-dir "$data" "$@"
