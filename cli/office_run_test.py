"""`orvel run` and `orvel clear` through a real LibreOffice: the same .docx documents filled
by the file host and by the office host read back alike; an .odt voucher that LibreOffice
made itself filled, filled again from its bookmarks and variables, and printed to PDF; the
refusals when the office is missing or the document cannot be opened.

Usage: office_run_test.py ORVEL VOUCHER_DOCX (run by CTest). One office serves the whole
program on a named pipe; a few runs start their own office as a user's run does."""

import hashlib
import json
import os
import re
import pathlib
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import docs_reader  # noqa: E402

ORVEL = None
VOUCHER = None
W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"


def soffice():
    named = os.environ.get("ORVEL_SOFFICE")
    return named if named else shutil.which("soffice")


class Office:
    """A headless office on a named pipe for the whole test program."""

    def __init__(self, folder, name="test"):
        self.pipe = f"orvel_{name}_{os.getpid()}"
        self.profile = folder / f"{name}-profile"
        self.process = subprocess.Popen(
            [soffice(), "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
             "--nolockcheck", f"-env:UserInstallation=file://{self.profile}",
             f"--accept=pipe,name={self.pipe};urp;"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
            # Its temporary files stay in the test's folder, which goes with the test.
            env=dict(os.environ, TMPDIR=str(folder)))
        socket = pathlib.Path(f"/tmp/OSL_PIPE_{os.getuid()}_{self.pipe}")
        deadline = time.monotonic() + 60
        while not socket.exists():
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the test's office did not start")
            time.sleep(0.1)

    def kill(self):
        """Gone at once, as an office that crashed or was ended by someone else."""
        os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()

    def stop(self):
        os.killpg(self.process.pid, signal.SIGTERM)
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


def digest(path):
    return hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


def words(*args):
    return subprocess.run([ORVEL, "words", *args], check=True, capture_output=True,
                          text=True).stdout.rstrip("\n")


# --- .docx fixtures, written here as plain packages ---

def run(text, props=""):
    return f'<w:r>{props and f"<w:rPr>{props}</w:rPr>"}<w:t xml:space="preserve">{text}</w:t></w:r>'


def para(*content):
    return f"<w:p>{''.join(content)}</w:p>"


def mark(mark_id, name):
    return f'<w:bookmarkStart w:id="{mark_id}" w:name="{name}"/>'


def end(mark_id):
    return f'<w:bookmarkEnd w:id="{mark_id}"/>'


def cell(*content):
    return f'<w:tc><w:tcPr><w:tcW w:w="4500" w:type="dxa"/></w:tcPr>{"".join(content)}</w:tc>'


def table(*rows):
    grid = '<w:tblGrid><w:gridCol w:w="4500"/><w:gridCol w:w="4500"/></w:tblGrid>'
    return f"<w:tbl><w:tblPr/>{grid}{''.join(f'<w:tr>{r}</w:tr>' for r in rows)}</w:tbl>"


def write_docx(path, body, variables=()):
    docvars = "".join(f'<w:docVar w:name="{n}" w:val="{v}"/>' for n, v in variables)
    settings = (f'<w:settings xmlns:w="{W}">'
                + (f"<w:docVars>{docvars}</w:docVars>" if docvars else "") + "</w:settings>")
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    main = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"
    settings_type = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"
    parts = {
        "[Content_Types].xml":
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" '
            'ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            f'<Override PartName="/word/document.xml" ContentType="{main}"/>'
            f'<Override PartName="/word/settings.xml" ContentType="{settings_type}"/></Types>',
        "_rels/.rels":
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            f'<Relationship Id="rId1" Type="{rel}/officeDocument" Target="word/document.xml"/>'
            "</Relationships>",
        "word/_rels/document.xml.rels":
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            f'<Relationship Id="rId1" Type="{rel}/settings" Target="settings.xml"/>'
            "</Relationships>",
        "word/document.xml":
            f'<w:document xmlns:w="{W}"><w:body>{body}<w:sectPr/></w:body></w:document>',
        "word/settings.xml": settings,
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts.items():
            package.writestr(name, text)


class OfficeRunTest(unittest.TestCase):
    office = None

    @classmethod
    def setUpClass(cls):
        cls.root = pathlib.Path(tempfile.mkdtemp(prefix="orvel_office_run."))
        cls.office = Office(cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.office.stop()
        shutil.rmtree(cls.root, ignore_errors=True)

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(dir=self.root))
        self.env = dict(os.environ, ORVEL_REGISTRY=str(self.folder / "registry.reg"))
        self.env.pop("ORVEL_OFFICE_PIPE", None)

    def orvel(self, *args, pipe=True, env=None):
        command = [ORVEL, *args]
        if pipe:
            command += ["--office-pipe", self.office.pipe]
        return subprocess.run(command, capture_output=True, text=True,
                              env=env if env is not None else self.env, timeout=120)

    def run_ok(self, *args, **kwargs):
        outcome = self.orvel(*args, **kwargs)
        self.assertEqual(outcome.returncode, 0, outcome.stderr)
        return outcome

    def odt_voucher(self):
        """The sample voucher as an .odt that LibreOffice itself wrote."""
        made = self.folder / "made"
        subprocess.run(
            [soffice(), "--headless", "--nologo", "--norestore",
             f"-env:UserInstallation=file://{self.folder / 'convert-profile'}",
             "--convert-to", "odt", "--outdir", str(made), str(VOUCHER)],
            check=True, capture_output=True, timeout=120, start_new_session=True)
        return made / "voucher.odt"

    # --- The same .docx through both hosts ---

    def test_docx_documents_fill_alike_through_the_file_host_and_the_office(self):
        voucher_words = words("--unit1", "Rs", "--unit2", "Paise", "--case", "PROPER", "1234.50")
        fixtures = {
            "voucher": (None, ["--select-bookmark", "AMT"]),
            # The marker's characters and the amount each over runs of differing formatting.
            "split runs": (
                para(run("Pay "), run("!@", "<w:b/>"), run("#", "<w:i/>"), run(" to the bearer")) +
                para(run("Amount "), mark(1, "AMT"), run("70", "<w:u w:val=\"single\"/>"),
                     run("5.25"), end(1)) +
                para(run("Words: "), mark(2, "AMT_1"), run("...."), end(2)),
                ["--select-bookmark", "AMT"]),
            # The block and a partner in table cells; a partner across a paragraph end.
            "tables": (
                table(cell(para(run("!@#USD,Cents,UPPER,!@#"))),
                      cell(para(mark(1, "AMT"), run("9876543.21"), end(1)))) +
                table(cell(para(run("In words"))),
                      cell(para(mark(2, "AMT_1"), run("(receipt)"), end(2)))) +
                para(run("Counterfoil: "), mark(3, "AMT_2"), run("(first")) +
                para(run("second)"), end(3), run(" end.")),
                ["--select-bookmark", "AMT", "--international"]),
            # Settings that Word wrote as document variables, which no field uses.
            "variables only": (
                para(run("Amount "), mark(1, "AMT"), run("250"), end(1), run(" paid")) +
                para(run("In words: "), mark(2, "AMT_1"), run("-"), end(2)),
                ["--select-bookmark", "AMT"]),
        }
        variables = {"variables only": [("UNIT1", "Rs."), ("UNIT2", "Ps."), ("KCASE", "UPPER")]}
        for name, (body, select) in fixtures.items():
            with self.subTest(name):
                source = self.folder / f"{name}.docx"
                if body is None:
                    shutil.copy(VOUCHER, source)
                else:
                    write_docx(source, body, variables.get(name, ()))
                before = digest(source)
                by_file = self.folder / f"{name} file.docx"
                by_office = self.folder / f"{name} office.docx"
                self.run_ok("run", str(source), *select, "--out", str(by_file), pipe=False)
                self.run_ok("run", str(source), *select, "--office", "--out", str(by_office))
                self.assertEqual(digest(source), before, "the input changed")
                file_content = docs_reader.read(by_file)
                office_content = docs_reader.read(by_office)
                self.assertEqual(office_content.paragraphs, file_content.paragraphs)
                self.assertEqual(office_content.bookmarks, file_content.bookmarks)
                self.assertEqual(office_content.variables, file_content.variables)
                if name == "voucher":
                    self.assertEqual(file_content.bookmarks["AMT_1"], voucher_words)
                if name == "variables only":
                    self.assertEqual(file_content.bookmarks["AMT_1"],
                                     words("--unit1", "Rs.", "--unit2", "Ps.", "--case",
                                           "UPPER", "250"))

    # --- An .odt voucher of LibreOffice's own ---

    def test_odt_voucher_is_filled_then_filled_again_from_its_bookmarks_and_variables(self):
        expected = words("--unit1", "Rs", "--unit2", "Paise", "--case", "PROPER", "1234.50")
        source = self.odt_voucher()
        before = digest(source)

        # The first run replaces the block and fills the partners; a started office.
        first = self.folder / "first.odt"
        self.run_ok("run", str(source), "--select-bookmark", "AMT", "--out", str(first),
                    pipe=False)
        self.assertEqual(digest(source), before, "the input changed")
        content = docs_reader.read(first)
        self.assertIn(f"The sum of {expected} is paid in full.", content.paragraphs)
        self.assertEqual(content.bookmarks["AMT_1"], expected)
        self.assertEqual(content.bookmarks["AMT_2"], expected)
        self.assertEqual(content.bookmarks["AMTX"], "AMTX-0427")
        self.assertEqual(content.variables, {"UNIT1": "Rs", "UNIT2": "Paise", "KCASE": "PROPER"})

        # The partners are blanked; the second run has no block, only the bookmarks and the
        # variables kept in the file, and fills the partners from them.
        blanked = self.folder / "blanked.odt"
        with zipfile.ZipFile(first) as package:
            entries = [(info, package.read(info)) for info in package.infolist()]
        with zipfile.ZipFile(blanked, "w") as package:
            for info, data in entries:
                if info.filename == "content.xml":
                    # The words as the office wrote them, a run of blanks as <text:s/>.
                    pattern = r"(?: |<text:s(?: [^>]*)?/>)+".join(
                        re.escape(word) for word in expected.split())
                    data = re.sub(pattern, "(to be written)", data.decode()).encode()
                package.writestr(info, data, compress_type=(
                    zipfile.ZIP_STORED if info.filename == "mimetype" else zipfile.ZIP_DEFLATED))
        self.assertEqual(docs_reader.read(blanked).bookmarks["AMT_1"], "(to be written)")
        second = self.folder / "second.odt"
        self.run_ok("run", str(blanked), "--select-bookmark", "AMT", "--out", str(second))
        again = docs_reader.read(second)
        self.assertEqual(again.bookmarks["AMT_1"], expected)
        self.assertEqual(again.bookmarks["AMT_2"], expected)
        self.assertEqual(again.variables, content.variables)

    def test_odt_voucher_printed_to_pdf_holds_the_words(self):
        source = self.odt_voucher()
        pdf = self.folder / "voucher.pdf"
        self.run_ok("run", str(source), "--select-bookmark", "AMT", "--out", str(pdf))
        self.assertEqual(pdf.read_bytes()[:5], b"%PDF-")
        text = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], check=True,
                              capture_output=True, text=True).stdout
        flat = " ".join(text.split())
        self.assertIn("The sum of Rs One Thousand Two Hundred Thirty Four And Paise Fifty Only "
                      "is paid in full.", flat)

    def test_odt_in_place_and_in_other_formats(self):
        source = self.odt_voucher()
        expected = words("--unit1", "Rs", "--unit2", "Paise", "--case", "PROPER", "1234.50")
        self.run_ok("run", str(source), "--select-bookmark", "AMT", "--out",
                    str(self.folder / "as.docx"))
        self.assertEqual(docs_reader.read(self.folder / "as.docx").bookmarks["AMT_1"], expected)
        for extension in (".doc", ".dot", ".rtf", ".fodt", ".ott"):
            with self.subTest(extension):
                target = self.folder / f"as{extension}"
                outcome = self.run_ok("run", str(source), "--select-bookmark", "AMT", "--out",
                                      str(target))
                # Opened again, the saved document still has its bookmarks and words; the
                # Word 97 format loses the variables, and the run said so.
                # (A run over the decoy bookmark AMTX, whose name has no partners, saves it,
                # with its note that no place is marked, and exit status 3.)
                back = self.folder / f"back{extension}.odt"
                decoy = self.orvel("run", str(target), "--select-bookmark", "AMTX", "--out",
                                   str(back))
                self.assertEqual(decoy.returncode, 3, decoy.stderr)
                content = docs_reader.read(back)
                self.assertEqual(content.bookmarks["AMT_1"], expected)
                if extension in (".doc", ".dot"):
                    self.assertIn(f"a {extension} file keeps no document variables",
                                  outcome.stderr)
                else:
                    self.assertEqual(content.variables,
                                     {"UNIT1": "Rs", "UNIT2": "Paise", "KCASE": "PROPER"})
        self.run_ok("run", str(source), "--select-bookmark", "AMT", "--in-place")
        self.assertEqual(docs_reader.read(source).bookmarks["AMT_2"], expected)

    def test_clear_removes_the_variables_of_an_odt(self):
        filled = self.folder / "filled.odt"
        self.run_ok("run", str(self.odt_voucher()), "--select-bookmark", "AMT", "--out",
                    str(filled))
        self.assertEqual(len(docs_reader.read(filled).variables), 3)
        self.run_ok("clear", str(filled))
        self.assertEqual(docs_reader.read(filled).variables, {})
        self.assertIn("AMT_1", docs_reader.read(filled).bookmarks)

    # --- An office that goes away under a run ---

    def test_an_office_gone_in_the_middle_of_a_run_is_one_line_and_a_failure(self):
        # The office on the pipe is killed while the run waits at the terminal for the answer
        # to the decimals query; answered, the run goes on into a lost connection. It must
        # say so in one line and exit with a failure, not die by a signal, and write nothing.
        source = self.folder / "three decimals.docx"
        write_docx(source, para(run("Amount "), mark(1, "AMT"), run("1234.567"), end(1)) +
                   para(run("In words: "), mark(2, "AMT_1"), run("-"), end(2)))
        target = self.folder / "filled.odt"
        office = Office(self.folder, "dying")
        terminal, user = os.openpty()
        process = subprocess.Popen(
            [ORVEL, "run", str(source), "--office", "--select-bookmark", "AMT", "--out",
             str(target), "--office-pipe", office.pipe],
            stdin=user, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env)
        os.close(user)
        try:
            asked = b""
            while not asked.endswith(b"[ok/cancel] "):
                chunk = os.read(process.stderr.fileno(), 4096)
                if not chunk:
                    break
                asked += chunk
            self.assertTrue(asked.endswith(b"[ok/cancel] "), asked)
            office.kill()
            os.write(terminal, b"ok\n")
            _, rest = process.communicate(timeout=120)
        finally:
            os.close(terminal)
            if process.poll() is None:
                process.kill()
                process.wait()
        told = rest.decode()
        self.assertGreater(process.returncode, 0, f"ended by a signal? {told!r}")
        lines = told.strip().splitlines()
        self.assertEqual(len(lines), 1, told)
        self.assertIn("the connection to the office was lost", lines[0])
        self.assertEqual([p.name for p in self.folder.iterdir() if target.name in p.name], [])

    # --- How each run ends: its exit status, its line, the document it saved ---

    def test_every_ending_has_its_status_its_line_and_the_document_the_run_wrote(self):
        """Each way a run ends, through the .json and .docx file hosts and the office: the
        status, the one line of orvel's own on standard error, and the saved document as the
        run wrote it; with --strict the same status and line, and nothing saved."""
        words_1234 = " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND  Paise  FIFTY  ONLY"
        negative = ("The amount is negative: only amounts of zero or more can be written in "
                    "words")
        # Each case: the document as pieces of text, a piece in a bookmark as (name, text);
        # the selection; the answer to a query; the status; the line after "orvel run: FILE: ";
        # the text the run saves.
        cases = {
            "the words written": (
                ["Pay !@# only. Amount: ", ("AMT", "1234.50")], ["--select-bookmark", "AMT"],
                "ok", 0, None, f"Pay {words_1234} only. Amount: 1234.50"),
            "the error report": (
                ["Pay !@# only. Amount: -5"], ["--select-text", "-5"], "ok", 3,
                "the run failed and wrote its error report into the document: " + negative,
                "Pay !@# only. Amount: -5..ERROR...BEGIN..." + negative),
            "no place marked": (
                ["Pay only. Amount: 1234.50"], ["--select-text", "1234.50"], "ok", 3,
                'the document has no marker "!@#" and the selection no bookmark with partners, '
                'so the run wrote "NO PROPER BOOK MARKS  OR !@#" after the selection',
                "Pay only. Amount: 1234.50  NO PROPER BOOK MARKS  OR !@# "),
            "the gate's refusal": (
                ["Pay !@# only. Amount: 1234.50"], ["--select-text", "1234.50"], "ok", 3,
                "the OS gate refused this system (orvel profile shows the profile it read), so "
                "nothing was written into the document",
                "Pay !@# only. Amount: 1234.50"),
            "a partner left alone": (
                ["Amount ", ("AMT", "250"), " paid"], ["--select-bookmark", "AMT"], "ok", 3,
                "a partner bookmark was left as it was (the message above says which)",
                "Amount 250 paid"),
            "Cancel": (
                ["Pay !@# only. Amount: 12.345"], ["--select-text", "12.345"], "cancel", 3,
                "the decimals query was answered Cancel, so the words of the amount were left "
                "out", "Pay  RS.    ONLY only. Amount: 12.345"),
            "no figures": (
                ["Pay !@# only. Amount: Rs. 500"], ["--select-text", "Rs. 500"], "ok", 3,
                "the selected text «Rs. 500» has no figures in front and reads as 0",
                "Pay  RS.    ONLY only. Amount: Rs. 500"),
            "digits of another script": (
                ["Pay !@# only. Amount: १५००.२५"], ["--select-text", "१५००.२५"], "ok", 3,
                "«१५००.२५» holds digits that are not 0–9 and reads as 0",
                "Pay  RS.    ONLY only. Amount: १५००.२५"),
        }
        refused_env = dict(self.env, ORVEL_REGISTRY=str(self.folder / "refused.reg"))
        subprocess.run([ORVEL, "profile", "set", "8"], check=True, env=refused_env)
        hosts = {"json": (".json", []), "docx": (".docx", []),
                 "office": (".docx", ["--office", "--office-pipe", self.office.pipe])}
        for name, (pieces, select, answer, status, line, saved_text) in cases.items():
            for host, (extension, host_args) in hosts.items():
                for strict in (False, True):
                    with self.subTest(name, host=host, strict=strict):
                        stem = f"{name} {host}{' strict' if strict else ''}"
                        source = self.folder / f"{stem}{extension}"
                        self.write_pieces(source, pieces)
                        before = digest(source)
                        out = self.folder / f"{stem} out{extension}"
                        args = ["run", str(source), *select, "--answer", answer, "--out",
                                str(out), *host_args] + (["--strict"] if strict else [])
                        env = refused_env if name == "the gate's refusal" else self.env
                        outcome = subprocess.run([ORVEL, *args], capture_output=True,
                                                 text=True, env=env, timeout=120)
                        self.assertEqual(outcome.returncode, status, outcome.stderr)
                        self.assertEqual(digest(source), before, "the input changed")
                        # Message boxes show as "[caption] prompt"; orvel's own line is the
                        # one other line, and the last.
                        own = [text for text in outcome.stderr.splitlines()
                               if not text.startswith("[")]
                        if line is None:
                            self.assertEqual(own, [])
                        elif strict:
                            self.assertEqual(
                                own, [f"orvel run: {source}: {line} (--strict: nothing was "
                                      "saved)"])
                        else:
                            self.assertEqual(own, [f"orvel run: {out}: {line}"])
                        if strict and status != 0:
                            self.assertFalse(out.exists(), "--strict saved the document")
                            continue
                        self.assertEqual(self.saved_text(out), saved_text)

    def write_pieces(self, path, pieces):
        """A document of one paragraph from pieces of text, a (name, text) piece a bookmark;
        as .json or as .docx."""
        if path.suffix == ".json":
            text, bookmarks = "", []
            for piece in pieces:
                if isinstance(piece, tuple):
                    bookmarks.append({"name": piece[0], "start": len(text),
                                      "end": len(text) + len(piece[1])})
                    text += piece[1]
                else:
                    text += piece
            # A partner over the figures themselves: the run leaves it alone.
            if any(b["name"] == "AMT" for b in bookmarks) and "Amount 250" in text:
                bookmarks.append(dict(bookmarks[0], name="AMT_1"))
            path.write_text(json.dumps({"text": text, "bookmarks": bookmarks}, ensure_ascii=False),
                            encoding="utf-8")
            return
        content = []
        for number, piece in enumerate(pieces):
            if isinstance(piece, tuple):
                partner = "Amount 250" in "".join(p if isinstance(p, str) else p[1]
                                                  for p in pieces)
                content.append(mark(number, piece[0]))
                if partner:
                    content.append(mark(100 + number, piece[0] + "_1"))
                content.append(run(piece[1]))
                content.append(end(number))
                if partner:
                    content.append(end(100 + number))
            else:
                content.append(run(piece))
        write_docx(path, para(*content))

    @staticmethod
    def saved_text(path):
        if path.suffix == ".json":
            return json.loads(path.read_text(encoding="utf-8"))["text"]
        paragraphs = docs_reader.read(path).paragraphs
        return "\r".join(p for p in paragraphs if p)

    # --- Refusals: one line, a non-zero exit, nothing written ---

    def test_refusals_name_the_cause_and_write_nothing(self):
        source = self.odt_voucher()
        broken = self.folder / "broken.odt"
        broken.write_bytes(b"not a document at all")
        missing_env = dict(self.env, ORVEL_SOFFICE=str(self.folder / "no-soffice"))
        # An office folder whose soffice gives up at once: the real folder's files, linked.
        failing = self.folder / "failing" / "program"
        failing.mkdir(parents=True)
        real = pathlib.Path(soffice()).resolve().parent
        for entry in real.iterdir():
            if entry.name != "soffice":
                (failing / entry.name).symlink_to(entry)
        (failing / "soffice").write_text("#!/bin/sh\nexit 3\n")
        (failing / "soffice").chmod(0o755)
        failing_env = dict(self.env, ORVEL_SOFFICE=str(failing / "soffice"))
        # A pipe whose listener hangs up on every connection at once, as an office does that
        # goes away under the run: orvel's first writes meet a closed connection.
        hanging_up = f"orvel_hangs_up_{os.getpid()}"
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(f"/tmp/OSL_PIPE_{os.getuid()}_{hanging_up}")
        listener.listen()
        self.addCleanup(os.unlink, f"/tmp/OSL_PIPE_{os.getuid()}_{hanging_up}")
        self.addCleanup(listener.close)

        def hang_up():
            while True:
                try:
                    connection, _ = listener.accept()
                except OSError:
                    return
                connection.close()
        threading.Thread(target=hang_up, daemon=True).start()
        cases = [
            ("no office", ["run", str(source), "--out", "x.odt"], False, missing_env,
             "LibreOffice cannot be used: ORVEL_SOFFICE names"),
            ("an office that does not start", ["run", str(source), "--out", "x.odt"], False,
             failing_env, "soffice ended while starting (exit status 3)"),
            ("no office on the pipe", ["run", str(source), "--out", "x.odt", "--office-pipe",
                                       "orvel_nobody_listens"], False, None,
             "no office listens on the pipe orvel_nobody_listens"),
            ("an office that hangs up", ["run", str(source), "--out", "x.odt", "--office-pipe",
                                         hanging_up], False, None,
             f"the office on the pipe {hanging_up} closed the connection"),
            ("a file the office cannot open", ["run", str(broken), "--out", "x.odt"], True, None,
             "broken.odt"),
            ("a format the office cannot write", ["run", str(source), "--out", "x.txt"], True,
             None, "x.txt: the office saves"),
        ]
        for story, args, pipe, env, message in cases:
            with self.subTest(story):
                before = sorted(p.name for p in self.folder.iterdir())
                args = [a if a not in ("x.odt", "x.txt") else str(self.folder / a) for a in args]
                outcome = self.orvel(*args, pipe=pipe, env=env)
                # A failure of orvel's own, never an end by a signal (a negative code).
                self.assertGreater(outcome.returncode, 0, outcome.stderr)
                lines = outcome.stderr.strip().splitlines()
                self.assertEqual(len(lines), 1, outcome.stderr)
                self.assertIn(message, lines[0])
                self.assertEqual(sorted(p.name for p in self.folder.iterdir()), before)

    def test_the_office_refuses_what_the_file_host_refuses_or_reads_otherwise(self):
        amount = para(run("Amount "), mark(0, "AMT"), run("1000.50"), end(0))
        # A line break inside the parameter block would go into UNIT1, which a .docx cannot
        # hold: the file host refuses to save it, and the office refuses alike, in any format.
        broken_block = self.folder / "line_break.docx"
        write_docx(broken_block, para(run("In words !@#Rs"), "<w:r><w:br/></w:r>",
                                      run(",Paise,PROPER,!@# only.")) + amount)
        # Text without xml:space="preserve": the file host keeps its last blank, the office's
        # import drops it, and every position behind it would be one off.
        unpreserved = self.folder / "unpreserved.docx"
        write_docx(unpreserved, para('<w:r><w:t>In words </w:t></w:r>',
                                     run("!@#Rs,Paise,PROPER,!@# only.")) + amount)
        cases = [
            ("a variable a .docx cannot hold, through the file host",
             [str(broken_block), "--out", "x.docx"], False, 1,
             'the document variable "UNIT1" holds U+000B, which a .docx document cannot hold'),
            ("the same through the office, saved as .odt",
             [str(broken_block), "--office", "--out", "x.odt"], True, 1,
             'the document variable "UNIT1" holds U+000B, which a .docx document cannot hold'),
            ("a .docx the office reads otherwise than its package",
             [str(unpreserved), "--office", "--out", "x.docx"], True, 2,
             "otherwise than the .docx file holds it: its text"),
        ]
        for story, args, pipe, status, message in cases:
            with self.subTest(story):
                before = sorted(p.name for p in self.folder.iterdir())
                args = [a if a not in ("x.odt", "x.docx") else str(self.folder / a) for a in args]
                outcome = self.orvel("run", *args, "--select-bookmark", "AMT", pipe=pipe)
                self.assertEqual(outcome.returncode, status, outcome.stderr)
                lines = outcome.stderr.strip().splitlines()
                self.assertEqual(len(lines), 1, outcome.stderr)
                self.assertIn(message, lines[0])
                self.assertEqual(sorted(p.name for p in self.folder.iterdir()), before)
        # Without the break and with the blank kept, both fill the voucher.
        write_docx(unpreserved, para(run("In words "), run("!@#Rs,Paise,PROPER,!@# only."))
                   + amount)
        self.run_ok("run", str(unpreserved), "--office", "--out", str(self.folder / "ok.docx"),
                    "--select-bookmark", "AMT")


if __name__ == "__main__":
    ORVEL, VOUCHER = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    unittest.main(argv=[sys.argv[0], "-v"])
