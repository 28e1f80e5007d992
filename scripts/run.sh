#!/usr/bin/env bash
# Installs what is missing, builds the tool and the controller simulator, starts three simulated
# controllers on loopback and runs the tool on their network list. The simulator stops when the
# tool exits. Extra arguments go to the tool.
#
#   ZOZIDE_DATA_DIR   data folder of the run (default: build/demo-data)
#   ZOZIDE_SIM_ARGS   extra simulator options, e.g. "--loss 0.1 --silent 2"
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOZIDE_BUILD_TESTS=OFF
cmake --build build -j "$(nproc)" --target zozide-settings zozide-sim

data="${ZOZIDE_DATA_DIR:-$PWD/build/demo-data}"
mkdir -p "$data"
network_ini="$data/network.ini"
rm -f "$network_ini"

# shellcheck disable=SC2086 # ZOZIDE_SIM_ARGS is a list of options on purpose
./build/bin/zozide-sim --count 3 --write-network-ini "$network_ini" \
  --state "$data/sim-state.json" ${ZOZIDE_SIM_ARGS:-} &
sim_pid=$!
stop_simulator() {
  if kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}
trap stop_simulator EXIT INT TERM

# The simulator writes network.ini once its controllers listen.
for _ in $(seq 1 100); do
  [ -s "$network_ini" ] && break
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    echo "run.sh: the simulator did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$network_ini" ]; then
  echo "run.sh: the simulator wrote no network list" >&2
  exit 1
fi

status=0
./build/bin/zozide-settings --data-dir "$data" "$@" || status=$?
exit "$status"
