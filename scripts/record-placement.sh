#!/usr/bin/env bash
# Records the window placement of the journeys that move, size, maximise and
# restore the window under each window manager, into
# tests/platform/window/placement/ (one file per journey), for the replay
# test of the placement's state machine.  Run after a change that alters
# what the window hands its placement or what the placement answers, once
# the journeys pass:
#   scripts/record-placement.sh [CTEST_REGEX]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
regex=${1:-'Journey.*(Window|Screen|Sway|J1_|J8_|J9_|FullSize)'}
out=tests/platform/window/placement
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The editor runs as a user of its own under sway: anyone may write here.
chmod 1777 "$work"
SV_PLACEMENT_RECORD_DIR=$work ctest --test-dir "$build" -R "$regex" -j "$(nproc)" --timeout 600 --output-on-failure
rm -f "$out"/*.rec
for file in "$work"/*.rec; do
  [ -s "$file" ] || continue
  name=$(basename "$file")
  name=${name#Journey-}
  name=${name#Journey.}
  cp "$file" "$out/$name"
done
echo "Recorded $(ls "$out"/*.rec | wc -l) journeys into $out"
