#!/usr/bin/env python3
"""scripts/check_sources.py on small trees: each case is a few files and the
CMake files that name them, and whether the check lets them through."""
import pathlib

from tree_cases import run_cases

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_sources.py"

# ({file: text}, passes): files ending in .cpp, .in or a page's name are sources.
CASES = [
    ({"CMakeLists.txt": "add_library(a src/run/driver.cpp)", "src/run/driver.cpp": ""}, True),
    ({"CMakeLists.txt": "add_library(a src/run/driver.cpp)", "src/run/driver.cpp": "", "src/run/guide.cpp": ""},
     False),  # a new file that no list names
    ({"CMakeLists.txt": "add_library(a src/run/driver.cpp) # src/run/guide.cpp later",
      "src/run/driver.cpp": "", "src/run/guide.cpp": ""}, False),  # a name in a comment only
    # The same name in another folder's list names another file.
    ({"CMakeLists.txt": "add_library(a src/run/repeat.cpp)", "tools/CMakeLists.txt": "add_library(b roll.cpp)",
      "src/run/repeat.cpp": "", "tools/roll.cpp": "", "tools/seeds/repeat.cpp": ""}, False),
    ({"tools/CMakeLists.txt": "add_library(b seeds/repeat.cpp ${CMAKE_CURRENT_SOURCE_DIR}/catalogue/unit.cpp.in)",
      "tools/seeds/repeat.cpp": "", "tools/catalogue/unit.cpp.in": ""}, True),
    ({"web/CMakeLists.txt": "add_executable(n ${PROJECT_SOURCE_DIR}/tests/cross/main.cpp)",
      "tests/cross/main.cpp": ""}, True),  # named from another folder through the project's root
    ({"web/CMakeLists.txt": "foreach(f page/index.html)", "web/page/index.html": "", "web/page/page.js": ""},
     False),  # the page's files are named one by one too
    ({"web/CMakeLists.txt": "foreach(f page/index.html page/page.js)", "web/page/index.html": "",
      "web/page/page.js": ""}, True),
    ({"bench/floor.c": "", "bench/floor.cpp": "", "docs/example.cpp": ""}, True),  # not the build's
]


def tree_with(root: pathlib.Path, files: dict[str, str]) -> None:
    for name, text in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text)


run_cases(CHECK, CASES, tree_with, "source")
