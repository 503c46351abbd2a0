#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is missing, builds, and prints an example statement with
# build/billprint: on the system's default printer when there is one,
# otherwise on the project's own print server, whose queue writes the PDF to a
# file. Usage: print-example.sh [JOBFILE]   (default: examples/fund-transaction.job)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
example="${1:-$root/examples/fund-transaction.job}"
"$root/scripts/install-deps.sh"
# Only the programs: the tests and benchmarks are built by scripts/test.sh.
"$root/scripts/build.sh" billprint billprint-render
billprint="${BILLPRINT_BUILD_DIR:-$root/build}/billprint"

# billprint deletes its job file when done: give it a copy.
work="$(mktemp -d /tmp/billprint-example-XXXXXX)"
chmod 0755 "$work"
job="$work/statement.job"
cp "$example" "$job"

default_printer="$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p' || true)"
if [ -n "$default_printer" ]; then
  echo "print-example: printing $(basename "$example") on the default printer $default_printer"
  "$billprint" "$job"
  echo "print-example: the statement went to printer $default_printer (lpstat -W completed -o $default_printer lists the job)"
  rm -rf "$work"
  exit 0
fi

# No default printer: the project's own server in a folder of its own.
server="$work/cups"
"$root/scripts/private-cups.sh" start "$server"
trap '"$root/scripts/private-cups.sh" stop "$server"; rm -rf "$server"' EXIT
mkdir -p "$work/home" "$work/runtime"
chmod 0700 "$work/runtime"
echo "print-example: no default printer here; printing $(basename "$example") on the project's print server"
env -u LPDEST -u PRINTER HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  CUPS_SERVER="$server/cups.sock" \
  "$billprint" "$job"

# The job is spooled when billprint ends; wait until the queue has written it.
for _ in $(seq 1 600); do
  if [ -z "$(CUPS_SERVER="$server/cups.sock" lpstat -W not-completed -o 2>/dev/null)" ]; then
    break
  fi
  sleep 0.1
done
pdf="$server/out/printed.pdf"
if [ ! -s "$pdf" ]; then
  cp "$server/log/error_log" "$work/error_log" 2>/dev/null || true
  echo "print-example: the print server wrote no PDF; see $work/error_log" >&2
  exit 1
fi
cp "$pdf" "$work/printed.pdf"
echo "print-example: printed: $work/printed.pdf ($(pdfinfo "$work/printed.pdf" | sed -n 's/^Pages: *//p') pages)"
