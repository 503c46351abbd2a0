#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs deploy/kubernetes/wait-run.sh against a stand-in kubectl (no cluster
# here) for a Job that completes, one that fails, and one that does neither
# within the timeout: the script must return as soon as either condition
# holds, say which with its status, and leave no kubectl behind.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
script="$here/../../deploy/kubernetes/wait-run.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The stand-in: END (Complete, Failed or none) is the condition the Job
# reaches. A wait for another condition blocks until it is killed, as the real
# one does until its timeout; with END none both waits time out.
mkdir "$work/bin"
cat > "$work/bin/kubectl" <<'FAKE'
#!/usr/bin/env bash
case "$1 $2" in
  "wait --for=condition=complete"|"wait --for=condition=failed")
    wanted="${2#--for=condition=}"
    if [ "$END" = none ]; then echo "error: timed out waiting" >&2; exit 1; fi
    if [ "${wanted,,}" = "${END,,}" ]; then exit 0; fi
    echo $$ >> "$WORK/blocked"
    exec sleep 300
    ;;
  "get job/statement-run")
    [ "$END" = none ] || echo -n "$END "
    ;;
  *) echo "unexpected: kubectl $*" >&2; exit 3 ;;
esac
FAKE
chmod +x "$work/bin/kubectl"

for case in "Complete 0" "Failed 1" "none 2"; do
  set -- $case
  end="$1"
  want="$2"
  : > "$work/blocked"
  status=0
  out="$(END="$end" WORK="$work" PATH="$work/bin:$PATH" "$script" statement-run 5s 2>&1)" ||
    status=$?
  [ "$status" -eq "$want" ] || fail "$end: status $status, expected $want: $out"
  case "$end" in
    none) [[ "$out" == *"neither Complete nor Failed within 5s"* ]] || fail "$end: $out" ;;
    *) [[ "$out" == "job/statement-run: $end"* ]] || fail "$end: $out" ;;
  esac
  while read -r pid; do
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      fail "$end: the other kubectl wait ($pid) was left running"
    fi
  done < "$work/blocked"
done
echo "wait-run.sh: Complete 0, Failed 1, neither 2"
