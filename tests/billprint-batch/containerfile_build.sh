#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the image of deploy/kubernetes/Containerfile with podman from the
# project's Debian package, as deploy/README.md says, and runs one shard of a
# statement run in it (billprint-batch --check over a mounted job folder).
# The image is removed at the end. Skipped (77), with the reason, where no
# container can be built: podman not installed, not root, or the base image
# neither present nor reachable from its registry.
#
#   containerfile_build.sh DEB_FOLDER GOOD_JOB
set -euo pipefail
debs="$1"
good="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
containerfile="$here/../../deploy/kubernetes/Containerfile"

skip() {
  echo "SKIP: $*"
  exit 77
}
command -v podman > /dev/null || skip "podman is not installed (scripts/install-deps.sh installs it)"
[ "$(id -u)" -eq 0 ] || skip "the image is built by root's podman; run the tests as root"
ls "$debs"/billprint_*.deb > /dev/null 2>&1 || skip "no package in $debs (made by CTest package_deb_build)"
base="$(awk '$1 == "FROM" {print $2; exit}' "$containerfile")"
if ! podman image exists "$base"; then
  timeout 300 podman pull --quiet "$base" > /dev/null 2>&1 ||
    skip "the base image $base is not here and its registry cannot be reached"
fi

work="$(mktemp -d /tmp/billprint-image.XXXXXX)"
image="localhost/billprint-test:$$"
cleanup() {
  local status=$?
  podman rmi --force "$image" > /dev/null 2>&1 || true
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# The build context holds the package alone, as dist/ does.
mkdir "$work/context"
cp "$debs"/billprint_*.deb "$work/context/"
[ "$(ls "$work/context" | wc -l)" -eq 1 ] || fail "expected one package in $debs"
podman build --quiet -f "$containerfile" -t "$image" "$work/context" > "$work/build.log" 2>&1 ||
  fail "podman build failed: $(tail -n 20 "$work/build.log")"
mkdir -p "$work/statements/jobs" "$work/statements/out/reports"
cp "$good" "$work/statements/jobs/acct-0001.job"
cp "$good" "$work/statements/jobs/acct-0002.job"
podman run --rm -v "$work/statements:/statements" "$image" billprint-batch --out /statements/out \
  --shard 0/1 --jobs 2 --check --append-report /statements/out/reports/shard-0-of-1.jsonl \
  /statements/jobs > "$work/run.log" 2>&1 || fail "the shard in the image failed: $(cat "$work/run.log")"
[ "$(ls "$work/statements/out"/*.pdf | wc -l)" -eq 2 ] || fail "expected 2 PDFs: $(cat "$work/run.log")"
echo "podman $(podman --version | awk '{print $3}'): the image built from $base runs a shard"
