#!/usr/bin/env python3
"""Fails when a folder of the tree includes one of its own rank or above, or
when units include each other round in a loop.

Each folder of src/ is a layer, ranked from the bottom:
    platform < savegame < species < state < rewrite < run, and sample beside run;
then the rooms of tools/ over them, from the words and the hash at the bottom
to the command line at the top; web/, fuzz/ and bench/ over the tools, and
tests/ on top. An include may only reach a folder of a lower rank (or its own
folder), so two folders of one rank never include each other and no include
goes up.

An include names its folder ("run/driver.h", "roll/rolls.h"), as the include
paths src/, tools/ and tests/ find it; a flat "file.h" is the including
file's neighbour and nothing else. Tests beside their units (*_test.cpp) are
proofs that may reach the whole program: they rank as tests/.

A unit is a header and its source (roll.h and roll.cpp). No unit, in any
folder, may reach itself again through the units it includes: within a
folder too, where the ranks let two units include each other.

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
    "tools/words": 6,
    "tools/hash": 6,
    "tools/readings": 7,
    "tools/catalogue": 7,
    "tools/seeds": 7,
    "tools/files": 8,
    "tools/map": 8,
    "tools/log": 8,
    "tools/roll": 9,
    "tools/cli": 10,
    "web": 11,
    "fuzz": 11,
    "bench": 11,
    "tests": 12,
}
# The folders a compiler searches for an include that names a folder.
INCLUDE_ROOTS = ("src", "tools", "tests")
# Folders of the tree that hold sources, each ranked.
ROOMED = ("src", "tools")
SOURCE_SUFFIXES = {".h", ".cpp", ".in"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent).resolve()


def folder_of(path: pathlib.Path) -> str | None:
    rel = path.relative_to(root).parts
    folder = f"{rel[0]}/{rel[1]}" if rel[0] in ROOMED and len(rel) > 2 else rel[0]
    return folder if folder in RANKS else None


def resolve(target: str, including: pathlib.Path) -> pathlib.Path | None:
    """The file an include reaches in the tree, or None (a generated or outside header)."""
    if "/" not in target:
        beside = including.parent / target
        return beside if beside.is_file() else None
    found = [root / top / target for top in INCLUDE_ROOTS if (root / top / target).is_file()]
    return found[0] if len(found) == 1 else None


def unplaced(target: str, including: pathlib.Path) -> str | None:
    """Why an include names no one file of a folder: a flat name that is no
    neighbour's but a file of a folder, or a name that two folders hold."""
    if "/" not in target:
        if (including.parent / target).is_file():
            return None
        elsewhere = [p for top in INCLUDE_ROOTS for p in (root / top).glob(f"**/{target}") if p.is_file()]
        return f"names no folder of {elsewhere[0].relative_to(root)}" if elsewhere else None
    if sum((root / top / target).is_file() for top in INCLUDE_ROOTS) > 1:
        return "names a file of two folders"
    return None


def unit_of(path: pathlib.Path) -> str:
    rel = path.relative_to(root)
    return str(rel.parent / rel.name.split(".", 1)[0])


def unknown_folders() -> list[str]:
    """Folders of src/ and tools/ that the ranks do not place: a new layer or room needs a rank."""
    return sorted(
        f"{top}/{p.name}"
        for top in ROOMED
        if (root / top).is_dir()
        for p in (root / top).iterdir()
        if p.is_dir() and f"{top}/{p.name}" not in RANKS
    )


def loops(edges: dict[str, set[str]]) -> list[list[str]]:
    """The strongly connected groups of more than one unit (Tarjan's algorithm)."""
    index: dict[str, int] = {}
    low: dict[str, int] = {}
    stack: list[str] = []
    on_stack: set[str] = set()
    found: list[list[str]] = []

    def visit(unit: str) -> None:
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for nxt in sorted(edges.get(unit, ())):
            if nxt not in index:
                visit(nxt)
                low[unit] = min(low[unit], low[nxt])
            elif nxt in on_stack:
                low[unit] = min(low[unit], index[nxt])
        if low[unit] == index[unit]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == unit:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for unit in sorted(edges):
        if unit not in index:
            visit(unit)
    return found


violations = []
edges: dict[str, set[str]] = {}
for path in sorted(root.glob("**/*")):
    if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
        continue
    parts = path.relative_to(root).parts
    if any(part.startswith(("build", ".")) or part == "node_modules" for part in parts):
        continue
    here = folder_of(path)
    if here is None:
        continue
    if path.name.endswith("_test.cpp"):
        here = "tests"
    rank = RANKS[here]
    for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
        why = unplaced(target, path)
        if why:
            violations.append(f"  {path.relative_to(root)} includes {target}, which {why}")
            continue
        reached = resolve(target, path)
        if reached is None:
            continue
        edges.setdefault(unit_of(path), set()).add(unit_of(reached))
        there = folder_of(reached)
        if there is None or there == here:
            continue
        if RANKS[there] >= rank:
            violations.append(f"  {path.relative_to(root)} (rank {rank}) includes {target} of {there} (rank {RANKS[there]})")
for unit, reached in edges.items():
    reached.discard(unit)
circles = loops(edges)

missing = unknown_folders()
for folder in missing:
    print(f"layers: {folder} has no rank in scripts/check_layers.py", file=sys.stderr)
if violations:
    print("layers: an include reaches a folder of its own rank or above, or no one folder:", file=sys.stderr)
    print("\n".join(violations), file=sys.stderr)
for circle in circles:
    print(f"layers: units include each other round in a loop: {', '.join(circle)}", file=sys.stderr)
if missing or violations or circles:
    sys.exit(1)
print(f"layers: every include reaches a lower rank and no unit reaches itself, {len(RANKS)} folders ranked")
