#!/usr/bin/env python3
"""Fails when a folder of the tree includes one of its own rank or above.

Each folder of src/ is a layer, ranked from the bottom:
    platform < savegame < species < state < rewrite < run, and sample beside run;
then tools/ over them, web/, fuzz/ and bench/ over the tools, and tests/ on top.
An include may only reach a folder of a lower rank (or its own folder), so
two folders of one rank never include each other and no include goes up.

An include "folder/file.h" names its folder; a flat "file.h" is the
including file's neighbour, else a header of tools/ (the front doors reach
the tools through their include path). Tests beside their units
(*_test.cpp) are proofs that may reach the whole program: they rank as
tests/.

Usage: check_layers.py [ROOT]  (the tree's root; this script's own by default)
"""
import pathlib
import re
import sys

RANKS = {
    "src/platform": 0,
    "src/savegame": 1,
    "src/species": 2,
    "src/state": 3,
    "src/rewrite": 4,
    "src/run": 5,
    "src/sample": 5,
    "tools": 6,
    "web": 7,
    "fuzz": 7,
    "bench": 7,
    "tests": 8,
}
SOURCE_SUFFIXES = {".h", ".cpp", ".in"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent).resolve()


def folder_of(path: pathlib.Path) -> str | None:
    rel = path.relative_to(root).parts
    folder = f"src/{rel[1]}" if rel[0] == "src" and len(rel) > 2 else rel[0]
    return folder if folder in RANKS else None


def target_folder(target: str, including: pathlib.Path) -> str | None:
    if "/" in target:
        first = target.split("/", 1)[0]
        if first == "support":
            return "tests"
        return f"src/{first}" if f"src/{first}" in RANKS else None
    if (including.parent / target).exists():
        return folder_of(including)
    return "tools" if (root / "tools" / target).exists() else None


def unknown_folders() -> list[str]:
    """Folders of src/ that the ranks do not place: a new layer needs a rank."""
    return sorted(f"src/{p.name}" for p in (root / "src").iterdir() if p.is_dir() and f"src/{p.name}" not in RANKS)


violations = []
for path in sorted(root.glob("**/*")):
    if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
        continue
    here = folder_of(path)
    if here is None or any(part.startswith("build") for part in path.relative_to(root).parts):
        continue
    if path.name.endswith("_test.cpp"):
        here = "tests"
    rank = RANKS[here]
    for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
        there = target_folder(target, path)
        if there is None or there == here:
            continue
        if RANKS[there] >= rank:
            violations.append(f"  {path.relative_to(root)} (rank {rank}) includes {target} of {there} (rank {RANKS[there]})")

missing = unknown_folders()
for folder in missing:
    print(f"layers: {folder} has no rank in scripts/check_layers.py", file=sys.stderr)
if violations:
    print("layers: an include reaches a folder of its own rank or above:", file=sys.stderr)
    print("\n".join(violations), file=sys.stderr)
if missing or violations:
    sys.exit(1)
print(f"layers: every include reaches a lower rank, {len(RANKS)} folders ranked")
