#!/usr/bin/env python3
"""Fails when a source of the tree is named in no CMake file, so that a new
file the build would leave out is found here rather than by a missing symbol
or a test that never runs.

The build names every file it compiles or ships: no pattern picks sources.
Each *.cpp and *.cpp.in of src/, tools/, web/, fuzz/ and tests/, and each
file of the page (web/page/), must be named in a CMakeLists.txt or *.cmake
of its own folder or one above it, as CMake reads the name there: relative
to that file's folder, or after ${CMAKE_CURRENT_SOURCE_DIR}/ or
${PROJECT_SOURCE_DIR}/. A name in a comment names nothing. bench/ is left
out: scripts/bench.sh compiles some of its programs itself, outside the build.

Usage: check_sources.py [ROOT]  (the tree's root; this script's own by default)
"""
import pathlib
import re
import sys

COMPILED = ("src", "tools", "web", "fuzz", "tests")
SOURCE_ENDINGS = (".cpp", ".cpp.in")
SHIPPED = ("web/page",)
WORD = re.compile(r'[^\s()"]+')
COMMENT = re.compile(r"(^|\s)#.*$", re.M)
FOLDER_VARIABLES = {
    "${PROJECT_SOURCE_DIR}/": lambda root, here: root,
    "${CMAKE_SOURCE_DIR}/": lambda root, here: root,
    "${CMAKE_CURRENT_SOURCE_DIR}/": lambda root, here: here,
}

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent).resolve()


def in_tree(path: pathlib.Path) -> bool:
    parts = path.relative_to(root).parts
    return not any(part.startswith(("build", ".")) or part == "node_modules" for part in parts)


def named_files() -> set[pathlib.Path]:
    """Every file of the tree that a CMake file names."""
    named = set()
    cmake_files = [p for p in root.rglob("*") if p.name == "CMakeLists.txt" or p.name.endswith(".cmake")]
    for cmake in filter(in_tree, cmake_files):
        here = cmake.parent
        for word in WORD.findall(COMMENT.sub("", cmake.read_text(encoding="utf-8", errors="replace"))):
            base = here
            for variable, folder in FOLDER_VARIABLES.items():
                if word.startswith(variable):
                    base, word = folder(root, here), word[len(variable) :]
                    break
            if "$" in word:
                continue
            named.add((base / word).resolve())
    return named


def needed_files() -> list[pathlib.Path]:
    """The sources the build must name."""
    needed = [
        p
        for top in COMPILED
        if (root / top).is_dir()
        for p in (root / top).rglob("*")
        if p.is_file() and p.name.endswith(SOURCE_ENDINGS)
    ]
    needed += [p for folder in SHIPPED if (root / folder).is_dir() for p in (root / folder).iterdir() if p.is_file()]
    return sorted(p.resolve() for p in needed if in_tree(p))


named = named_files()
forgotten = [p for p in needed_files() if p not in named]
for path in forgotten:
    print(f"sources: {path.relative_to(root)} is named in no CMake file: the build leaves it out", file=sys.stderr)
if forgotten:
    sys.exit(1)
print("sources: every source and page file is named in a CMake file")
