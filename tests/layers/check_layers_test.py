#!/usr/bin/env python3
"""scripts/check_layers.py on small trees: each case is a few includes, each
from a file of one folder, and whether the check lets them through."""
import pathlib

from tree_cases import run_cases

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

# ([(the including file, its include), ...], passes)
CASES = [
    ([("src/rewrite/pass.cpp", "state/run_state.h")], True),
    ([("src/state/run_state.h", "rewrite/pass.h")], False),  # upward
    ([("src/sample/generate.cpp", "run/driver.h")], False),  # beside: equal rank
    ([("src/run/driver.cpp", "sample/generate.h")], False),
    ([("src/platform/disk.cpp", "platform/disk.h")], True),  # its own folder
    ([("src/run/driver.cpp", "readings/show.h")], False),  # the program reaching up into the tools
    ([("src/run/driver.cpp", "show.h")], False),  # a flat include of another folder's header
    ([("web/page.cpp", "show.h")], False),  # ... even where an include path would find it
    ([("web/page.cpp", "readings/show.h")], True),
    ([("web/page.cpp", "page.h")], True),  # a neighbour
    ([("tools/readings/show.cpp", "run/driver.h")], True),
    ([("tools/readings/show.cpp", "readings/show.h")], True),
    ([("tools/map/map.cpp", "readings/show.h")], True),  # a room over the readings
    ([("tools/words/printable.cpp", "readings/show.h")], False),  # a lower room reaching up
    ([("tools/readings/show.cpp", "map/map.h")], False),
    ([("tools/readings/show.cpp", "catalogue/species_json.h")], False),  # rooms of one rank
    ([("tools/newroom/thing.cpp", "words/printable.h")], False),  # a room with no rank
    ([("src/newlayer/thing.cpp", "platform/disk.h")], False),  # a folder with no rank
    ([("src/state/settings_test.cpp", "support/scripted_random.h")], True),  # a proof ranks as the tests
    ([("tools/map/map_test.cpp", "cli/commands.h")], True),
    ([("tests/streaming_test.cpp", "run/driver.h")], True),
    # Units of one room: a chain passes, a loop through a header and a source does not.
    ([("tools/roll/roll.cpp", "roll/rolls.h"), ("tools/roll/rolls.cpp", "roll/query.h")], True),
    ([("tools/roll/roll.h", "roll/rolls.h"), ("tools/roll/rolls.cpp", "roll/roll.h")], False),
    ([("tools/roll/roll.cpp", "roll/rolls.h"), ("tools/roll/rolls.cpp", "roll/query.h"),
      ("tools/roll/query.cpp", "roll/roll.h")], False),
    # ... in the program's own layers too: a header that needs its neighbour's
    # type, and a source that needs the header's.
    ([("src/state/run_state.h", "state/settings.h"), ("src/state/settings.cpp", "state/run_state.h")], False),
    ([("src/run/driver.cpp", "run/guide.h"), ("src/run/guide.cpp", "run/driver.h")], False),
    ([("src/run/driver.cpp", "run/guide.h"), ("src/run/guide.cpp", "run/files.h"),
      ("src/run/driver.h", "run/files.h")], True),  # what both need in a header of its own
    ([("src/state/settings_test.cpp", "state/run_state.h"), ("src/state/run_state.h", "state/settings.h")],
     True),  # a proof is no unit another includes
]

HEADERS = ("src/state/run_state.h", "src/rewrite/pass.h", "src/run/driver.h", "src/sample/generate.h",
           "src/platform/disk.h", "src/state/settings.h", "src/run/guide.h", "src/run/files.h",
           "tools/readings/show.h", "tools/map/map.h", "tools/words/printable.h",
           "tools/catalogue/species_json.h", "tools/cli/commands.h", "tools/roll/roll.h", "tools/roll/rolls.h",
           "tools/roll/query.h", "web/page.h", "tests/support/scripted_random.h")


def tree_with(root: pathlib.Path, includes: list[tuple[str, str]]) -> None:
    for header in HEADERS:
        (root / header).parent.mkdir(parents=True, exist_ok=True)
        (root / header).touch()
    for including, target in includes:
        (root / including).parent.mkdir(parents=True, exist_ok=True)
        with (root / including).open("a") as out:
            out.write(f'#include "{target}"\n')


run_cases(CHECK, CASES, tree_with, "include")
