#!/usr/bin/python3
"""A strict, independent reader of the packages the tests save, with lxml.

  strict_reader.py check FILE     every XML part of FILE parsed as XML 1.0; prints one line per
                                  part that is not well-formed and exits 1 when there is one
  strict_reader.py docvars FILE   the document variables of FILE's settings part as a JSON list
                                  of [name, value], as the strict reader gives them
  strict_reader.py bookmarks FILE the text each bookmark covers in each XML part of FILE, as a
                                  JSON object {part: {name: [text, ...]}}, one text per
                                  bookmark of that name in the part (both copies of a text box)
  strict_reader.py odf-bookmarks FILE
                                  the same for an OpenDocument file (content.xml, styles.xml),
                                  the text of each comment as "office:annotation" and the
                                  whole text as "office:text"
"""
import json
import sys
import zipfile

from lxml import etree

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"

# What the run content of WordprocessingML reads as in a bookmark's text.
W_CHARACTERS = {"tab": "\t", "ptab": "\t", "br": "\n", "cr": "\n", "softHyphen": "\u00ad",
                "noBreakHyphen": "\u2011", "sym": "{sym}"}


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


def covered_texts(root, on_start, on_end):
    """The texts between bookmark starts and ends in document order. on_start(element, add)
    and on_end(element, add) read one element, `add` taking the text it contributes; both
    return ("open", key, name), ("close", key) or None."""
    open_marks = {}  # key: [name, pieces]
    found = {}

    def add(text):
        for mark in open_marks.values():
            mark[1].append(text)

    for event, element in etree.iterwalk(root, events=("start", "end")):
        action = (on_start if event == "start" else on_end)(element, add)
        if action and action[0] == "open":
            open_marks[action[1]] = [action[2], []]
        elif action and action[0] == "close" and action[1] in open_marks:
            name, pieces = open_marks.pop(action[1])
            found.setdefault(name, []).append("".join(pieces))
    return found


def docx_bookmarks(path):
    def on_start(element, add):
        if not isinstance(element.tag, str) or not element.tag.startswith("{" + W + "}"):
            return None
        local = etree.QName(element).localname
        if local == "bookmarkStart":
            return ("open", element.get(f"{{{W}}}id"), element.get(f"{{{W}}}name"))
        if local == "bookmarkEnd":
            return ("close", element.get(f"{{{W}}}id"))
        if local == "t":
            add(element.text or "")
        elif local in W_CHARACTERS:
            add(W_CHARACTERS[local])
        return None

    def on_end(element, add):
        if element.tag == f"{{{W}}}p":
            add("\r")
        return None

    result = {}
    for name, data in parts(path):
        found = covered_texts(etree.fromstring(data), on_start, on_end)
        if found:
            result[name] = found
    print(json.dumps(result))
    return 0


def odf_bookmarks(path):
    def on_start(element, add):
        if not isinstance(element.tag, str):
            return None
        action = None
        if element.tag == f"{{{TEXT}}}bookmark-start":
            action = ("open", element.get(f"{{{TEXT}}}name"), element.get(f"{{{TEXT}}}name"))
        elif element.tag == f"{{{TEXT}}}bookmark-end":
            action = ("close", element.get(f"{{{TEXT}}}name"))
        elif element.tag in (f"{{{OFFICE}}}annotation", f"{{{OFFICE}}}text"):
            # A comment's text (which the office keeps without bookmarks) and the whole text,
            # under these names.
            action = ("open", id(element), "office:" + etree.QName(element).localname)
        elif element.tag == f"{{{TEXT}}}s":
            add(" " * int(element.get(f"{{{TEXT}}}c", "1")))
        elif element.tag == f"{{{TEXT}}}tab":
            add("\t")
        elif element.tag == f"{{{TEXT}}}line-break":
            add("\n")
        if element.text:
            add(element.text)
        return action

    def on_end(element, add):
        if element.tag in (f"{{{TEXT}}}p", f"{{{TEXT}}}h"):
            add("\r")
        ends = element.tag in (f"{{{OFFICE}}}annotation", f"{{{OFFICE}}}text")
        action = ("close", id(element)) if ends else None
        if element.tail and not action:
            add(element.tail)
        return action

    result = {}
    with zipfile.ZipFile(path) as package:
        for name in ("content.xml", "styles.xml"):
            found = covered_texts(etree.fromstring(package.read(name)), on_start, on_end)
            if found:
                result[name] = found
    print(json.dumps(result))
    return 0


if __name__ == "__main__":
    mode, path = sys.argv[1], sys.argv[2]
    modes = {"check": check, "docvars": docvars, "bookmarks": docx_bookmarks,
             "odf-bookmarks": odf_bookmarks}
    sys.exit(modes[mode](path))
