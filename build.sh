#!/usr/bin/env bash
# ./build.sh run                 build and start the editor
# ./build.sh test                build everything, run the test suite, then again under ASan+UBSan
# ./build.sh bench [FILTER]      build and run the benchmarks
# ./build.sh fuzz NAME SECONDS   run one libFuzzer target (fuzz/fuzz_NAME.cpp)
set -euo pipefail
cd "$(dirname "$0")"

cmd=${1:-test}
shift || true

scripts/install-deps.sh

jobs=$(nproc)

configure_and_build() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

# How long each test took last time, per build, kept outside the tree: CTest
# starts the longest tests first when it knows their times, so a fresh
# clone's run does not end waiting on a long test that happened to start
# last.  The times only order the tests.
cost_dir="${XDG_CACHE_HOME:-$HOME/.cache}/velunar-pro49-editor/ctest-costs"

# Keeps the build's test times for the next run.
keep_costs() {
  local dir=$1
  if [ -f "$dir/Testing/Temporary/CTestCostData.txt" ] && mkdir -p "$cost_dir" 2>/dev/null; then
    cp "$dir/Testing/Temporary/CTestCostData.txt" "$cost_dir/$(basename "$dir").txt" 2>/dev/null
  fi
  return 0
}

# What the last CTest run printed (the ASan stage's judge of failed tests
# reads its list of failures).
ctest_output=""
trap 'rm -f "$ctest_output"' EXIT

# Runs CTest for one build; keeps its summary line for the very end.
summary=""
run_ctest() {
  local dir=$1 costs
  shift
  costs="$cost_dir/$(basename "$dir").txt"
  if [ -f "$costs" ] && [ ! -f "$dir/Testing/Temporary/CTestCostData.txt" ]; then
    mkdir -p "$dir/Testing/Temporary"
    cp "$costs" "$dir/Testing/Temporary/CTestCostData.txt"
  fi
  # CTest leaves the list of an earlier run's failures when none fails.
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  [ -n "$ctest_output" ] || ctest_output=$(mktemp)
  set +e
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout "${test_timeout:-300}" "$@" 2>&1 | tee "$ctest_output"
  local rc=${PIPESTATUS[0]}
  keep_costs "$dir"
  set -e
  summary=$(grep -E '^[0-9]+% tests passed' "$ctest_output" | tail -n 1)
  [ -n "$summary" ] || summary="No tests were found ($dir)"
  return "$rc"
}

# LeakSanitizer stops every thread with a tracer of its own before its leak
# check at exit, and that tracer now and then crashes, most often while
# other threads (Mesa's driver threads) still run: "Tracer caught signal 11
# ...", "LeakSanitizer has encountered a fatal error", and the process fails
# without having checked anything.  After a failed ASan run, a test whose
# output shows that crash and no sanitizer report (scripts/lsan-tracer-crash.py
# judges, from CTest's logs) runs once more, alone; the stage passes only when
# every failed test was such a crash and passes then.  Returns non-zero when a
# failure stands; the summary says what became of the re-run tests.
rerun_tracer_crashes() {
  local dir=$1 verdicts judged=0 verdict name regex reason i rc status=0 first=$summary total
  local -a names=() regexes=() reasons=() passed=() failed=()
  verdicts=$(scripts/lsan-tracer-crash.py "$dir" "$ctest_output") || judged=$?
  if [ -z "$verdicts" ]; then
    echo "== CTest's logs name no failed test to judge; the failure stands"
    return 1
  fi
  while IFS=$'\t' read -r verdict name regex reason; do
    echo "== $name failed: $reason"
    if [ "$verdict" = rerun ]; then
      names+=("$name")
      regexes+=("$regex")
      reasons+=("$reason")
    fi
  done <<<"$verdicts"
  if [ "$judged" -ne 0 ]; then
    [ "${#names[@]}" -eq 0 ] || echo "== Not re-run: ${names[*]} (the other failures stand)"
    return 1
  fi
  for i in "${!names[@]}"; do
    echo "== Re-running ${names[$i]} once, alone, because ${reasons[$i]}"
    rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
    set +e
    ctest --test-dir "$dir" --output-on-failure -j 1 --timeout "${test_timeout:-300}" -R "${regexes[$i]}" 2>&1 |
      tee "$ctest_output"
    rc=${PIPESTATUS[0]}
    set -e
    # Exactly the one test ran, and passed.
    if [ "$rc" -eq 0 ] && grep -qE '^100% tests passed, 0 tests failed out of 1$' "$ctest_output"; then
      echo "== ${names[$i]} passed when re-run alone"
      passed+=("${names[$i]}")
    else
      echo "== ${names[$i]} failed again when re-run alone"
      failed+=("${names[$i]}")
      status=1
    fi
  done
  keep_costs "$dir"
  if [ "$status" -eq 0 ]; then
    total=$(sed -nE 's/.* out of ([0-9]+)$/\1/p' <<<"$first")
    summary="First run: $first"$'\n'"100% tests passed, 0 tests failed out of ${total:-all} (re-run alone after LeakSanitizer's tracer crashed at exit: ${passed[*]})"
  else
    summary="Failed again when re-run alone: ${failed[*]}"$'\n'"$first"
  fi
  return "$status"
}

# The editor's own skins and string tables, as the build made them, join the
# skin and string-table readers' seeds, cut into small documents (whole, one
# input would take seconds); the file of every default value joins the
# preset-file checker's.
add_generated_seeds() {
  local dir=$1 name=$2 corpus=$3
  case "$name" in
    skin) [ -f "$dir/resources/Skins.xml" ] && scripts/fuzz-seeds.py skins "$dir/resources/Skins.xml" "$corpus" ;;
    stringtable) [ -f "$dir/resources/StringTables.xml" ] &&
      scripts/fuzz-seeds.py strings "$dir/resources/StringTables.xml" "$corpus" ;;
    presetfile) [ -f "$dir/fuzz/presetfile-defaults.bin" ] && cp "$dir/fuzz/presetfile-defaults.bin" "$corpus/defaults.bin" ;;
  esac
  return 0
}

# libFuzzer options of one target beyond the common ones.  The list target
# runs without the entropic schedule: each of its inputs touches some 30,000
# coverage features, and the schedule's bookkeeping for them cost most of an
# input's time (under ASan, 20 s: about 90 inputs a second and 9,750 edges
# with it, about 480 a second and 9,930 edges without).
fuzz_flags() {
  case "$1" in
    list_items) echo "-entropic=0" ;;
  esac
  return 0
}

# Runs every libFuzzer target of a build at once, each for the given seconds
# on a scratch copy of its seed corpus (fuzz/corpus/<name without fuzz_>/).
# Prints one line per target and, for each that stopped, the end of its log;
# returns non-zero when any stopped.
run_fuzzers() {
  local dir=$1 seconds=$2 work bin name i rc status=0
  local -a names=() pids=()
  work=$(mktemp -d)
  for bin in "$dir"/fuzz/fuzz_*; do
    [ -f "$bin" ] && [ -x "$bin" ] || continue
    name=$(basename "$bin")
    name=${name#fuzz_}
    mkdir -p "$work/$name/corpus"
    if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$work/$name/corpus/"; fi
    add_generated_seeds "$dir" "$name" "$work/$name/corpus"
    "$bin" $(fuzz_flags "$name") -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=0 \
      -artifact_prefix="$work/$name/" "$work/$name/corpus" >"$work/$name/log" 2>&1 &
    names+=("$name")
    pids+=("$!")
  done
  if [ "${#pids[@]}" -eq 0 ]; then
    echo "No fuzz targets in $dir/fuzz"
    rm -rf "$work"
    return 1
  fi
  for i in "${!pids[@]}"; do
    rc=0
    wait "${pids[$i]}" || rc=$?
    if [ "$rc" -eq 0 ]; then
      echo "fuzz_${names[$i]}: ${seconds} s without a finding"
    else
      echo "fuzz_${names[$i]}: FAILED (exit $rc); end of its log:"
      tail -n 40 "$work/${names[$i]}/log"
      # Keep the input that stopped it (crash-*, timeout-*, oom-*, leak-*).
      if compgen -G "$work/${names[$i]}/*-*" >/dev/null; then
        mkdir -p "$dir/fuzz-findings/${names[$i]}"
        cp "$work/${names[$i]}"/*-* "$dir/fuzz-findings/${names[$i]}/"
        echo "fuzz_${names[$i]}: its input is kept in $dir/fuzz-findings/${names[$i]}/"
      fi
      status=1
    fi
  done
  rm -rf "$work"
  return "$status"
}

# How long each stage of the test command took, printed as it ends and
# again, all together, before the summary.
stage_times=""
stage_began=$SECONDS
stage_done() {
  local took=$((SECONDS - stage_began))
  stage_times+="  $1: $((took / 60)) min $((took % 60)) s"$'\n'
  echo "== $1 took $((took / 60)) min $((took % 60)) s"
  stage_began=$SECONDS
}

# The stage times and the compiler cache's hits of this run, then CTest's
# summary as the last line.
finish() {
  echo "Stage times:"
  printf '%s' "$stage_times"
  if command -v ccache >/dev/null 2>&1; then
    ccache --show-stats 2>/dev/null | grep -Ei '^ *(hits|misses|cacheable|direct|preprocessed)' | sed 's/^/  ccache: /' || true
  fi
  echo "$summary"
}

case "$cmd" in
  test)
    # The cache's counters count this run only.
    if command -v ccache >/dev/null 2>&1; then ccache --zero-stats >/dev/null 2>&1 || true; fi
    configure_and_build default
    stage_done "configure and build (g++)"
    if ! run_ctest build/default; then
      stage_done "tests"
      finish
      exit 1
    fi
    stage_done "tests"
    # The cross-thread stress tests again under ThreadSanitizer, and the ALSA
    # backend's reader and sender threads against the sequencer stand-in.  The
    # preset compiles only the test files that hold them (its SV_TEST_ONLY is
    # the expression given to CTest here).
    cmake --preset tsan >/dev/null
    cmake --build --preset tsan -j "$jobs" --target test_objectbase test_runtime test_device test_midi test_editor_midi test_controlbase test_platform_alsa
    if ! TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
         run_ctest build/tsan -R 'Stress|AlsaBackendGlue'; then
      stage_done "ThreadSanitizer build and stress tests"
      finish
      exit 1
    fi
    stage_done "ThreadSanitizer build and stress tests"
    configure_and_build asan
    stage_done "ASan build"
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0} G_SLICE=always-malloc
    rc=0
    # The timeout only catches a hung test.  Under ASan the randomised page
    # tests' shards take two to three minutes alone and more than five on a
    # machine busy with other work.
    if ! test_timeout=900 run_ctest build/asan; then
      test_timeout=900 rerun_tracer_crashes build/asan || rc=1
    fi
    stage_done "ASan tests"
    # Every fuzz target for a short while over its corpus, all at once, so a
    # harness that stops on a valid input shows up at once.
    run_fuzzers build/asan 20 || rc=1
    stage_done "fuzz"
    finish
    exit "$rc"
    ;;
  bench)
    configure_and_build default
    for b in build/default/bench/bench_*; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      if [ $# -gt 0 ]; then "$b" --benchmark_filter="$1"; else "$b"; fi
    done
    ;;
  fuzz)
    name=${1:?usage: ./build.sh fuzz NAME SECONDS}
    seconds=${2:-60}
    configure_and_build asan
    corpus=$(mktemp -d)
    if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
    add_generated_seeds build/asan "$name" "$corpus"
    # Font and GLib caches live as long as the process: the same suppressions
    # and allocator setting as the test command's fuzz pass.
    LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0} G_SLICE=always-malloc \
      "build/asan/fuzz/fuzz_$name" $(fuzz_flags "$name") -max_total_time="$seconds" -print_final_stats=1 "$corpus"
    rm -rf "$corpus"
    ;;
  run)
    configure_and_build default
    if [ -x build/default/src/editor/velunar-pro49-editor ]; then
      exec build/default/src/editor/velunar-pro49-editor "$@"
    fi
    echo "The editor is not built yet." >&2
    exit 1
    ;;
  *)
    echo "usage: $0 run|test|bench [FILTER]|fuzz NAME SECONDS" >&2
    exit 2
    ;;
esac
