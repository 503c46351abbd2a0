#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Screenshots of billprint's windows on a virtual X display (Xvfb), to look at
# after a change to the preview or the messages:
#   page-1.png           the preview of a 742-page statement as it opens
#   page-400-zoomed.png  page 400 (Ctrl+G, 400, Enter), zoomed in with + twice
#   page-400-scrolled.png  the same scrolled down with the arrow key: page 400
#                        runs into page 401 and the page box follows
#   toolbar-600.png      the preview window 600 pixels wide
#   error-box-zh.png     the error box under LANG=zh_CN.UTF-8 (no print server)
#   bench/output/preview_screenshots.sh [BUILD_DIR] [OUT_DIR]   (defaults: build, /tmp/billprint-preview-shots)
# Needs xvfb, xdotool and imagemagick (import).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
out="${2:-/tmp/billprint-preview-shots}"
mkdir -p "$out"
work="$(mktemp -d)"
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY="$display" XDG_RUNTIME_DIR="$work"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# The id of the shown window of process $2 named $1, waiting up to 30 s for
# it (the names are compared whole: xdotool's own name search misses some
# Chinese titles).
find_window() {
  for _ in $(seq 300); do
    for window in $(xdotool search --onlyvisible --pid "$2" 2>/dev/null || true); do
      if [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; then
        echo "$window"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "no window named $1" >&2
  return 1
}
shot() { sleep 0.7; import -window "$1" "$out/$2"; echo "$out/$2"; }

python3 "$here/make_bench_job.py" --preview --trades 20000 "$work/job.txt"
"$build/billprint" "$work/job.txt" &
billprint=$!
window="$(find_window '开放式基金 对账单' "$billprint")" || { kill "$billprint"; exit 1; }
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
shot "$window" page-1.png
xdotool key --window "$window" ctrl+g
xdotool type --window "$window" 400
xdotool key --window "$window" Return
xdotool key --window "$window" plus plus
shot "$window" page-400-zoomed.png
for _ in $(seq 45); do xdotool key --window "$window" Down; done
shot "$window" page-400-scrolled.png
xdotool windowsize "$window" 600 700
shot "$window" toolbar-600.png
xdotool key --window "$window" ctrl+w 2>/dev/null || true
wait "$billprint" && echo "billprint ended with status 0"

# A print job with no print server to take it: the error box, in Chinese.
cp "$here/../../examples/fund-transaction.job" "$work/print.txt"
LANG=zh_CN.UTF-8 CUPS_SERVER="$work/no-such-server.sock" "$build/billprint" "$work/print.txt" &
billprint=$!
box="$(find_window '自助打印' "$billprint")" || { kill "$billprint"; exit 1; }
shot "$box" error-box-zh.png
xdotool key --window "$box" Return 2>/dev/null || true  # the box is gone before the key is up
launcher="$(find_window '单封打印' "$billprint")" && xdotool windowclose "$launcher" 2>/dev/null ||
  kill "$billprint"
wait "$billprint" || true
