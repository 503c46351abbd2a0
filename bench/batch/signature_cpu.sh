#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# What signing costs a two-page statement in a batch, in CPU time: user +
# system seconds of billprint-batch --jobs 1 and its worker over FEW and over
# MANY copies of the two-page fixture, the difference divided by the
# difference in statements (so starting, and reading the PKCS #12 file, are
# left out); unsigned, ECDSA P-256 and RSA-2048 taken in turn, ROUNDS times,
# the median of each. The keys come from tests/support/make_signing_keys.sh.
#   bench/batch/signature_cpu.sh BUILD [FEW [MANY [ROUNDS]]]
set -euo pipefail
build="$(cd "$1" && pwd)"
few="${2:-100}"
many="${3:-400}"
rounds="${4:-5}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/signature_fixture.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
signature_fixture "$work" "$few" "$many"

# cpu DIR ARGS...: user + system seconds of the batch over DIR.
cpu() {
  local dir="$1"
  shift
  rm -rf "$work/out"
  /usr/bin/time -f "%U %S" -o "$work/time" \
    "$build/billprint-batch" --jobs 1 --date 20261215 --out "$work/out" "$@" "$dir" >/dev/null 2>&1
  awk '{ print $1 + $2 }' "$work/time"
}

declare -A args=(
  [unsigned]=""
  [ecdsa]="--sign-key $work/keys/ec.p12 --sign-key-password-file $work/keys/ec.pw"
  [rsa]="--sign-key $work/keys/rsa.p12 --sign-key-password-file $work/keys/rsa.pw"
)
: > "$work/samples"
for round in $(seq 1 "$rounds"); do
  for mode in unsigned ecdsa rsa; do
    # shellcheck disable=SC2086
    a="$(cpu "$work/few" ${args[$mode]})"
    # shellcheck disable=SC2086
    b="$(cpu "$work/many" ${args[$mode]})"
    awk -v m="$mode" -v a="$a" -v b="$b" -v na="$few" -v nb="$many" \
      'BEGIN { printf "%s %.4f\n", m, (b - a) / (nb - na) * 1000 }' >> "$work/samples"
  done
done
python3 - "$work/samples" <<'PY'
import statistics, sys
samples = {}
for line in open(sys.argv[1]):
    mode, ms = line.split()
    samples.setdefault(mode, []).append(float(ms))
base = statistics.median(samples['unsigned'])
for mode in ('unsigned', 'ecdsa', 'rsa'):
    median = statistics.median(samples[mode])
    rounds = ', '.join('%.3f' % v for v in samples[mode])
    more = '' if mode == 'unsigned' else '%+.1f %%' % ((median - base) / base * 100)
    print('%-9s %.3f ms CPU per statement (rounds: %s) %s' % (mode, median, rounds, more))
PY
