#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Waits until the statement run's Job has ended, Complete or Failed, and says
# which. `kubectl wait` waits for one condition only: for a run that failed,
# --for=condition=complete would wait out its whole timeout. So both waits
# run at once and the first to return ends the other.
#
#   deploy/kubernetes/wait-run.sh [JOB [TIMEOUT]]    (default: statement-run 24h)
#
# Exit status: 0 the Job is Complete (every shard printed all its jobs);
# 1 the Job Failed (a shard had failed statements, was given up after its
# retries, or the command line was bad: read OUT/reports/shard-*.jsonl and
# `kubectl describe job/JOB`); 2 neither within TIMEOUT, or kubectl failed.
set -uo pipefail

job="${1:-statement-run}"
timeout="${2:-24h}"
kubectl wait --for=condition=complete --timeout="$timeout" "job/$job" >/dev/null &
complete=$!
kubectl wait --for=condition=failed --timeout="$timeout" "job/$job" >/dev/null &
failed=$!
wait -n "$complete" "$failed"
kill "$complete" "$failed" 2>/dev/null
wait

conditions=" $(kubectl get "job/$job" \
  -o jsonpath='{range .status.conditions[?(@.status=="True")]}{.type}{" "}{end}') "
case "$conditions" in
  *" Complete "*)
    echo "job/$job: Complete"
    exit 0
    ;;
  *" Failed "*)
    echo "job/$job: Failed (see the shards' reports and kubectl describe job/$job)"
    exit 1
    ;;
esac
echo "job/$job: neither Complete nor Failed within $timeout" >&2
exit 2
