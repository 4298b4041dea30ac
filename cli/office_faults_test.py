"""`orvel run` through a real LibreOffice when something is wrong: a file that is not what its
name says, an office that goes away while the document is opened, read or saved (an office
on a pipe and one the run started), and a document that links to things outside it. In each
case the run must end as told (one line, orvel's own exit status), leave the input and any
existing output as they were and leave nothing behind, and fetch or read nothing the
document links to unless asked with --update-links.

Usage: office_faults_test.py ORVEL (run by CTest). An office goes away by being killed at a
chosen moment: the run reaches it through a small relay on a pipe of the test's own, which
watches what orvel sends and kills the office's whole process group at the first request that
names what the moment is about (the private copy's address for opening, the bookmarks for
reading, XStorable for saving)."""

import base64
import http.server
import os
import pathlib
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import unittest
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import docs_reader  # noqa: E402
from office_run_test import Office, digest, end, mark, para, run, soffice, write_docx  # noqa: E402

ORVEL = None
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PNG = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")

# What orvel sends at each moment of a run: the first request that holds one of these bytes.
MOMENTS = {
    "open": [b"/document."],
    "read": [b"com.sun.star.text.XBookmarksSupplier", b"com.sun.star.container.XEnumerationAccess",
             b"com.sun.star.text.XTextTablesSupplier", b"com.sun.star.view.XSelectionSupplier"],
    "save": [b"com.sun.star.frame.XStorable"],
}


def pipe_path(name):
    return f"/tmp/OSL_PIPE_{os.getuid()}_{name}"


# --- Documents written here as plain packages ---

def write_odt(path, body):
    """A minimal OpenDocument text: the mimetype first and stored, a manifest, the content."""
    content = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
        ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
        ' xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"'
        ' xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"'
        ' xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.3">'
        f"<office:body><office:text>{body}</office:text></office:body></office:document-content>")
    manifest = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"'
        ' manifest:version="1.3"><manifest:file-entry manifest:full-path="/"'
        ' manifest:media-type="application/vnd.oasis.opendocument.text"/>'
        '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
        "</manifest:manifest>")
    with zipfile.ZipFile(path, "w") as package:
        package.writestr("mimetype", "application/vnd.oasis.opendocument.text",
                         compress_type=zipfile.ZIP_STORED)
        package.writestr("META-INF/manifest.xml", manifest, compress_type=zipfile.ZIP_DEFLATED)
        package.writestr("content.xml", content, compress_type=zipfile.ZIP_DEFLATED)


def odt_voucher_body(after=""):
    """A block, the amount in the bookmark AMT and its partner AMT_1, in the office's own XML;
    `after` in a paragraph of its own at the end."""
    return ("<text:p>Pay !@#Rs,Paise,PROPER,!@# only.</text:p>"
            '<text:p>Amount: <text:bookmark-start text:name="AMT"/>1234.50'
            '<text:bookmark-end text:name="AMT"/></text:p>'
            '<text:p>In words: <text:bookmark-start text:name="AMT_1"/>-'
            '<text:bookmark-end text:name="AMT_1"/></text:p>' +
            (f"<text:p>{after}</text:p>" if after else ""))


def odt_image(url):
    """A frame anchored to its paragraph showing the image at `url`, linked, not embedded."""
    return ('<draw:frame draw:name="logo" text:anchor-type="paragraph" svg:width="2cm"'
            f' svg:height="1cm"><draw:image xlink:href="{url}" xlink:type="simple"'
            ' xlink:show="embed" xlink:actuate="onLoad"/></draw:frame>')


def odt_section(name, url):
    """A section whose text comes from the document at `url`."""
    return (f'<text:section text:name="{name}"><text:section-source xlink:href="{url}"'
            ' xlink:type="simple" text:filter-name="writer8"/>'
            f"<text:p>(the text of {name} as last saved)</text:p></text:section>")


def docx_linked_image_voucher(path, url):
    """A .docx voucher whose last paragraph shows the image at `url` as a linked picture."""
    drawing = (
        '<w:drawing><wp:inline xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/'
        'wordprocessingDrawing"><wp:extent cx="720000" cy="360000"/><wp:docPr id="1" name="logo"/>'
        '<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">'
        '<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
        '<pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture">'
        '<pic:nvPicPr><pic:cNvPr id="1" name="logo"/><pic:cNvPicPr/></pic:nvPicPr>'
        f'<pic:blipFill><a:blip xmlns:r="{R}" r:link="rIdLogo"/><a:stretch><a:fillRect/>'
        '</a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/>'
        '<a:ext cx="720000" cy="360000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/>'
        "</a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>")
    write_docx(path, para(run("Pay !@#Rs,Paise,PROPER,!@# only.")) +
               para(run("Amount: "), mark(1, "AMT"), run("1234.50"), end(1)) +
               para(run("In words: "), mark(2, "AMT_1"), run("-"), end(2)) +
               para(f"<w:r>{drawing}</w:r>"))
    # The picture's relationship, to the outside.
    with zipfile.ZipFile(path) as package:
        parts = {info.filename: package.read(info) for info in package.infolist()}
    parts["word/_rels/document.xml.rels"] = parts["word/_rels/document.xml.rels"].replace(
        b"</Relationships>",
        f'<Relationship Id="rIdLogo" Type="{R}/image" Target="{url}" TargetMode="External"/>'
        "</Relationships>".encode())
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, data in parts.items():
            package.writestr(name, data)


def pdf_images(pdf):
    listed = subprocess.run(["pdfimages", "-list", str(pdf)], check=True, capture_output=True,
                            text=True).stdout.splitlines()
    return listed[2:]  # below the two lines of the heading


# --- What reaches the outside ---

class Server:
    """An HTTP server on 127.0.0.1 that serves a small PNG for every address and counts
    every request that reaches it, whatever its method."""

    def __init__(self):
        requests = self.requests = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def answer(self):
                requests.append(f"{self.command} {self.path}")
                self.send_response(200)
                self.send_header("Content-Type", "image/png")
                self.send_header("Content-Length", str(len(PNG)))
                self.end_headers()
                if self.command == "GET":
                    self.wfile.write(PNG)

            do_GET = do_HEAD = do_OPTIONS = do_PROPFIND = answer

        self.http = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.http.server_address[1]}"
        threading.Thread(target=self.http.serve_forever, daemon=True).start()

    def close(self):
        self.http.shutdown()
        self.http.server_close()


class Relay:
    """A pipe of the test's own in front of an office's pipe: what orvel sends is passed on
    until a request holds one of `triggers`; then the office's process group is killed
    before that request reaches it, and the relay hangs up on orvel."""

    def __init__(self, name, office_pipe, office_group, triggers):
        self.name = name
        self.cut = threading.Event()
        self._office_pipe = office_pipe
        self._group = office_group
        self._triggers = triggers
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(pipe_path(name))
        self._listener.listen()
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                client, _ = self._listener.accept()
            except OSError:
                return
            office = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            office.connect(pipe_path(self._office_pipe))
            threading.Thread(target=self._pass, args=(client, office, True), daemon=True).start()
            threading.Thread(target=self._pass, args=(office, client, False), daemon=True).start()

    def _pass(self, source, sink, watched):
        seen = b""
        while not self.cut.is_set():
            try:
                data = source.recv(65536)
            except OSError:
                break
            if not data:
                break
            seen = seen[-200:] + data
            if watched and any(trigger in seen for trigger in self._triggers):
                os.killpg(self._group, signal.SIGKILL)
                self.cut.set()
                break
            try:
                sink.sendall(data)
            except OSError:
                break
        for end_ in (source, sink):
            try:
                end_.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            end_.close()

    def close(self):
        self._listener.close()
        os.unlink(pipe_path(self.name))


# A stand-in for soffice that starts the real one on a pipe of its own, behind a relay on the
# pipe orvel asked for, and kills its whole process group (itself included) at the moment
# named in ORVEL_TEST_CUT. It writes its process group into ORVEL_TEST_GROUP first.
CUTTING_SOFFICE = r'''#!/usr/bin/python3
import os, re, signal, socket, subprocess, sys, threading, time
REAL = @REAL@
TRIGGERS = @MOMENTS@[os.environ["ORVEL_TEST_CUT"]]
with open(os.environ["ORVEL_TEST_GROUP"], "w") as out:
    out.write(str(os.getpgid(0)))
args = sys.argv[1:]
asked = next(a for a in args if a.startswith("--accept="))
name = re.search(r"name=([^;]+);", asked).group(1)
args[args.index(asked)] = "--accept=pipe,name=" + name + "_behind;urp;"
office = subprocess.Popen([REAL] + args)


def path(pipe):
    return "/tmp/OSL_PIPE_%d_%s" % (os.getuid(), pipe)


while not os.path.exists(path(name + "_behind")):
    if office.poll() is not None:
        sys.exit(1)
    time.sleep(0.05)
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(path(name))
listener.listen()


def relay(source, sink, watched):
    seen = b""
    while True:
        data = source.recv(65536)
        if not data:
            break
        seen = seen[-200:] + data
        if watched and any(t in seen for t in TRIGGERS):
            for pipe in (name, name + "_behind"):
                try:
                    os.unlink(path(pipe))
                except OSError:
                    pass
            os.killpg(0, signal.SIGKILL)
        sink.sendall(data)


while True:
    client, _ = listener.accept()
    behind = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    behind.connect(path(name + "_behind"))
    threading.Thread(target=relay, args=(client, behind, True), daemon=True).start()
    threading.Thread(target=relay, args=(behind, client, False), daemon=True).start()
'''


def processes_in_group(group):
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # The state, the parent, the process group; one that has ended and waits to be
        # reaped (a zombie) runs no more.
        if int(fields[2]) == group and fields[0] != "Z":
            found.append((int(entry.name), fields[0], (entry / "cmdline").read_bytes()[:80]))
    return found


class OfficeFaultsTest(unittest.TestCase):
    office = None

    @classmethod
    def setUpClass(cls):
        cls.root = pathlib.Path(tempfile.mkdtemp(prefix="orvel_office_faults."))
        cls.office = Office(cls.root, "faults")

    @classmethod
    def tearDownClass(cls):
        cls.office.stop()
        shutil.rmtree(cls.root, ignore_errors=True)

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(dir=self.root))
        self.work = self.folder / "work"  # the documents, and nothing else
        self.work.mkdir()
        self.temporary = self.folder / "tmp"  # orvel's temporary folder
        self.temporary.mkdir()
        self.env = dict(os.environ, ORVEL_REGISTRY=str(self.folder / "registry.reg"),
                        TMPDIR=str(self.temporary))
        self.env.pop("ORVEL_OFFICE_PIPE", None)

    def orvel(self, *args, pipe=None, env=None):
        command = [ORVEL, *args]
        if pipe is not False:
            command += ["--office-pipe", pipe or self.office.pipe]
        return subprocess.run(command, capture_output=True, text=True,
                              env=env if env is not None else self.env, timeout=120)

    def assert_one_line(self, outcome, status, *told):
        self.assertEqual(outcome.returncode, status, outcome.stderr)
        lines = outcome.stderr.strip().splitlines()
        self.assertEqual(len(lines), 1, outcome.stderr)
        for text in told:
            self.assertIn(text, lines[0])

    def listing(self, folder):
        return sorted(str(p.relative_to(folder)) for p in folder.rglob("*"))

    # --- Only documents of their kind ---

    def test_files_that_are_not_of_their_kind_are_refused_and_nothing_is_written(self):
        # An .odt of the office's own reading (and a .docx, for the .odt case), to be named
        # as something else.
        real_odt = self.folder / "real.odt"
        write_odt(real_odt, odt_voucher_body())
        real_docx = self.folder / "real.docx"
        write_docx(real_docx, para(run("Amount: "), mark(1, "AMT"), run("12"), end(1)))
        impostors = {
            "empty": (b"", "is empty"),
            "text": (b"Pay !@# only. Amount: 1234.50\n", "LibreOffice takes it for Text"),
            "another kind": (None, "LibreOffice takes it for"),
        }
        for extension in (".odt", ".ott", ".fodt", ".doc", ".dot", ".rtf", ".docx"):
            for story, (content, told) in impostors.items():
                with self.subTest(f"{story} named {extension}"):
                    source = self.work / f"{story}{extension}"
                    if content is None:
                        content = (real_docx if extension == ".odt" else real_odt).read_bytes()
                    source.write_bytes(content)
                    before = self.listing(self.work)
                    office = ["--office"] if extension == ".docx" else []
                    # Into a new file, and in place: refused alike, nothing written.
                    for out in (["--out", str(self.work / "filled.odt")], ["--in-place"]):
                        outcome = self.orvel("run", str(source), *office, "--select", "0:2", *out)
                        self.assert_one_line(outcome, 2, source.name, f"not a {extension}", told)
                        self.assertEqual(source.read_bytes(), content)
                        self.assertEqual(self.listing(self.work), before)
                    source.unlink()
        self.assertEqual(self.listing(self.temporary), [])

    # --- An office that goes away ---

    def test_an_office_on_a_pipe_lost_while_opening_reading_or_saving(self):
        source = self.work / "voucher.odt"
        write_odt(source, odt_voucher_body())
        before = digest(source)
        offices = 0
        for moment, told in (("open", "could not open"), ("read", "could not read"),
                             ("save", "could not save")):
            for target_name in ("filled.odt", "filled.pdf", "voucher.odt"):
                offices += 1
                with self.subTest(moment=moment, target=target_name):
                    target = self.work / target_name
                    # An output of an earlier run is there already; it must stay as it was.
                    if target != source:
                        target.write_bytes(b"the output of an earlier run")
                    kept = digest(target)
                    listed = self.listing(self.work)
                    office = Office(self.folder, f"lost{offices}")
                    relay = Relay(f"relay_{moment}_{os.getpid()}", office.pipe,
                                  office.process.pid, MOMENTS[moment])
                    try:
                        out = (["--in-place"] if target == source else ["--out", str(target)])
                        outcome = self.orvel("run", str(source), "--select-bookmark", "AMT", *out,
                                             pipe=relay.name)
                    finally:
                        relay.close()
                        if not relay.cut.is_set():
                            office.kill()
                        office.process.wait()
                    self.assertTrue(relay.cut.is_set(), f"the office was not lost at {moment}")
                    self.assert_one_line(outcome, 1, told, "the connection to the office was lost")
                    self.assertEqual(digest(source), before, "the input changed")
                    self.assertEqual(digest(target), kept, "the existing output changed")
                    self.assertEqual(self.listing(self.work), listed)
                    self.assertEqual(self.listing(self.temporary), [])
                    if target != source:
                        target.unlink()

    def test_a_started_office_lost_while_opening_or_saving_leaves_nothing_behind(self):
        # A program folder whose soffice is the cutting stand-in, the real folder's files
        # linked beside it.
        program = self.folder / "office" / "program"
        program.mkdir(parents=True)
        real = pathlib.Path(soffice()).resolve()
        for entry in real.parent.iterdir():
            if entry.name != "soffice":
                (program / entry.name).symlink_to(entry)
        stand_in = program / "soffice"
        stand_in.write_text(CUTTING_SOFFICE.replace("@REAL@", repr(str(real))).replace(
            "@MOMENTS@", repr(MOMENTS)))
        stand_in.chmod(0o755)
        source = self.work / "voucher.docx"
        write_docx(source, para(run("Pay !@#Rs,Paise,PROPER,!@# only.")) +
                   para(run("Amount: "), mark(1, "AMT"), run("1234.50"), end(1)) +
                   para(run("In words: "), mark(2, "AMT_1"), run("-"), end(2)))
        before = digest(source)
        for moment, told in (("open", "could not open"), ("save", "could not save")):
            with self.subTest(moment):
                group_file = self.folder / f"group-{moment}"
                env = dict(self.env, ORVEL_SOFFICE=str(stand_in), ORVEL_TEST_CUT=moment,
                           ORVEL_TEST_GROUP=str(group_file))
                target = self.work / "filled.docx"
                target.write_bytes(b"the output of an earlier run")
                listed = self.listing(self.work)
                outcome = self.orvel("run", str(source), "--office", "--select-bookmark", "AMT",
                                     "--out", str(target), pipe=False, env=env)
                self.assert_one_line(outcome, 1, told, "the connection to the office was lost")
                self.assertEqual(digest(source), before, "the input changed")
                self.assertEqual(target.read_bytes(), b"the output of an earlier run")
                self.assertEqual(self.listing(self.work), listed)
                # No profile, no lu*.tmp, no other file of the office's; no process of its group.
                self.assertEqual(self.listing(self.temporary), [])
                self.assertEqual(processes_in_group(int(group_file.read_text())), [])
                target.unlink()

    # --- Nothing from outside ---

    def test_linked_images_and_sections_are_neither_fetched_nor_read(self):
        server = Server()
        self.addCleanup(server.close)
        outside = self.folder / "outside"
        outside.mkdir()
        (outside / "logo.png").write_bytes(PNG)
        write_odt(outside / "section.odt", "<text:p>TEXT FROM OUTSIDE THE DOCUMENT</text:p>")
        docx = self.work / "web logo.docx"
        docx_linked_image_voucher(docx, f"{server.url}/logo-docx.png")
        odt = self.work / "web logo.odt"
        write_odt(odt, odt_voucher_body(odt_image(f"{server.url}/logo-odt.png")) +
                  odt_section("WEB", f"{server.url}/section.odt"))
        file_docx = self.work / "file logo.docx"
        docx_linked_image_voucher(file_docx, (outside / "logo.png").as_uri())
        file_odt = self.work / "file logo.odt"
        write_odt(file_odt, odt_voucher_body(odt_image((outside / "logo.png").as_uri())) +
                  odt_section("FILE", (outside / "section.odt").as_uri()))
        expected = subprocess.run([ORVEL, "words", "--unit1", "Rs", "--unit2", "Paise", "--case",
                                   "PROPER", "1234.50"], check=True, capture_output=True,
                                  text=True).stdout.rstrip("\n")
        for source in (docx, odt, file_docx, file_odt):
            for extension in (".docx", ".odt", ".pdf"):
                with self.subTest(source=source.name, out=extension):
                    target = self.work / f"filled{extension}"
                    office = ["--office"] if source.suffix == ".docx" else []
                    outcome = self.orvel("run", str(source), *office, "--select-bookmark", "AMT",
                                         "--out", str(target))
                    self.assertEqual(outcome.returncode, 0, outcome.stderr)
                    self.assertEqual(server.requests, [])
                    if extension == ".pdf":
                        self.assertEqual(pdf_images(target), [], "an image from outside")
                        text = " ".join(subprocess.run(
                            ["pdftotext", str(target), "-"], check=True, capture_output=True,
                            text=True).stdout.split())
                        self.assertNotIn("TEXT FROM OUTSIDE", text)
                        self.assertIn(" ".join(expected.split()), text)
                    else:
                        content = docs_reader.read(target)
                        self.assertEqual(content.bookmarks["AMT_1"], expected)
                        self.assertNotIn("TEXT FROM OUTSIDE THE DOCUMENT",
                                         "".join(content.paragraphs))
                        # The links themselves are kept, for the user's own office to follow.
                        with zipfile.ZipFile(target) as package:
                            held = b"".join(package.read(n) for n in package.namelist())
                        self.assertIn(b"logo", held)
                        self.assertIn(b"logo.png" if source in (file_docx, file_odt)
                                      else server.url.encode(), held)
                    target.unlink()

        # Asked for, the links are followed: what the test counts is what the office fetches.
        outcome = self.orvel("run", str(docx), "--office", "--select-bookmark", "AMT", "--out",
                             str(self.work / "updated.docx"), "--update-links")
        self.assertEqual(outcome.returncode, 0, outcome.stderr)
        self.assertTrue(any("/logo-docx.png" in r for r in server.requests), server.requests)
        outcome = self.orvel("run", str(file_odt), "--select-bookmark", "AMT", "--out",
                             str(self.work / "updated.pdf"), "--update-links")
        self.assertEqual(outcome.returncode, 0, outcome.stderr)
        self.assertNotEqual(pdf_images(self.work / "updated.pdf"), [])
        # And a run without the option after those is guarded again.
        server.requests.clear()
        outcome = self.orvel("run", str(odt), "--select-bookmark", "AMT", "--out",
                             str(self.work / "again.pdf"))
        self.assertEqual(outcome.returncode, 0, outcome.stderr)
        self.assertEqual(server.requests, [])


if __name__ == "__main__":
    ORVEL = sys.argv[1]
    unittest.main(argv=[sys.argv[0], "-v"])
