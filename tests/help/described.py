#!/usr/bin/env python3
"""Every subcommand and option that korvane-tools --help lists is described in
its manual page, under that subcommand's own entry, and completed by its bash
and fish completions; korvane's --help options are described in korvane(1).
The page is read as mandoc renders it, so a line lost to a markup slip counts
as missing; the bash completion is run, not read.

    described.py KORVANE KORVANE_TOOLS MAN_DIR COMPLETION_DIR
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")
SECTION_HEADING = re.compile(r"^[A-Z][A-Z ]+$")


def help_text(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


def options_of(help_output):
    """The options a CLI11 help lists under Options:, each as the tuple of
    its names (-o,--output); -h,--help is everyone's and is left out."""
    options, in_options = [], False
    for line in help_output.splitlines():
        if line.strip() == "Options:":
            in_options = True
            continue
        if in_options and line and not line.startswith(" "):
            in_options = False
        if not in_options or not line.startswith("  -"):
            continue
        names = tuple(line.split()[0].split(","))
        if "--help" not in names:
            options.append(names)
    return options


def subcommands_of(help_output):
    names, in_list = [], False
    for line in help_output.splitlines():
        if line.strip() == "Subcommands:":
            in_list = True
            continue
        if in_list and line.startswith("  ") and line.strip():
            names.append(line.split()[0])
        elif in_list and line.strip():
            in_list = False
    return names


def rendered(page):
    text = subprocess.run(["mandoc", "-Tascii", page], capture_output=True, text=True, check=True).stdout
    return re.sub(r".\x08", "", text)


def section(text, name):
    """The body of the manual's section NAME (for example COMMANDS)."""
    lines, body, inside = text.splitlines(), [], False
    for line in lines:
        if SECTION_HEADING.match(line):
            inside = line.strip() == name
            continue
        if inside:
            body.append(line)
    return body


def entries(body, names):
    """The entries of a list of subcommands: each from its heading line (the
    name at the list's indentation) to the next heading."""
    found, current = {}, None
    for line in body:
        words = line.split()
        heading = line.startswith("       ") and not line.startswith("        ") and words
        if heading:
            key = " ".join(words[:2]) if " ".join(words[:2]) in names else words[0]
            if key in names:
                current = key
                found.setdefault(current, [])
        if current:
            found[current].append(line)
    return {name: "\n".join(lines) for name, lines in found.items()}


def bash_completes(script, words):
    """What the bash completion offers for the command line WORDS, the last
    being the word under the cursor."""
    words_text = " ".join(f"'{w}'" for w in words)
    program = (f"source '{script}'; COMP_WORDS=({words_text}); COMP_CWORD={len(words) - 1}; "
               "_korvane_tools; printf '%s\\n' \"${COMPREPLY[@]}\"")
    out = subprocess.run(["bash", "-c", program], capture_output=True, text=True, check=True).stdout
    return set(out.split())


def fish_options(script):
    """The options the fish completion offers, by subcommand."""
    offered = {}
    for line in open(script):
        seen = re.search(r"__fish_seen_subcommand_from ([a-z ]+?)[;\"]", line)
        if not seen or re.search(r" -a [a-z]", line):  # a subcommand's own name
            continue
        names = {f"--{n}" for n in re.findall(r" -l (\S+)", line)} | {f"-{n}" for n in re.findall(r" -s (\S)", line)}
        for command in seen.group(1).split():
            offered.setdefault(command, set()).update(names)
    return offered


def check_completions(commands, completion_dir, missing):
    bash = f"{completion_dir}/korvane-tools.bash"
    top = {name.split()[0] for name, _ in commands}
    if not top <= bash_completes(bash, ["korvane-tools", ""]):
        missing.append(f"{bash}: the subcommands {sorted(top)} are not all offered")
    fish_script = f"{completion_dir}/korvane-tools.fish"
    fish = fish_options(fish_script)
    for name, sub in commands:
        wanted = {n for names in options_of(sub) for n in names}
        offered = bash_completes(bash, ["korvane-tools", *name.split(), "-"])
        for option in sorted(wanted - offered):
            missing.append(f"{bash}: {name}: {option} is not offered")
        for option in sorted(wanted - fish.get(name.split()[-1], set())):
            missing.append(f"{fish_script}: {name}: {option} is not offered")


def main():
    korvane, tools, man_dir, completion_dir = sys.argv[1:5]
    missing = []

    top = help_text(tools, "--help")
    commands = []
    for name in subcommands_of(top):
        sub = help_text(tools, name, "--help")
        nested = subcommands_of(sub)
        if nested:
            commands += [(f"{name} {n}", help_text(tools, name, n, "--help")) for n in nested]
        else:
            commands.append((name, sub))
    page = rendered(f"{man_dir}/korvane-tools.1")
    described = entries(section(page, "COMMANDS"), {name for name, _ in commands})
    for name, sub in commands:
        entry = described.get(name)
        if entry is None:
            missing.append(f"{man_dir}/korvane-tools.1: no entry for the subcommand {name}")
            continue
        written = set(OPTION.findall(entry))
        for names in options_of(sub):
            if written.isdisjoint(names):
                missing.append(f"{man_dir}/korvane-tools.1: {name}: {','.join(names)} is not described")

    check_completions(commands, completion_dir, missing)

    # korvane's own help lists its options as "  --name  meaning".
    written = set(OPTION.findall(rendered(f"{man_dir}/korvane.1")))
    for line in help_text(korvane, "--help").splitlines():
        option = re.match(r"  (--[a-z-]+) ", line)
        if option and option.group(1) not in written:
            missing.append(f"{man_dir}/korvane.1: {option.group(1)} is not described")

    for line in missing:
        print(line, file=sys.stderr)
    if missing:
        return 1
    print(f"every subcommand and option of --help is described and completed ({len(commands)} subcommands)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
