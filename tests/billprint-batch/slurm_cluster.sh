#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs deploy/slurm/statement-run.sbatch on a real one-node Slurm cluster
# that this test starts: munged with a key of its own, slurmctld and slurmd
# with a slurm.conf of their own (SLURM_CONF), everything in a temporary
# folder, on loopback ports nothing else uses. One node of 2 CPUs, one
# partition, no accounting daemon; the system's Slurm and MUNGE configuration
# is never read or touched. Every daemon is stopped and the folder removed
# at the end, also when the test fails.
#
# On it, 200 jobs in 4 array tasks (shards):
#   1. every job rendered exactly once, every task COMPLETED with exit code 0;
#   2. a broken job in one shard: that task FAILED with exit code 3, the others
#      COMPLETED; submitting again (the resume) renders nothing twice, and
#      once the job is mended every task COMPLETES;
#   3. a task killed mid-run (scancel --signal=KILL) and requeued (scontrol
#      requeue): it runs again, resumed, and nothing is rendered twice.
# The states and exit codes are Slurm's own (scontrol show job; there is no
# accounting daemon for sacct).
#
#   slurm_cluster.sh BILLPRINT_BATCH GOOD_JOB BAD_JOB
# Exit status 77 (skipped) where the machine cannot run a cluster: not root,
# or Slurm or MUNGE not installed (scripts/install-deps.sh installs them).
set -euo pipefail
batch="$1"
good="$2"
bad="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
recipe="$here/../../deploy/slurm/statement-run.sbatch"
heavy_job_maker="$here/../../bench/output/make_bench_job.py"

skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "slurmd and munged must run as root to start jobs; run the tests as root"
for program in munged slurmctld slurmd sbatch scontrol scancel; do
  command -v "$program" > /dev/null ||
    skip "$program is not installed (scripts/install-deps.sh installs slurm-wlm and munge)"
done

work="$(mktemp -d /tmp/billprint-slurm.XXXXXX)"
pids=()
stop_daemons() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2> /dev/null || true
  done
  pids=()
}
cleanup() {
  local status=$? proc
  # Jobs are ended while the daemons that track them still run, so that no
  # step daemon outlives them.
  if [ -S "$work/munge/socket" ] && [ -f "${SLURM_CONF:-}" ]; then
    scancel --name=statement-run > /dev/null 2>&1 || true
    for _ in $(seq 150); do
      [ -z "$(squeue --noheader 2> /dev/null)" ] && break
      sleep 0.2
    done
  fi
  stop_daemons
  # Anything still holding a file of the folder (a step daemon or a worker
  # that outlived slurmd) is ended too.
  for proc in /proc/[0-9]*; do
    [ "${proc#/proc/}" != $$ ] || continue
    if ls -l "$proc/cwd" "$proc/fd" 2> /dev/null | grep -qF "$work"; then
      kill -KILL "${proc#/proc/}" 2> /dev/null || true
    fi
  done
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    for log in "$work"/slurmctld.log "$work"/slurmd.log "$work"/submit/*.log; do
      [ -f "$log" ] && { echo "--- $log"; tail -n 30 "$log"; }
    done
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

# munged refuses a socket folder that not everyone can enter.
chmod 755 "$work"
mkdir -m 755 "$work/munge"
mkdir -m 700 "$work/munge-key"
dd if=/dev/urandom of="$work/munge-key/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge-key/munge.key"
munged --foreground --socket="$work/munge/socket" --key-file="$work/munge-key/munge.key" \
  --pid-file="$work/munge/munged.pid" --log-file="$work/munge/munged.log" \
  --seed-file="$work/munge/munged.seed" > /dev/null 2>&1 &
pids+=($!)

# Two ports nothing listens on (the kernel's choice of free ports).
read -r ctld_port slurmd_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*(x.getsockname()[1] for x in s))')
node="$(hostname -s)"
mkdir "$work/state" "$work/spool" "$work/submit"
export SLURM_CONF="$work/slurm.conf"
cat > "$SLURM_CONF" << EOF
ClusterName=billprint-test
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
# cred_expire is also how long a requeued job waits before it starts again.
AuthInfo=socket=$work/munge/socket,cred_expire=5
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/pgid
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
# The node is what this file says, whatever the machine has.
SlurmdParameters=config_overrides
# Ended jobs stay visible to scontrol show job for 10 minutes.
MinJobAge=600
NodeName=$node NodeAddr=127.0.0.1 CPUs=2 RealMemory=1024 State=UNKNOWN
PartitionName=statements Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF

for _ in $(seq 50); do [ -S "$work/munge/socket" ] && break; sleep 0.1; done
[ -S "$work/munge/socket" ] || fail "munged did not start: $(cat "$work/munge/munged.log" 2> /dev/null)"
slurmctld -D -i > /dev/null 2>&1 &
pids+=($!)
slurmd -D > /dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [[ "$(scontrol show node "$node" 2> /dev/null)" == *State=IDLE* ]] && break
  sleep 0.2
done
[[ "$(scontrol show node "$node" 2>&1)" == *State=IDLE* ]] || fail "the node did not come up: $(scontrol show node "$node" 2>&1)"

export BILLPRINT_BATCH="$batch" QT_QPA_PLATFORM=offscreen
shards=4
count=200
mkdir "$work/jobs"
for i in $(seq -f '%04g' 1 "$count"); do cp "$good" "$work/jobs/acct-$i.job"; done

# submit [sbatch options]: the README's command from the submit folder, over
# the job folder into the output folder; prints the array's job id.
submit() {
  (cd "$work/submit" && sbatch --parsable "$@" --array=0-$((shards - 1)) "$recipe" \
    "$work/jobs" "$work/out" --date 20261215)
}
# task_states JOBID: "TASK STATE EXITCODE RESTARTS" for every task, from scontrol.
task_states() {
  scontrol show job -o "$1" | awk '{
    for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = substr($i, length(kv[1]) + 2) }
    print f["ArrayTaskId"], f["JobState"], f["ExitCode"], f["Restarts"]
  }' | sort -n
}
# wait_array JOBID: until every task has ended (at most three minutes).
wait_array() {
  local states
  for _ in $(seq 900); do
    states="$(task_states "$1")"
    if [ "$(grep -cE ' (COMPLETED|FAILED|CANCELLED|TIMEOUT|NODE_FAIL|OUT_OF_MEMORY|BOOT_FAIL|DEADLINE) ' <<< "$states")" -eq "$shards" ]; then
      return 0
    fi
    sleep 0.2
  done
  fail "array $1 did not end: $(task_states "$1")"
}
# expect_states JOBID EXPECTED: the tasks' states, one "TASK STATE EXITCODE RESTARTS" a line.
expect_states() {
  local got
  got="$(task_states "$1")"
  [ "$got" = "$2" ] || fail "array $1: tasks ended
$got
expected
$2"
}
all_completed() {
  for task in $(seq 0 $((shards - 1))); do echo "$task COMPLETED 0:0 ${1:-0}"; done
}
# check_reports: the merged report (cat OUT/reports/*.jsonl) as the README
# reads it: no job printed twice, and every job's outcome (its first
# "printed" line, or its last line) printed or skipped, with its PDF. A job
# whose PDF was put in place just before a SIGKILL has no "printed" line;
# the resumed task reports it skipped.
check_reports() {
  cat "$work/out/reports/"*.jsonl > "$work/all.jsonl"
  python3 - "$work/all.jsonl" "$work/jobs" "$work/out" << 'PY'
import collections, json, os, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
jobs = sorted(os.path.join(sys.argv[2], f) for f in os.listdir(sys.argv[2]) if f.endswith(".job"))
printed = collections.Counter(l["job"] for l in lines if l["status"] == "printed")
twice = [job for job, n in printed.items() if n > 1]
assert not twice, "rendered twice: %s" % twice[:5]
last = {l["job"]: l["status"] for l in lines}
outcome = {job: "printed" if job in printed else last.get(job) for job in jobs}
bad = {job: status for job, status in outcome.items() if status not in ("printed", "skipped")}
assert not bad, "jobs without a PDF: %s" % list(bad.items())[:5]
pdfs = [job for job in jobs if not os.path.isfile(os.path.join(sys.argv[3], os.path.basename(job)[:-4] + ".pdf"))]
assert not pdfs, "PDFs missing: %s" % pdfs[:5]
print("%d jobs, each printed once at most and none missing (%d printed, %d report lines)"
      % (len(jobs), len(printed), len(lines)))
PY
  [ -z "$(find "$work/out" -maxdepth 1 -name '.*' -type f ! -name '.billprint-batch.*.lock')" ] ||
    fail "part files left: $(ls -a "$work/out")"
}

echo "== 200 jobs in 4 array tasks"
array="$(submit)"
wait_array "$array"
expect_states "$array" "$(all_completed)"
[ "$(find "$work/out" -maxdepth 1 -name '*.pdf' | wc -l)" -eq "$count" ] || fail "not every job has its PDF"
for task in $(seq 0 $((shards - 1))); do
  [ -s "$work/out/reports/shard-$task-of-$shards.jsonl" ] || fail "task $task wrote no report"
  [ -f "$work/submit/statement-run-${array}_$task.log" ] || fail "task $task wrote no log in the submit folder"
done
check_reports
[ "$(grep -c '"status": "printed"' "$work/all.jsonl")" -eq "$count" ] || fail "not every job printed"
[ "$(scontrol show job -o "$array" | grep -c "WorkDir=$work/submit\b")" -eq "$shards" ] ||
  fail "tasks did not run in the submit folder: $(scontrol show job "$array")"

echo "== a broken job in one shard"
rm -rf "$work/out"
cp "$bad" "$work/jobs/acct-broken.job"
array="$(submit)"
wait_array "$array"
broken="$(grep -l '"status": "failed"' "$work/out/reports/"*.jsonl)"
[ "$(echo "$broken" | wc -l)" -eq 1 ] || fail "failed jobs in these reports: $broken"
broken_task="$(basename "$broken" | sed 's/^shard-\([0-9]*\)-of-.*/\1/')"
expected="$(all_completed | sed "s/^$broken_task COMPLETED 0:0/$broken_task FAILED 3:0/")"
expect_states "$array" "$expected"
grep -q 'acct-broken.job: .*holding record has 41 fields' "$work/submit/statement-run-${array}_$broken_task.log" ||
  fail "the task's log does not name the failed job"
echo "submitted again (the resume):"
array="$(submit)"
wait_array "$array"
expect_states "$array" "$expected"
cp "$good" "$work/jobs/acct-broken.job"
echo "mended and submitted again:"
array="$(submit)"
wait_array "$array"
expect_states "$array" "$(all_completed)"
check_reports

echo "== a task killed mid-run and requeued"
rm -rf "$work/out" "$work/jobs"
mkdir "$work/jobs"
# Jobs of 6000 trades each (a quarter of a second or more per job), so that
# a shard runs for seconds however fast a statement is made.
python3 "$heavy_job_maker" --trades 6000 "$work/heavy.job"
count=40
for i in $(seq -f '%04g' 1 "$count"); do cp "$work/heavy.job" "$work/jobs/acct-$i.job"; done
array="$(submit)"
# Kill task 0 once it has put some PDFs in place, long before it has all.
victim="${array}_0"
for _ in $(seq 600); do
  [[ "$(task_states "$array")" == *"0 RUNNING "* ]] &&
    [ "$(find "$work/out" -maxdepth 1 -name '*.pdf' 2> /dev/null | wc -l)" -ge 2 ] && break
  sleep 0.05
done
[[ "$(task_states "$array")" == *"0 RUNNING "* ]] || fail "task 0 ended before it could be killed: $(task_states "$array")"
scancel --signal=KILL "$victim"
# Its end can take a while on a loaded machine (the batch stops its workers
# and writes its report first).
for _ in $(seq 600); do
  state="$(task_states "$array" | awk '$1 == 0 {print $2}')"
  [ "$state" != RUNNING ] && [ "$state" != COMPLETING ] && break
  sleep 0.1
done
# Slurm ends a task it is asked to KILL as it cancels one: SIGTERM first
# (KillWait later SIGKILL), so billprint-batch stops its workers, reports
# what it finished and ends 1 (stopped); the task is CANCELLED.
killed="$(task_states "$array" | awk '$1 == 0')"
[ "$killed" = "0 CANCELLED 1:0 0" ] || fail "task 0 after scancel --signal=KILL: $killed, expected CANCELLED with exit code 1"
grep -q '^billprint-batch: stopped after' "$work/submit/statement-run-${victim}.log" ||
  fail "the killed task did not stop: $(cat "$work/submit/statement-run-${victim}.log")"
killed_lines="$(wc -l < "$work/out/reports/shard-0-of-$shards.jsonl")"
echo "task 0 killed: $killed, $killed_lines jobs reported"
scontrol requeue "$victim"
wait_array "$array"
expect_states "$array" "$(all_completed | sed 's/^0 COMPLETED 0:0 0/0 COMPLETED 0:0 1/')"
grep -q '"status": "skipped"' "$work/out/reports/shard-0-of-$shards.jsonl" ||
  fail "the requeued task did not resume (no skipped PDFs after $killed_lines report lines)"
check_reports
echo "Slurm $(scontrol --version | awk '{print $2}'): every array task's state and exit code as the README gives them"
