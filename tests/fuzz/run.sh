#!/usr/bin/env bash
# Runs the fuzz targets of the fuzz preset's build (build/fuzz/tests/fuzz/fuzz_*).
#
#   tests/fuzz/run.sh fuzz     every target for FUZZ_SECONDS (default 60) seconds, FUZZ_JOBS
#                              (default the machine's cores) at a time, from its seed corpus and
#                              what earlier runs kept (build/fuzz/corpus/<target>); what a run
#                              finds lands in build/fuzz/findings/<target>/ and is reported
#   tests/fuzz/run.sh replay   every target over its seed corpus, then FUZZ_RUNS (default 3000)
#                              runs in all from a fixed seed; the seeds stay untouched (CI)
#
# Exits 1 when a target found something (the input is kept and named in the report).
set -euo pipefail
cd "$(dirname "$0")/../.."

mode=${1:-fuzz}
build=build/fuzz
bin=$build/tests/fuzz
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
runs=${FUZZ_RUNS:-3000}

targets=()
for program in "$bin"/fuzz_*; do
  [ -x "$program" ] && targets+=("$(basename "$program" | sed 's/^fuzz_//')")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets in $bin; build the fuzz preset first" >&2
  exit 2
fi

# The magnetic grid's seed is the generated sample grid (130 kB), made here rather than kept.
extra_seeds() {
  if [ "$1" = magdec ]; then
    python3 tools/gen_host_magdec.py --root "$build/seed_root" > /dev/null
    mkdir -p "$build/seeds/magdec"
    cp "$build/seed_root/Scenery/BASE/Scenery/magdec.bgl" "$build/seeds/magdec/sample"
    echo "$build/seeds/magdec"
  fi
}
max_len() {
  [ "$1" = magdec ] && echo "-max_len=140000"
  return 0
}

# The sanitized build records every allocation with the full unwinder, so that the leak
# checker can tell the font libraries' caches by the call that made them. Only the module's
# start (the XML commands' and the link follower's targets) reaches those libraries; the other
# targets unwind fast.
asan_options() {
  [ "$1" = xml_commands ] || [ "$1" = link_follower ] || echo "fast_unwind_on_malloc=1"
}

# One target; its log goes to $build/logs/<target>.log.
run_one() {
  local target=$1 findings corpus
  findings=$build/findings/$target
  mkdir -p "$findings" "$build/logs"
  if [ "$mode" = replay ]; then
    corpus=$build/replay/$target
    rm -rf "$corpus"
  else
    corpus=$build/corpus/$target
  fi
  mkdir -p "$corpus"
  local limit=(-max_total_time="$seconds")
  [ "$mode" = replay ] && limit=(-runs="$runs" -seed=1)
  # shellcheck disable=SC2046
  ASAN_OPTIONS=$(asan_options "$target") "$bin/fuzz_$target" "${limit[@]}" $(max_len "$target") -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "tests/fuzz/corpus/$target" $(extra_seeds "$target") \
    > "$build/logs/$target.log" 2>&1
}

rm -rf "$build/findings"
failed=()
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$target" &
  running=$((running + 1))
done
wait || true

# A target that ended without its final statistics and kept no input did not run to its end (it
# was stopped from outside, or could not start): it runs once more, alone, and its first log is
# kept beside the second. A fault always keeps the input that shows it.
for target in "${targets[@]}"; do
  log=$build/logs/$target.log
  if [ -z "$(find "$build/findings/$target" -type f)" ] && ! grep -q '^stat::number_of_executed_units' "$log"; then
    echo "fuzz_$target: ended without its statistics and kept no input; running it again"
    tail -n 5 "$log" | sed 's/^/    /'
    mv "$log" "$log.first"
    run_one "$target"
  fi
done

for target in "${targets[@]}"; do
  log=$build/logs/$target.log
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(find "$build/findings/$target" -type f | sort)
  if [ -n "$found" ] || ! grep -q '^stat::number_of_executed_units' "$log"; then
    failed+=("$target")
    echo "fuzz_$target: FOUND a fault (log $log)"
    grep -m 3 -E 'broken promise|ERROR: |SUMMARY' "$log" | sed 's/^/    /' || true
    for file in $found; do echo "    input kept: $file"; done
  else
    echo "fuzz_$target: ${executions:-0} runs, nothing found"
  fi
done
echo "fuzz: $(( ${#targets[@]} - ${#failed[@]} )) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
