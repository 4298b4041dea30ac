#!/usr/bin/env python3
"""The manual pages as a reader sees them: man_test.py ORVEL BUILT_PAGES SOURCE_PAGES.

Every page is formatted by man-db without a warning and shows the sections a reader looks
for; orvel's page shows every subcommand and every option that the program's help lists,
so that the page cannot fall behind the program.
"""

import gzip
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

ORVEL, BUILT, SOURCE = sys.argv[1:4]
del sys.argv[1:4]

SECTIONS = {
    "orvel": ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT",
              "FILES", "EXAMPLES", "SEE ALSO"],
    "regsvr32": ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT",
                 "FILES", "EXAMPLES", "SEE ALSO"],
    "ADDIN_SETUP": ["NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "SEE ALSO"],
    "DLL_REGISTRAR": ["NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "SEE ALSO"],
}


def shown(page, width=80):
    """The page as man shows it at a terminal of `width` columns, and its warnings."""
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / f"{page}.1"
        path.write_bytes(gzip.decompress((pathlib.Path(BUILT) / f"{page}.1.gz").read_bytes()))
        result = subprocess.run(["man", "--warnings", "-l", str(path)], capture_output=True,
                                text=True, env={**os.environ, "MANWIDTH": str(width),
                                                "MAN_KEEP_FORMATTING": "0"}, check=False)
    return re.sub(r".\x08", "", result.stdout), result.stderr


def help_names(path=()):
    """Every subcommand path and every option the help of orvel lists, depth first."""
    text = subprocess.run([ORVEL, *path, "--help"], capture_output=True, text=True,
                          check=True).stdout
    names = set()
    section = None
    for line in text.splitlines():
        if line and not line.startswith(" ") and line.endswith(":"):
            section = line[:-1]
        elif section == "Options" and line.startswith("  -"):
            names.update(re.findall(r"--[a-z][a-z0-9-]*", line.split("  ")[1]))
        elif section == "Subcommands" and line.startswith("  ") and line[2] != " ":
            sub = (*path, line.split()[0])
            names.add("orvel " + " ".join(sub))
            names |= help_names(sub)
    return names


class ManualPages(unittest.TestCase):
    def test_every_page_shows_its_sections_without_a_warning(self):
        for page, sections in SECTIONS.items():
            with self.subTest(page=page):
                text, warnings = shown(page)
                self.assertEqual(warnings, "")
                headings = [line for line in text.splitlines() if re.fullmatch(r"[A-Z][A-Z ]+", line)]
                self.assertEqual([h for h in headings if h in sections], sections)

    def test_orvel_names_every_subcommand_and_option_of_its_help(self):
        text, _ = shown("orvel", width=200)
        joined = re.sub(r"\s+", " ", text.replace("\u2010", "-"))
        names = help_names()
        self.assertIn("--international", names)
        self.assertIn("orvel profile set", names)
        missing = sorted(name for name in names if name not in joined)
        self.assertEqual(missing, [])

    def test_descriptions_wrap_to_the_terminal(self):
        for width in (80, 120):
            with self.subTest(width=width):
                text, _ = shown("orvel", width=width)
                longest = max(len(line) for line in text.splitlines())
                self.assertLessEqual(longest, width)


if __name__ == "__main__":
    unittest.main()
