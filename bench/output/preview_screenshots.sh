#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Screenshots of the preview of a 742-page statement on a virtual X display
# (Xvfb): page 1, page 400 reached through the page box (Ctrl+G), and page
# 400 zoomed in twice with Ctrl+=.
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

python3 "$here/make_bench_job.py" --preview --trades 20000 "$work/job.txt"
"$build/billprint" "$work/job.txt" &
billprint=$!
window=""
for _ in $(seq 300); do
  window="$(xdotool search --name '开放式基金 对账单' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no preview window" >&2; kill "$billprint"; exit 1; }
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
shot() { sleep 0.7; import -window root "$out/$1"; echo "$out/$1"; }
shot page-1.png
xdotool key --window "$window" ctrl+g
xdotool type --window "$window" 400
xdotool key --window "$window" Return
shot page-400.png
xdotool key --window "$window" ctrl+equal ctrl+equal
shot page-400-zoomed.png
xdotool key --window "$window" Escape 2>/dev/null || true
wait "$billprint" && echo "billprint ended with status 0"
