#!/usr/bin/env python3
"""scripts/check_layers.py on small trees: each case is one include, from a
file of one folder, and whether the check lets it through."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

# (the including file, its include, passes)
CASES = [
    ("src/rewrite/pass.cpp", "state/run_state.h", True),
    ("src/state/run_state.h", "rewrite/pass.h", False),  # upward
    ("src/sample/generate.cpp", "run/driver.h", False),  # beside: equal rank
    ("src/run/driver.cpp", "sample/generate.h", False),
    ("src/platform/disk.cpp", "platform/disk.h", True),  # its own folder
    ("src/run/driver.cpp", "show.h", False),  # a flat include of a tools header
    ("tools/show.cpp", "run/driver.h", True),
    ("tools/show.cpp", "show.h", True),
    ("web/page.cpp", "show.h", True),  # the tools through the include path
    ("src/state/settings_test.cpp", "support/scripted_random.h", True),  # a proof ranks as the tests
    ("tests/streaming_test.cpp", "run/driver.h", True),
    ("src/newlayer/thing.cpp", "platform/disk.h", False),  # a folder with no rank
]


def tree_with(root: pathlib.Path, including: str, target: str) -> None:
    for folder in ("platform", "state", "rewrite", "run", "sample"):
        (root / "src" / folder).mkdir(parents=True)
    for header in ("src/state/run_state.h", "src/rewrite/pass.h", "src/run/driver.h", "src/sample/generate.h",
                   "src/platform/disk.h", "tools/show.h", "tests/support/scripted_random.h"):
        (root / header).parent.mkdir(parents=True, exist_ok=True)
        (root / header).touch()
    (root / including).parent.mkdir(parents=True, exist_ok=True)
    (root / including).write_text(f'#include "{target}"\n')


failures = 0
for including, target, passes in CASES:
    with tempfile.TemporaryDirectory() as work:
        tree_with(pathlib.Path(work), including, target)
        result = subprocess.run([sys.executable, str(CHECK), work], capture_output=True, text=True)
    if (result.returncode == 0) != passes:
        failures += 1
        print(f"{including} including {target}: expected {'pass' if passes else 'failure'}, got status "
              f"{result.returncode}\n{result.stderr}", file=sys.stderr)
if failures:
    sys.exit(1)
print("check_layers: every include case as expected")
