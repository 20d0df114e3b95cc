#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang 14, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), replays every regression input, then fuzzes each target for a while.
#   bash scripts/fuzz.sh          25 seconds per target (what CI runs)
#   bash scripts/fuzz.sh 600      ten minutes per target
#   bash scripts/fuzz.sh 600 records http_url    only these targets
# New inputs go to build/fuzz/corpus/<target>/ (kept between runs); fuzz/corpus/<target>/ holds the
# committed seeds. A crash leaves its input in build/fuzz/artifacts/<target>/: once the fault is
# mended, commit that input under fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-25}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(api_result records sensor_queue crash_file http_url stored_values)
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1
JOBS="${JOBS:-$(nproc)}"

build_start=$(date +%s)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$JOBS"
echo "fuzz: build took $(( $(date +%s) - build_start )) s"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

bin=build/fuzz/fuzz
status=0
summary=()
for t in "${targets[@]}"; do
  log="build/fuzz/logs/$t.log"
  mkdir -p "build/fuzz/corpus/$t" "build/fuzz/artifacts/$t" "build/fuzz/logs" "fuzz/corpus/$t"

  # Every input that once broke a decoder runs first, each once.
  regressions=()
  if [ -d "fuzz/regressions/$t" ]; then
    while IFS= read -r -d '' f; do regressions+=("$f"); done < <(find "fuzz/regressions/$t" -type f -print0 | sort -z)
  fi
  if [ ${#regressions[@]} -gt 0 ]; then
    if ! "$bin/fuzz_$t" "${regressions[@]}" >"build/fuzz/logs/$t.regressions.log" 2>&1; then
      echo "fuzz: $t: a regression input fails again (build/fuzz/logs/$t.regressions.log)"
      tail -n 30 "build/fuzz/logs/$t.regressions.log"
      status=1
      summary+=("$(printf '%-14s regressions FAILED' "$t")")
      continue
    fi
  fi

  start=$(date +%s)
  rc=0
  "$bin/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build/fuzz/artifacts/$t/" "build/fuzz/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1 || rc=$?
  took=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  corpus=$(find "build/fuzz/corpus/$t" -type f | wc -l)
  if [ $rc -ne 0 ]; then
    status=1
    echo "fuzz: $t found a fault (exit $rc); input in build/fuzz/artifacts/$t/, log $log"
    grep -E 'decoder fault|ERROR: |runtime error|SUMMARY' "$log" | head -n 5 || true
    summary+=("$(printf '%-14s %4s s  %10s runs  %7s exec/s  FAULT' "$t" "$took" "${runs:-?}" "${rate:-?}")")
  else
    summary+=("$(printf '%-14s %4s s  %10s runs  %7s exec/s  corpus %s  regressions %s' \
      "$t" "$took" "${runs:-?}" "${rate:-?}" "$corpus" "${#regressions[@]}")")
  fi
done

echo "fuzz: $seconds s per target"
printf '  %s\n' "${summary[@]}"
exit $status
