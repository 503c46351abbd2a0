#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds a release of billprint in build-release/ and writes the Debian
# package dist/billprint_<version>_<arch>.deb with CPack, then checks it with
# lintian (when installed), which must report no error.
# BILLPRINT_JOBS sets the number of parallel compile jobs (default: all cores),
# BILLPRINT_RELEASE_BUILD_DIR another build folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BILLPRINT_RELEASE_BUILD_DIR:-$root/build-release}"
dist="$root/dist"
cd "$root"

"$root/scripts/install-deps.sh"
# Debian's hardening flags (fortified libc calls, stack protector, full RELRO
# with immediate binding), as Debian's own packages are built.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DBILLPRINT_TESTS=OFF -DBILLPRINT_BENCH=OFF -DBILLPRINT_SANITIZE=OFF -DBILLPRINT_FUZZ=OFF
cmake --build "$build" -j "${BILLPRINT_JOBS:-$(nproc)}"

# CPack stages and packs under the build folder; only the package goes to dist/.
rm -rf "$build/deb"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/deb"
mkdir -p "$dist"
for deb in "$build"/deb/billprint_*.deb; do
  cp "$deb" "$dist/"
  package="$dist/$(basename "$deb")"
done
echo "package: $package"

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$package"
fi
