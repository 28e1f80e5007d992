#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on,
# every library instrumented for coverage) in build-fuzz/ and runs each of them for
# [seconds] (default 60) on a copy of its committed corpus. Prints the executions per target;
# exits non-zero when a target finds a fault (the crashing input is left in build-fuzz/fuzz/).
#
#   scripts/fuzz.sh [seconds] [target...]      targets: records networklist settingsfiles dispatcher
set -euo pipefail

seconds=${1:-60}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOZIDE_FUZZ_BUILD:-$root/build-fuzz}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(records networklist settingsfiles dispatcher)
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DZOZIDE_SANITIZE=ON -DZOZIDE_WERROR=OFF -DZOZIDE_FUZZ=ON >/dev/null
cmake --build "$build" -j"${ZOZIDE_FUZZ_JOBS:-2}" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
summary=()
for target in "${targets[@]}"; do
  work="$build/fuzz/corpus-$target"
  mkdir -p "$work"
  cp -n "$root/tests/fuzz/corpus/$target/"* "$work/" 2>/dev/null || true
  log="$build/fuzz/$target.log"
  echo "== fuzz_$target for ${seconds}s"
  if (cd "$build/fuzz" && "./fuzz_$target" -max_total_time="$seconds" -max_len=4096 \
        -print_final_stats=1 "$work" >"$log" 2>&1); then
    result=ok
  else
    result=FAULT
    status=1
    tail -n 40 "$log"
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  summary+=("fuzz_$target: $runs executions in ${seconds}s, $result")
done
printf '%s\n' "${summary[@]}"
exit $status
