#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the GNU parallel recipe (deploy/gnu-parallel) with --sshlogin to two
# logins on this machine, root and a second user made for the test, through
# an sshd the test starts on a loopback port with a host key and a client key
# of its own (PARALLEL_HOSTS, PARALLEL_SSH). The job and output folders are
# one shared folder, as shared storage is to many hosts. Checks the same
# things as on one host: every job rendered exactly once, the recipe's exit
# status 0, then 3 with a broken job; and what a second user needs: a run
# resumed under another login appends to the reports the first login wrote,
# so its shards refuse those reports (status 2, nothing laid out) until the
# output folder's files are group-writable, and then it renders nothing twice. The user, keys
# and daemon are removed at the end, also when the test fails.
#
#   parallel_over_ssh.sh BILLPRINT_BATCH GOOD_JOB BAD_JOB
# Exit status 77 (skipped) where the machine cannot run it: not root (a user
# is added), or sshd or GNU parallel not installed (scripts/install-deps.sh).
set -euo pipefail
batch="$1"
good="$2"
bad="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
recipe="$here/../../deploy/gnu-parallel/run-shards.sh"

skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "the test adds a user and starts sshd; run the tests as root"
[ -x /usr/sbin/sshd ] || skip "sshd is not installed (scripts/install-deps.sh installs openssh-server)"
for program in ssh ssh-keygen parallel useradd userdel; do
  command -v "$program" > /dev/null || skip "$program is not installed (scripts/install-deps.sh)"
done

work="$(mktemp -d /tmp/billprint-ssh.XXXXXX)"
chmod 755 "$work"
user="bp-ssh-$$"
sshd_pid=""
made_run_sshd=0
cleanup() {
  local status=$?
  if [ -n "$sshd_pid" ]; then
    kill "$sshd_pid" 2> /dev/null || true
    wait "$sshd_pid" 2> /dev/null || true
  fi
  # The user's processes (a shard still running) end before the user goes.
  if id "$user" > /dev/null 2>&1; then
    pkill -KILL -u "$user" 2> /dev/null || true
    userdel "$user" 2> /dev/null || true
  fi
  [ "$made_run_sshd" -eq 0 ] || rmdir /run/sshd 2> /dev/null || true
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -f "$work/ssh/sshd.log" ]; then
    echo "--- sshd.log"
    tail -n 20 "$work/ssh/sshd.log"
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
fail() {
  echo "FAIL: $*"
  exit 1
}

# A password of "*": none to log in with, but not locked, so sshd takes the key.
useradd --home-dir "$work/home" --create-home --shell /bin/bash --user-group --password "*" "$user"
mkdir -m 755 "$work/ssh"
ssh-keygen -q -t ed25519 -N '' -C "billprint test host" -f "$work/ssh/host_key"
ssh-keygen -q -t ed25519 -N '' -C "billprint test client" -f "$work/ssh/client_key"
cp "$work/ssh/client_key.pub" "$work/ssh/authorized_keys"
chmod 644 "$work/ssh/authorized_keys"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
# StrictModes no: the keys are under /tmp, which everyone may write to.
cat > "$work/ssh/sshd_config" << EOF
Port $port
ListenAddress 127.0.0.1
HostKey $work/ssh/host_key
PidFile none
AuthorizedKeysFile $work/ssh/authorized_keys
AllowUsers root $user
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PrintMotd no
EOF
cat > "$work/ssh/config" << EOF
Host 127.0.0.1
  Port $port
  IdentityFile $work/ssh/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/ssh/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
EOF
echo "[127.0.0.1]:$port $(cat "$work/ssh/host_key.pub")" > "$work/ssh/known_hosts"
# sshd's privilege separation folder, where the system has none running.
if [ ! -d /run/sshd ]; then
  mkdir -m 755 /run/sshd
  made_run_sshd=1
fi
/usr/sbin/sshd -D -f "$work/ssh/sshd_config" -E "$work/ssh/sshd.log" &
sshd_pid=$!
export PARALLEL_SSH="ssh -F $work/ssh/config"
for login in "root@127.0.0.1" "$user@127.0.0.1"; do
  for _ in $(seq 50); do $PARALLEL_SSH "$login" true 2> /dev/null && break; sleep 0.1; done
  $PARALLEL_SSH "$login" true || fail "cannot log in as $login"
done

# The shared folder: jobs readable by all, the output folder the second
# user's group may write to (new files keep the group).
mkdir -p "$work/shared/jobs" "$work/shared/out/reports"
count=200
for i in $(seq -f '%04g' 1 "$count"); do cp "$good" "$work/shared/jobs/acct-$i.job"; done
chgrp -R "$user" "$work/shared/out"
chmod 2775 "$work/shared/out" "$work/shared/out/reports"

export BILLPRINT_BATCH="$batch" PARALLEL_HOSTS="1/root@127.0.0.1,1/$user@127.0.0.1"
# run [OUT_FOLDER]: the recipe over the shared jobs in 4 shards; sets status.
run() {
  set +e
  "$recipe" 4 "$work/shared/jobs" "$work/shared/out" --jobs 1 --date 20261215 > "$work/run.log" 2>&1
  status=$?
  set -e
}
# check_reports: the merged report holds every job printed exactly once.
check_reports() {
  cat "$work/shared/out/reports/"*.jsonl > "$work/all.jsonl"
  python3 - "$work/all.jsonl" "$work/shared/jobs" << 'PY'
import collections, json, os, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
jobs = sorted(os.path.join(sys.argv[2], f) for f in os.listdir(sys.argv[2]) if f.endswith(".job"))
printed = collections.Counter(l["job"] for l in lines if l["status"] == "printed")
twice = [job for job, n in printed.items() if n > 1]
assert not twice, "rendered twice: %s" % twice[:5]
missing = [job for job in jobs if job not in printed]
assert not missing, "never printed: %s" % missing[:5]
print("%d jobs, each printed exactly once (%d report lines)" % (len(jobs), len(lines)))
PY
}

echo "== 200 jobs in 4 shards over two logins"
run
[ "$status" -eq 0 ] || fail "status $status, expected 0: $(cat "$work/run.log")"
check_reports
owners="$(find "$work/shared/out" -maxdepth 1 -name '*.pdf' -printf '%u\n' | sort -u | tr '\n' ' ')"
[ "$owners" = "$user root " ] || fail "PDFs written by: $owners (expected both logins)"
echo "PDFs written by both logins: $owners"

echo "== a broken job"
cp "$bad" "$work/shared/jobs/acct-broken.job"
rm -rf "$work/shared/out"/*.pdf "$work/shared/out/reports"/*
run
[ "$status" -eq 3 ] || fail "status $status, expected 3: $(cat "$work/run.log")"
grep -q 'acct-broken.job: .*holding record has 41 fields' "$work/run.log" || fail "the failed job is not named: $(cat "$work/run.log")"
[ "$(grep -l '"status": "failed"' "$work/shared/out/reports/"*.jsonl | wc -l)" -eq 1 ] || fail "expected one shard with a failed job"
cp "$good" "$work/shared/jobs/acct-broken.job"

echo "== resumed under the second login alone"
PARALLEL_HOSTS="1/$user@127.0.0.1" run
[ "$status" -eq 2 ] || fail "status $status, expected 2 (root's reports refused to $user): $(cat "$work/run.log")"
grep -q "Cannot write report file .*/shard-[0-9]-of-4.jsonl: Permission denied" "$work/run.log" ||
  fail "the refused report is not named: $(cat "$work/run.log")"
echo "root's reports refused to $user: status 2"
chmod -R g+w "$work/shared/out"
PARALLEL_HOSTS="1/$user@127.0.0.1" run
[ "$status" -eq 0 ] || fail "status $status, expected 0 once the files are group-writable: $(cat "$work/run.log")"
check_reports
echo "GNU parallel $(parallel --version | head -1 | awk '{print $3}'), OpenSSH $(ssh -V 2>&1 | cut -d' ' -f1): the recipe's statuses over ssh as on one host"
