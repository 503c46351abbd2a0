#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Runs a command and samples, every 20 ms, the resident memory of it and all
its descendants. Prints (to stderr) one line:
  wall=<s> cpu=<s user+system> peak_total_kb=<sum over the tree at its largest> peak_process_kb=<largest single process>
usage: tree_peak.py COMMAND [ARGS...]"""
import os
import subprocess
import sys
import time


def children(pid):
    try:
        with open('/proc/%d/task/%d/children' % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def rss_kb(pid):
    try:
        with open('/proc/%d/status' % pid) as f:
            for line in f:
                if line.startswith('VmRSS:'):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


start = time.monotonic()
proc = subprocess.Popen(sys.argv[1:])
peak_total = peak_one = 0
status = None
while status is None:
    pid_done, wait_status, usage = os.wait4(proc.pid, os.WNOHANG)
    if pid_done == proc.pid:
        status = wait_status
        break
    tree, todo = [], [proc.pid]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children(pid))
    sizes = [rss_kb(pid) for pid in tree]
    peak_total = max(peak_total, sum(sizes))
    peak_one = max(peak_one, max(sizes))
    time.sleep(0.02)
wall = time.monotonic() - start
# CPU time of the command and every process it waited for.
cpu = usage.ru_utime + usage.ru_stime
print('wall=%.3f cpu=%.3f peak_total_kb=%d peak_process_kb=%d'
      % (wall, cpu, peak_total, peak_one), file=sys.stderr)
sys.exit(os.waitstatus_to_exitcode(status))
