# SPDX-License-Identifier: Apache-2.0
# Sourced by the signature benchmarks: signature_fixture WORK FEW MANY makes
# WORK/keys (the test CA's ECDSA P-256 and RSA-2048 keys as PKCS #12, from
# tests/support/make_signing_keys.sh, their passwords in ec.pw and rsa.pw)
# and WORK/few and WORK/many, FEW and MANY copies of the two-page fixture.
signature_fixture() {
  local work="$1" few="$2" many="$3" root name i
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  mkdir "$work/keys" "$work/few" "$work/many"
  "$root/tests/support/make_signing_keys.sh" "$work/keys" >/dev/null 2>&1
  for name in ec rsa; do
    (umask 077; echo "Key-pw-$name" > "$work/keys/$name.pw")
  done
  for i in $(seq 1 "$few"); do cp "$root/tests/output/fixtures/two-page-statement.job" "$work/few/s$i.job"; done
  for i in $(seq 1 "$many"); do cp "$root/tests/output/fixtures/two-page-statement.job" "$work/many/s$i.job"; done
}
