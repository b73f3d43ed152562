"""Runs a check of the tree's rules over small trees, one a case, and fails
when a case passes that should fail or the other way round."""
import pathlib
import subprocess
import sys
import tempfile
from typing import Any, Callable


def run_cases(check: pathlib.Path, cases: list[tuple[Any, bool]], make_tree: Callable[[pathlib.Path, Any], None],
              what: str) -> None:
    failures = 0
    for case, passes in cases:
        with tempfile.TemporaryDirectory() as work:
            make_tree(pathlib.Path(work), case)
            result = subprocess.run([sys.executable, str(check), work], capture_output=True, text=True)
        if (result.returncode == 0) != passes:
            failures += 1
            print(f"{case}: expected {'pass' if passes else 'failure'}, got status {result.returncode}\n{result.stderr}",
                  file=sys.stderr)
    if failures:
        sys.exit(1)
    print(f"{check.stem}: every {what} case as expected")
