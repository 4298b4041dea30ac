#!/usr/bin/python3
"""A strict, independent reader of the packages the tests save, with lxml.

  strict_reader.py check FILE     every XML part of FILE parsed as XML 1.0; prints one line per
                                  part that is not well-formed and exits 1 when there is one
  strict_reader.py docvars FILE   the document variables of FILE's settings part as a JSON list
                                  of [name, value], as the strict reader gives them
"""
import json
import sys
import zipfile

from lxml import etree

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"


def parts(path):
    with zipfile.ZipFile(path) as package:
        for name in package.namelist():
            if name.endswith(".xml") or name.endswith(".rels"):
                yield name, package.read(name)


def check(path):
    problems = []
    for name, data in parts(path):
        try:
            etree.fromstring(data, etree.XMLParser(resolve_entities=False, no_network=True))
        except etree.XMLSyntaxError as error:
            problems.append(f"{name}: {error}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


def docvars(path):
    found = []
    for name, data in parts(path):
        root = etree.fromstring(data)
        if etree.QName(root).localname != "settings":
            continue
        for var in root.iter(f"{{{W}}}docVar"):
            found.append([var.get(f"{{{W}}}name"), var.get(f"{{{W}}}val")])
    print(json.dumps(found))
    return 0


if __name__ == "__main__":
    mode, path = sys.argv[1], sys.argv[2]
    sys.exit(check(path) if mode == "check" else docvars(path))
