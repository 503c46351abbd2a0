#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# What signing costs a two-page statement in a batch: the user instructions
# (callgrind, millions) of billprint-batch's worker per statement, unsigned,
# signed with an ECDSA P-256 key and with an RSA-2048 key, the difference
# between a folder of FEW and one of MANY copies of the two-page fixture
# divided by the difference in statements (what a process does once is left
# out). The keys come from tests/support/make_signing_keys.sh.
#   bench/batch/signature_cost.sh BUILD [FEW [MANY]]
set -euo pipefail
build="$(cd "$1" && pwd)"
few="${2:-5}"
many="${3:-25}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/signature_fixture.sh"
source "$here/statement_cost.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
signature_fixture "$work" "$few" "$many"

# per_statement ARGS...: the worker's user instructions (millions) a
# statement costs, FEW and MANY statements apart.
per_statement() {
  worker_instructions "$build" "$work/few" "$work/many" "$@"
}

plain="$(per_statement)"
ec="$(per_statement --sign-key "$work/keys/ec.p12" --sign-key-password-file "$work/keys/ec.pw")"
rsa="$(per_statement --sign-key "$work/keys/rsa.p12" --sign-key-password-file "$work/keys/rsa.pw")"
awk -v p="$plain" -v e="$ec" -v r="$rsa" 'BEGIN {
  printf "unsigned     %8.2f M instructions per statement\n", p
  printf "ECDSA P-256  %8.2f M (%+.1f %%)\n", e, (e - p) / p * 100
  printf "RSA-2048     %8.2f M (%+.1f %%)\n", r, (r - p) / p * 100
}'
