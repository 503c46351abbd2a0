#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian 12 packages that billprint needs to build, test and
# print. Runs as root (or through sudo); does nothing when all are installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev libgl-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  googletest libgtest-dev libbenchmark-dev
  cups cups-client cups-ipp-utils libcups2-dev poppler-utils qpdf
  fonts-arphic-uming fonts-wqy-zenhei fonts-hanazono fontconfig libfontconfig-dev libfreetype-dev libharfbuzz-dev libdeflate-dev zlib1g-dev libicu-dev libssl-dev libnss3-tools libcurl4-openssl-dev
  libgs-common
  clang libclang-rt-14-dev llvm-14
  python3 python3-yaml python3-jsonschema hyperfine parallel
  slurm-wlm munge openssh-server openssh-client podman
  dpkg-dev man-db groff-base lintian
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "install-deps: these packages are missing and only root can install them: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another apt may hold its locks for a while: wait for it rather than fail.
apt_options=(-o DPkg::Lock::Timeout=600 -o Acquire::Retries=3)
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  if "${sudo[@]}" apt-get "${apt_options[@]}" update; then
    break
  fi
  [ "$attempt" -eq 10 ] && exit 1
  echo "install-deps: apt-get update failed (attempt $attempt); waiting" >&2
  sleep 30
done
"${sudo[@]}" apt-get "${apt_options[@]}" install -y --no-install-recommends "${missing[@]}"
