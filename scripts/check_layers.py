#!/usr/bin/env python3
"""Fails when the folders of the tree include each other in a cycle.

Each folder of src/ is a layer; tools/, fuzz/, bench/ and tests/ stand on top.
An include "folder/file.h" is an edge from the including file's folder to that
folder. Tests beside their units (*_test.cpp) are proofs that may reach the
whole program, so they are left out of the graph.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
layers = {p.name: f"src/{p.name}" for p in (root / "src").iterdir() if p.is_dir()}
layers["support"] = "tests"
include = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)


def folder_of(path: pathlib.Path) -> str:
    rel = path.relative_to(root).parts
    return f"src/{rel[1]}" if rel[0] == "src" else rel[0]


edges: dict[str, dict[str, str]] = {}
for path in root.glob("**/*"):
    rel = path.relative_to(root).parts
    if path.suffix not in {".h", ".cpp", ".in"} or rel[0] not in {"src", "tools", "fuzz", "bench", "tests", "web"}:
        continue
    if path.name.endswith("_test.cpp"):
        continue
    here = folder_of(path)
    for target in include.findall(path.read_text(encoding="utf-8", errors="replace")):
        there = layers.get(target)
        if there and there != here:
            edges.setdefault(here, {}).setdefault(there, str(path.relative_to(root)))

# Depth-first search for a back edge; report the cycle with a file for each step.
state: dict[str, int] = {}
stack: list[str] = []


def visit(node: str) -> list[str] | None:
    state[node] = 1
    stack.append(node)
    for nxt in sorted(edges.get(node, {})):
        if state.get(nxt) == 1:
            return stack[stack.index(nxt):] + [nxt]
        if not state.get(nxt):
            found = visit(nxt)
            if found:
                return found
    stack.pop()
    state[node] = 2
    return None


for start in sorted(edges):
    if not state.get(start):
        cycle = visit(start)
        if cycle:
            print("include cycle between folders:", file=sys.stderr)
            for a, b in zip(cycle, cycle[1:]):
                print(f"  {a} -> {b}  ({edges[a][b]})", file=sys.stderr)
            sys.exit(1)
print(f"layers: no include cycle among {len(set(edges) | {b for e in edges.values() for b in e})} folders")
