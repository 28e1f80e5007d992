#!/usr/bin/env bash
# Builds the benchmark programs (RelWithDebInfo, build-bench), starts the controller simulator
# with 10 controllers on loopback, runs every measurement against its bare reference and prints
# one table: figure, value, reference, ratio, target, pass/fail.
#
#   BENCH_SECONDS   CPU window per page or tab (default 30)
#   BENCH_SKIP_BUILD=1  use build-bench as it is
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
secs="${BENCH_SECONDS:-30}"
bin="$root/build-bench/bench"

if [ "${BENCH_SKIP_BUILD:-0}" != 1 ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOZIDE_BUILD_TESTS=OFF \
    -DZOZIDE_BUILD_BENCH=ON "${launcher[@]}" >/dev/null
  cmake --build build-bench -j2 --target bench_live bench_start bench_tool bare_traffic \
    udp_echo udp_load qt_echo zozide-sim >/dev/null
fi
command -v valgrind >/dev/null || { echo "bench.sh: valgrind is needed" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
export QT_QPA_PLATFORM=offscreen

# --- the simulator with 10 controllers ------------------------------------------------------
"$root/build-bench/bin/zozide-sim" --count 10 --seed 7 --write-network-ini "$work/network.ini" \
  >"$work/sim.out" 2>&1 &
sim_pid=$!
pids+=("$sim_pid")
for _ in $(seq 1 100); do [ -s "$work/network.ini" ] && break; sleep 0.1; done
[ -s "$work/network.ini" ] || { echo "bench.sh: the simulator did not start" >&2; exit 1; }
first_address=$(head -c 15 "$work/network.ini" | tr -d ' ')
sim_port=$(head -n1 "$work/network.ini" | cut -c35- | tr -d ' \r')

rows=()
# row NAME VALUE REFERENCE TARGET_KIND LIMIT UNIT: the ratio is value/reference unless the
# target is absolute ("max").
row() {
  rows+=("$1|$2|$3|$4|$5|$6")
}
figure() { grep "^FIGURE $1 " | tail -n1 | cut -d' ' -f3; }
divide() { awk -v a="$1" -v b="$2" -v n="${3:-1}" 'BEGIN { if (a == "" || b == "" || b == 0) print "n/a"; else printf "%.4g", a / b / n }'; }

# --- callgrind: live answer, bare setText, setValue ------------------------------------------
echo "bench.sh: callgrind (a few minutes)..." >&2
# Two runs: a build without live tabs has no rows for the first two, which must not cost the
# parameter figures.
(cd "$work" && "$bin/bench_live" -platform offscreen -callgrind -csv liveAnswer bareAnswer \
  >"$work/callgrind.csv" 2>"$work/callgrind.err") || true
(cd "$work" && "$bin/bench_live" -platform offscreen -callgrind -csv parameterSetValue \
  plainSetText >>"$work/callgrind.csv" 2>>"$work/callgrind.err") || true
# csv lines: "function","tag","metric",value,iterations,...
cg() { # function tag -> instructions per answer (the benchmark bodies handle 32)
  awk -F, -v f="\"$1\"" -v t="\"$2\"" '$1 == f && $2 == t { printf "%.0f", $4 / 32; exit }' \
    "$work/callgrind.csv"
}
tags=$(awk -F, '$1 == "\"liveAnswer\"" { gsub(/"/, "", $2); print $2 }' "$work/callgrind.csv")
if [ -z "$tags" ]; then
  row "live answer, busiest tab" "n/a: no live read-outs on any tab" "" ratio 1.3 instr
else
  for kind in steady moving; do
    best_tag=""; best_bare=-1
    for tag in $tags; do
      case $tag in *-$kind) ;; *) continue ;; esac
      bare=$(cg bareAnswer "$tag")
      if [ -n "$bare" ] && [ "$bare" -gt "$best_bare" ]; then best_bare=$bare; best_tag=$tag; fi
    done
    for tag in $tags; do
      case $tag in *-$kind) ;; *) continue ;; esac
      name="live answer $tag"
      [ "$tag" = "$best_tag" ] && name="$name (busiest)"
      row "$name" "$(cg liveAnswer "$tag")" "$(cg bareAnswer "$tag")" ratio 1.3 instr
    done
  done
fi
row "cParameter::setValue, same style" "$(cg parameterSetValue '')" "$(cg plainSetText '')" \
  ratio 2 instr

# --- counts and wall times ----------------------------------------------------------------
(cd "$work" && "$bin/bench_live" -platform offscreen figures >"$work/figures.out" 2>&1) || true
row "refits per moving answer (worst tab $(figure refits_worst_tab <"$work/figures.out"))" \
  "$(figure refits_worst <"$work/figures.out")" "" max 0 refits
graph_ms=$(figure graph_redraw_ms <"$work/figures.out")
if [ -z "$graph_ms" ] || [ "$graph_ms" = "n/a" ]; then
  row "response graph redraw 2x3200" "n/a: graph not built" "" max 1.5 ms
else
  row "response graph redraw 2x3200" "$graph_ms" "" max 1.5 ms
  row "replots per recorded response (25 blocks)" "$(figure graph_replots <"$work/figures.out")" \
    "" max 1 replots
fi

start_values=()
for _ in 1 2 3 4 5; do
  start_values+=("$("$bin/bench_start" -platform offscreen "$work" | figure start_ms)")
done
start_ms=$(printf '%s\n' "${start_values[@]}" | sort -g | sed -n 3p)
row "start to window shown (median of 5)" "$start_ms" "" max 100 ms

# --- simulator against the C echo ----------------------------------------------------------
requests=$(( secs * 100 ))
[ "$requests" -lt 500 ] && requests=500
sim_us=$("$bin/udp_load" "$sim_pid" "$first_address" "$sim_port" 10 "$requests" 5000 | figure us_per_request)
echo_port=$(( sim_port + 1000 ))
"$bin/udp_echo" 127.0.0.1 "$echo_port" >"$work/echo.out" &
echo_pid=$!
pids+=("$echo_pid")
for _ in $(seq 1 50); do grep -q ready "$work/echo.out" 2>/dev/null && break; sleep 0.1; done
echo_us=$("$bin/udp_load" "$echo_pid" 127.0.0.1 "$echo_port" 1 "$requests" 5000 | figure us_per_request)
row "simulator per CMD_ADC (CPU)" "$sim_us" "$echo_us" ratio 2 us
# The floor of any Qt event loop: the same sockets answering from readyRead(), no model.
qt_port=$(( sim_port + 1001 ))
"$bin/qt_echo" "$first_address" "$qt_port" 10 >"$work/qt_echo.out" 2>&1 &
qt_pid=$!
pids+=("$qt_pid")
for _ in $(seq 1 50); do grep -q ready "$work/qt_echo.out" 2>/dev/null && break; sleep 0.1; done
qt_us=$("$bin/udp_load" "$qt_pid" "$first_address" "$qt_port" 10 "$requests" 5000 | figure us_per_request)
row "  Qt echo per CMD_ADC (event-loop floor)" "$qt_us" "$echo_us" ratio 2 us
row "  simulator per CMD_ADC against the Qt echo" "$sim_us" "$qt_us" ratio 2 us

# --- whole tool, each page in turn ----------------------------------------------------------
echo "bench.sh: whole tool, ${secs} s per page..." >&2
tabs=$(cd "$work" && "$bin/bench_tool" -platform offscreen "$work" count | tail -n1)
declare -A bare_cache
for page in control $(seq 0 $(( tabs - 1 ))); do
  out=$(cd "$work" && "$bin/bench_tool" -platform offscreen "$work" "$page" "$secs")
  tool_cpu=$(figure cpu_percent <<<"$out")
  read -r _ adc push task <<<"$(grep '^RATES ' <<<"$out")"
  key="$adc-$push-$task"
  if [ -z "${bare_cache[$key]:-}" ]; then
    bare_cache[$key]=$("$bin/bare_traffic" "$work/network.ini" "$adc" "$push" "$task" "$secs" |
      figure cpu_percent)
  fi
  label=$page
  [ "$page" != control ] && label="tab $page"
  row "whole tool, $label (rates $adc/$push/$task ms)" "$tool_cpu" "${bare_cache[$key]}" ratio 1.2 "%cpu"
  row "whole tool, $label, share of a core" "$tool_cpu" "" max 1.5 "%cpu"
done

# --- the table ----------------------------------------------------------------------------
printf '%-58s %12s %12s %8s %8s %s\n' figure value reference ratio target result
failed=0
for r in "${rows[@]}"; do
  IFS='|' read -r name value reference kind limit unit <<<"$r"
  ratio="-"
  result="n/a"
  if [[ "$value" =~ ^[0-9.]+$ ]]; then
    if [ "$kind" = ratio ]; then
      ratio=$(divide "$value" "$reference")
      check=$ratio
      target="<=${limit}x"
    else
      check=$value
      target="<=${limit}"
    fi
    if [[ "$check" =~ ^[0-9.e+-]+$ ]]; then
      if awk -v c="$check" -v l="$limit" 'BEGIN { exit !(c <= l) }'; then result=pass; else result=FAIL; failed=1; fi
    fi
  else
    target="<=${limit}"
  fi
  printf '%-58s %12s %12s %8s %8s %s\n' "$name" "$value $unit" "${reference:--}" "$ratio" "$target" "$result"
done
exit "$failed"
