#!/usr/bin/env bash
# The window smoke test: the real program under a virtual X server. The first run loads a
# simulation written by the core's own writer and shuts down, writing the exit files; the second
# run continues that exit simulation, as a user's next start would, and saves its window to a
# PNG that must show the field with something on it.
#
#   tests/ui/smoke.sh <build folder> [folder to keep the screenshots in]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:?build folder}" && pwd)
KEEP=${2:-}
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
mkdir -p "$ROOT/saves" "$ROOT/settings"
cp -r "$SRC/data/robots" "$ROOT/Robots"

"$BUILD/ui_smoke_sim" "$ROOT" "$ROOT/saves/first.sim" 30

run() { # answers, screenshot, arguments...
  local answers=$1 shot=$2
  shift 2
  QT_QPA_PLATFORM=xcb OSTREL_MAINDIR="$ROOT" OSTREL_ANSWERS="$answers" OSTREL_GRAB="$shot" OSTREL_GRAB_AFTER_MS=2500 \
    timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" "$BUILD/ostrelbots" "$@"
}

# No exit settings yet (OK to that notice), no internet mode.
run "Ok,No" "$ROOT/first.png" first.sim
[ -s "$ROOT/saves/lastexit.sim" ] || { echo "the shut-down wrote no lastexit.sim"; exit 1; }
[ -s "$ROOT/settings/lastexit.set" ] || { echo "the shut-down wrote no lastexit.set"; exit 1; }
first=$("$BUILD/ui_smoke_sim" --cycles-of "$ROOT" "$ROOT/saves/lastexit.sim")
[ "$first" -gt 30 ] || { echo "the run loop ran no cycles ($first)"; exit 1; }

# Continue the last simulation, no internet mode.
run "Yes,No" "$ROOT/second.png"
second=$("$BUILD/ui_smoke_sim" --cycles-of "$ROOT" "$ROOT/saves/lastexit.sim")
[ "$second" -gt "$first" ] || { echo "the continued simulation did not go on ($first, $second)"; exit 1; }
echo "cycles: $first after the first run, $second after the second"
python3 "$SRC/tests/ui/smoke/png_check.py" "$ROOT/first.png"
python3 "$SRC/tests/ui/smoke/png_check.py" "$ROOT/second.png"
if [ -n "$KEEP" ]; then
  mkdir -p "$KEEP"
  cp "$ROOT/first.png" "$ROOT/second.png" "$KEEP/"
fi
echo "window smoke test passed"
