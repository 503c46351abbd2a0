#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Checks deploy/kubernetes/statement-run.yaml without a cluster: it is valid
# YAML holding an Indexed Job whose shard count agrees in its two places
# (completions and the container's SHARDS, which the arguments read), whose
# report name is the one the README gives, and whose pod failure policy
# matches what the real billprint-batch exits with: a shard with a failed
# statement fails its index without a retry, bad usage fails the Job, and a
# clean shard matches no rule. The manifest is first validated against the
# schema of a Kubernetes 1.31 Job (kubernetes-1.31-job.schema.json beside
# this script, python3-jsonschema), offline, and against the rules the API
# server adds to it for a pod failure policy.
#
#   kubernetes_manifest.py BILLPRINT_BATCH JOB MANIFEST
import json
import os
import subprocess
import sys
import tempfile

try:
    import yaml
except ImportError:
    sys.exit("FAIL: python3-yaml is not installed (scripts/install-deps.sh)")

try:
    import jsonschema
except ImportError:
    sys.exit("FAIL: python3-jsonschema is not installed (scripts/install-deps.sh)")

batch, good_job, manifest = sys.argv[1:4]
schema_file = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                           "kubernetes-1.31-job.schema.json")


def fail(message):
    sys.exit("FAIL: " + message)


with open(manifest, encoding="utf-8") as f:
    documents = list(yaml.safe_load_all(f))
if len(documents) != 1:
    fail(f"{len(documents)} YAML documents, expected the Job alone")
job = documents[0]
with open(schema_file, encoding="utf-8") as f:
    schema = json.load(f)
problems = sorted(jsonschema.Draft7Validator(schema).iter_errors(job), key=lambda e: list(e.path))
if problems:
    fail("not a Kubernetes 1.31 Job: " + "; ".join(
        "/".join(str(p) for p in e.path) + ": " + e.message for e in problems))
# What the API server checks beyond the schema: exit code values ordered and
# without duplicates, no 0 with In (a container that succeeded is never a
# failure).
for rule in job["spec"].get("podFailurePolicy", {}).get("rules", []):
    codes = rule.get("onExitCodes")
    if codes and (codes["values"] != sorted(set(codes["values"])) or
                  (codes["operator"] == "In" and 0 in codes["values"])):
        fail(f"exit codes {codes['values']}: must be ordered, without 0 for In")
if job.get("apiVersion") != "batch/v1" or job.get("kind") != "Job":
    fail("not a batch/v1 Job")
spec = job["spec"]
if spec.get("completionMode") != "Indexed":
    fail("not an Indexed Job")
shards = spec["completions"]
if spec["parallelism"] > shards:
    fail("parallelism above completions")
pod = spec["template"]["spec"]
if pod.get("restartPolicy") != "Never":
    fail("a pod failure policy needs restartPolicy Never")
container = next(c for c in pod["containers"] if c["name"] == "billprint-batch")
args = container["args"]
if container["command"] != ["billprint-batch"]:
    fail(f"command {container['command']}")
# The container's count is its env entry SHARDS, the same as completions;
# the arguments read it rather than repeat it.
env_entries = {e["name"]: e for e in container.get("env", [])}
if "SHARDS" not in env_entries or env_entries["SHARDS"].get("value") != str(shards):
    fail(f"env SHARDS {env_entries.get('SHARDS')} with {shards} completions")
shard = args[args.index("--shard") + 1]
if shard != "$(JOB_COMPLETION_INDEX)/$(SHARDS)":
    fail(f"--shard {shard}: the count should come from $(SHARDS)")
report = args[args.index("--append-report") + 1]
if report != "/statements/out/reports/shard-$(JOB_COMPLETION_INDEX)-of-$(SHARDS).jsonl":
    fail(f"report {report}: the README names OUT/reports/shard-I-of-N.jsonl")
# Every recipe renders the same jobs: each checks them first.
if "--check" not in args:
    fail("the shards run without --check, unlike the other recipes")

# The rules in order, as Kubernetes reads them: the first that matches acts.
rules = spec["podFailurePolicy"]["rules"]


def action_for(status):
    for rule in rules:
        codes = rule.get("onExitCodes")
        if codes is None:
            continue
        if codes.get("containerName", "billprint-batch") != "billprint-batch":
            continue
        listed = status in codes["values"]
        if listed == (codes["operator"] == "In"):
            return rule["action"]
    return "count"  # counted against backoffLimitPerIndex


if "backoffLimitPerIndex" not in spec and any(r["action"] == "FailIndex" for r in rules):
    fail("FailIndex needs backoffLimitPerIndex")
disruption = [r for r in rules if any(c.get("type") == "DisruptionTarget"
                                      for c in r.get("onPodConditions", []))]
if not disruption or disruption[0]["action"] != "Ignore":
    fail("an evicted pod should be started again without using a retry")

env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
with tempfile.TemporaryDirectory() as work:
    jobs = os.path.join(work, "jobs")
    os.mkdir(jobs)
    with open(good_job, "rb") as f:
        text = f.read()
    with open(os.path.join(jobs, "good.job"), "wb") as f:
        f.write(text)

    def run(*arguments):
        return subprocess.run([batch, "--jobs", "1", *arguments], env=env,
                              capture_output=True).returncode

    clean = run("--out", os.path.join(work, "clean"), jobs)
    with open(os.path.join(jobs, "bad.job"), "wb") as f:
        f.write(text.replace(b'","', b'"|"'))  # fails --check
    failed = run("--out", os.path.join(work, "failed"), "--check", jobs)
    usage = run("--out", os.path.join(work, "usage"), "--no-such-option", jobs)

expected = {clean: "count", failed: "FailIndex", usage: "FailJob"}
if len(expected) != 3 or clean != 0:
    fail(f"billprint-batch exits {clean} clean, {failed} failed statements, {usage} bad usage")
for status, action in expected.items():
    if status != 0 and action_for(status) != action:
        fail(f"exit status {status} gets {action_for(status)}, expected {action}")
if action_for(0) != "count" or action_for(1) != "count":
    fail("a rule matches exit status 0 or 1 (stopped: retried, resumes)")
print(f"statement-run.yaml: {shards} shards; exit {failed} FailIndex, {usage} FailJob")
