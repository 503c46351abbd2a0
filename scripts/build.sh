#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Configures (once) and builds billprint into build/ with Ninja: everything,
# or only the targets named as arguments (build.sh billprint billprint-render).
# BILLPRINT_JOBS sets the number of parallel compile jobs (default: all cores),
# BILLPRINT_BUILD_DIR another build folder (default: build/).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BILLPRINT_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j "${BILLPRINT_JOBS:-$(nproc)}" "${targets[@]}"
