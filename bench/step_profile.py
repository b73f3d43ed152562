#!/usr/bin/env python3
"""Where a program's instructions ran on the real processor, by function:
the profile `step_count -p` writes, named with the program's symbols (nm),
and beside it, with --callgrind, callgrind's own count of each function for
the same command, so that the two counts can be compared function by
function (where valgrind's simulated processor makes the C library take
another path, the difference shows in which function).

  step_profile.py PROGRAM PROFILE [--top N] [--callgrind CALLGRIND_OUT] [--keys PREFIX]
  step_profile.py PROGRAM PROFILE --sum REGEX

--keys prints the comparison as the bench's "KEY VALUE" lines instead;
--sum prints the instructions of the functions whose names match REGEX.
"""
import argparse
import bisect
import collections
import re
import subprocess


def functions(program):
    """The program's functions as sorted start addresses and names."""
    listing = subprocess.run(["nm", "-n", "-C", "--defined-only", program], check=True, capture_output=True,
                             text=True).stdout
    starts, names = [], []
    for line in listing.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "TtWwi":
            starts.append(int(parts[0], 16))
            names.append(parts[2])
    return starts, names


def position_independent(program):
    header = subprocess.run(["readelf", "-h", program], check=True, capture_output=True, text=True).stdout
    return re.search(r"Type:\s+DYN", header) is not None


def steps_by_function(program, profile):
    starts, names = functions(program)
    with open(profile) as lines:
        load = int(next(lines).split()[1], 16)
        base = load if position_independent(program) else 0
        counts = collections.Counter()
        for line in lines:
            where, count = line.split()
            address = int(where, 16) - base
            index = bisect.bisect_right(starts, address) - 1
            counts[names[index] if index >= 0 else "(outside the program)"] += int(count)
    return counts


def callgrind_by_function(out_file):
    listing = subprocess.run(["callgrind_annotate", "--threshold=100", "--inclusive=no", "--auto=no", out_file], check=True,
                             capture_output=True, text=True).stdout
    counts = collections.Counter()
    for line in listing.splitlines():
        match = re.match(r"^\s*([\d,]+)\s+(?:\([^)]*\)\s+)?[^\s:]+:(.*?)(?: \[[^]]*\])?$", line)
        if match:
            counts[match.group(2)] += int(match.group(1).replace(",", ""))
    return counts


def short(name):
    return name if len(name) <= 70 else name[:67] + "..."


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("profile")
    parser.add_argument("--callgrind")
    parser.add_argument("--top", type=int, default=12)
    parser.add_argument("--keys")
    parser.add_argument("--sum")
    args = parser.parse_args()
    steps = steps_by_function(args.program, args.profile)
    if args.sum:
        print(sum(count for name, count in steps.items() if re.search(args.sum, name)))
        return
    if not args.callgrind:
        print(f"{sum(steps.values()):>12,} instructions")
        for name, count in steps.most_common(args.top):
            print(f"{count:>12,}  {short(name)}")
        return
    grind = callgrind_by_function(args.callgrind)
    total_steps, total_grind = sum(steps.values()), sum(grind.values())
    differences = sorted(set(steps) | set(grind), key=lambda name: -abs(steps[name] - grind[name]))
    rest = differences[args.top:]
    agree_steps, agree_grind = sum(steps[n] for n in rest), sum(grind[n] for n in rest)
    if args.keys:
        # The three furthest apart by name, the rest of the top summed.
        for i, name in enumerate(differences[:3]):
            print(f"{args.keys}_apart_{i} {steps[name]} {grind[name]} {name}")
        others = differences[3:args.top]
        print(f"{args.keys}_others {len(others)} {sum(steps[n] for n in others)} {sum(grind[n] for n in others)}")
        print(f"{args.keys}_agree {agree_steps} {agree_grind}")
        return
    print(f"{'real':>10} {'callgrind':>10}  function")
    print(f"{total_steps:>10,} {total_grind:>10,}  (the whole run)")
    for name in differences[:args.top]:
        print(f"{steps[name]:>10,} {grind[name]:>10,}  {short(name)}")
    print(f"{agree_steps:>10,} {agree_grind:>10,}  every other function "
          f"({abs(agree_steps - agree_grind) / max(agree_grind, 1):.2%} apart)")


if __name__ == "__main__":
    main()
