#!/usr/bin/env python3
"""Writes the manual page of orvel from its own help: man_page.py ORVEL OUTPUT VERSION.

The help of the program and of every subcommand (and theirs, in turn) is read as the program
prints it: the description, the usage line, the positionals and the options. The usage lines
make the SYNOPSIS, every command a section of its own with its options as tagged paragraphs,
so that the page fills and wraps its text to the reader's terminal. EXIT STATUS,
ENVIRONMENT, FILES and EXAMPLES come from package/man/orvel-sections.roff, written by hand.
"""

import pathlib
import re
import subprocess
import sys

# The column at which the help puts the description of an option.
DESCRIPTION_COLUMN = 30


def help_text(orvel, path):
    result = subprocess.run([orvel, *path, "--help"], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"{orvel} {' '.join(path)} --help failed: {result.stderr.strip()}")
    return result.stdout


def roff(text):
    """The text as roff shows it: backslashes and minus signs escaped, a leading . or ' guarded."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"(^|\n)([.'])", r"\1\\&\2", text)


def parse(text):
    """The description, the usage line and the listed sections (name: [(entry, description)])."""
    lines = text.rstrip("\n").split("\n")
    usage_at = next(i for i, line in enumerate(lines) if line.startswith("Usage: "))
    description = " ".join(line.strip() for line in lines[:usage_at] if line.strip())
    usage = lines[usage_at][len("Usage: "):].strip()
    sections = {}
    current = None
    for line in lines[usage_at + 1:]:
        if not line.strip():
            continue
        if not line.startswith(" ") and line.endswith(":"):
            current = sections.setdefault(line[:-1], [])
            continue
        if current is None:
            continue
        if line.startswith(" " * DESCRIPTION_COLUMN) and current:
            entry, words = current[-1]
            current[-1] = (entry, (words + " " + line.strip()).strip())
            continue
        entry = line[2:]
        gap = entry.find("  ")
        if gap < 0:
            current.append((entry.strip(), ""))
        else:
            current.append((entry[:gap].strip(), entry[gap:].strip()))
    return description, usage, sections


def commands(orvel, path=()):
    """Every command under path, depth first: (path, description, usage, sections)."""
    description, usage, sections = parse(help_text(orvel, path))
    found = [(path, description, usage, sections)]
    for name, _ in sections.get("Subcommands", []):
        found += commands(orvel, (*path, name.split()[0]))
    return found


def usage_roff(usage):
    """A usage line as roff: command words in bold, names to fill in in italics."""
    out = []
    for word in usage.split():
        name = re.fullmatch(r"(\[?)([A-Z_]+)(\]?)", word)
        if re.fullmatch(r"[a-z]+", word):
            out.append(f"\\fB{word}\\fR")
        elif name:
            out.append(f"{name[1]}\\fI{name[2]}\\fR{name[3]}")
        else:
            out.append(roff(word))
    return " ".join(out)


def page(orvel, version, sections_file):
    found = commands(orvel)
    text = f'.TH ORVEL 1 "" "orvel {version}" "User Commands"\n'
    text += ".SH NAME\norvel \\- amounts of money in words, into documents or at the terminal\n"
    text += ".SH SYNOPSIS\n.nh\n.ad l\n"
    for _, _, usage, _ in found:
        text += ".br\n" + usage_roff(usage) + "\n"
    text += ".ad b\n.hy\n"
    top = found[0]
    text += ".SH DESCRIPTION\n" + roff(top[1]) + "\n"
    text += ".PP\nThe subcommands, each with its own \\fB\\-\\-help\\fR:\n"
    for path, description, usage, sections in found[1:]:
        text += f'.SS "orvel {" ".join(path)}"\n'
        text += usage_roff(usage) + "\n.PP\n"
        text += roff(description) + "\n"
        for name in ("Positionals", "Options"):
            for entry, words in sections.get(name, []):
                if entry.startswith("-h,--help"):
                    continue
                text += f".TP\n.B {roff(entry)}\n{roff(words) if words else ''}\n"
    text += ".SH OPTIONS\n"
    for entry, words in top[3].get("Options", []):
        text += f".TP\n.B {roff(entry)}\n{roff(words)}\n"
    text += pathlib.Path(sections_file).read_text(encoding="utf-8")
    return text


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: man_page.py ORVEL SECTIONS OUTPUT VERSION")
    orvel, sections_file, output, version = sys.argv[1:]
    pathlib.Path(output).write_text(page(orvel, version, sections_file), encoding="utf-8")


if __name__ == "__main__":
    main()
