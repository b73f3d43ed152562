#!/usr/bin/env python3
"""Every test ctest finds carries one of the suite's labels, so that
`ctest -L LABEL` picks out every part of the suite.

Usage: labels_check.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys

LABELS = {"unit", "process", "browser", "windows", "fuzz-replay", "check"}

ctest, build = sys.argv[1], sys.argv[2]
listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], capture_output=True, text=True,
                         check=True)
unlabelled = []
for test in json.loads(listing.stdout)["tests"]:
    labels = next((p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"), [])
    if not LABELS.intersection(labels):
        unlabelled.append(f"  {test['name']}: {labels or 'no label'}")
if unlabelled:
    print("tests without one of the labels " + ", ".join(sorted(LABELS)) + ":", file=sys.stderr)
    print("\n".join(unlabelled), file=sys.stderr)
    sys.exit(1)
print("labels: every test carries one")
