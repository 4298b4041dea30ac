"""Reads what a word processor file holds, independently of Orvel's own readers: the
paragraphs of the main text (table cells in document order), the bookmarks with the text
each covers (hidden ones, named "_...", left out), and the document variables (.docx
w:docVars, .odt user field declarations). Strict XML parsing with lxml."""

import zipfile

from lxml import etree

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"

STRICT = etree.XMLParser(resolve_entities=False, no_network=True, huge_tree=False)


class Content:
    def __init__(self):
        self.paragraphs = []
        self.bookmarks = {}
        self.variables = {}
        self._current = []
        self._open = {}  # bookmark key -> (name, pieces covered so far)

    def add(self, text):
        self._current.append(text)
        for _, pieces in self._open.values():
            pieces.append(text)

    def end_paragraph(self):
        self.paragraphs.append("".join(self._current))
        self._current = []
        for _, pieces in self._open.values():
            pieces.append("\r")

    def start_mark(self, key, name):
        self._open[key] = (name, [])

    def end_mark(self, key):
        if key in self._open:
            name, pieces = self._open.pop(key)
            if not name.startswith("_"):
                self.bookmarks[name] = "".join(pieces)

    def point_mark(self, name):
        if not name.startswith("_"):
            self.bookmarks[name] = ""


def _docx_walk(element, content):
    for child in element:
        tag = etree.QName(child).localname if isinstance(child.tag, str) else ""
        if tag == "t":
            content.add(child.text or "")
        elif tag == "tab":
            content.add("\t")
        elif tag in ("br", "cr"):
            content.add("\n")
        elif tag == "bookmarkStart":
            content.start_mark(child.get(f"{{{W}}}id"), child.get(f"{{{W}}}name"))
        elif tag == "bookmarkEnd":
            content.end_mark(child.get(f"{{{W}}}id"))
        elif tag == "p":
            _docx_walk(child, content)
            content.end_paragraph()
        elif tag in ("del", "instrText", "pPr", "rPr", "sectPr", "tblPr", "tcPr", "trPr"):
            continue
        else:
            _docx_walk(child, content)


def read_docx(path):
    content = Content()
    with zipfile.ZipFile(path) as package:
        document = etree.fromstring(package.read("word/document.xml"), STRICT)
        _docx_walk(document.find(f"{{{W}}}body"), content)
        if "word/settings.xml" in package.namelist():
            settings = etree.fromstring(package.read("word/settings.xml"), STRICT)
            for var in settings.iter(f"{{{W}}}docVar"):
                content.variables[var.get(f"{{{W}}}name")] = var.get(f"{{{W}}}val")
    return content


def _odt_walk(element, content):
    if element.text and etree.QName(element).localname in ("p", "h", "span", "a"):
        content.add(element.text)
    for child in element:
        tag = etree.QName(child).localname if isinstance(child.tag, str) else ""
        namespace = etree.QName(child).namespace if isinstance(child.tag, str) else ""
        if namespace == TEXT and tag == "s":
            content.add(" " * int(child.get(f"{{{TEXT}}}c", "1")))
        elif namespace == TEXT and tag == "tab":
            content.add("\t")
        elif namespace == TEXT and tag == "line-break":
            content.add("\n")
        elif namespace == TEXT and tag == "bookmark-start":
            content.start_mark(child.get(f"{{{TEXT}}}name"), child.get(f"{{{TEXT}}}name"))
        elif namespace == TEXT and tag == "bookmark-end":
            content.end_mark(child.get(f"{{{TEXT}}}name"))
        elif namespace == TEXT and tag == "bookmark":
            content.point_mark(child.get(f"{{{TEXT}}}name"))
        elif namespace == TEXT and tag in ("p", "h"):
            _odt_walk(child, content)
            content.end_paragraph()
        elif namespace == TEXT and tag in ("user-field-decls", "variable-decls",
                                           "sequence-decls", "tracked-changes"):
            pass
        else:
            _odt_walk(child, content)
        if child.tail and etree.QName(element).localname in ("p", "h", "span", "a"):
            content.add(child.tail)


def read_odt(path):
    content = Content()
    with zipfile.ZipFile(path) as package:
        document = etree.fromstring(package.read("content.xml"), STRICT)
    body = document.find(f"{{{OFFICE}}}body/{{{OFFICE}}}text")
    _odt_walk(body, content)
    for decl in body.iter(f"{{{TEXT}}}user-field-decl"):
        content.variables[decl.get(f"{{{TEXT}}}name")] = decl.get(f"{{{OFFICE}}}string-value")
    return content


def read(path):
    return read_odt(path) if str(path).endswith(".odt") else read_docx(path)
