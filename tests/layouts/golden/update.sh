#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Writes the golden page lists anew with a build's billprint-render, for a
# change that moves the statements on purpose (look at the diff first):
#   tests/layouts/golden/update.sh [BUILD_DIR]
# Each NAME.json here is the page list of examples/NAME.job, or of
# tests/layouts/fixtures/NAME.job, printed on 2026-12-15.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/../../.."
build="${1:-$root/build}"
for golden in "$here"/*.json; do
  name="$(basename "$golden" .json)"
  job="$root/examples/$name.job"
  [ -f "$job" ] || job="$here/../fixtures/$name.job"
  "$build/billprint-render" --date 20261215 --json "$golden" "$job"
done
