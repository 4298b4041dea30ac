#!/usr/bin/env python3
"""Every example of the README, run as a reader runs it: readme_test.py README BIN EXAMPLES.

A block fenced ```console holds commands, each a line `$ command` (continued by lines that
start with `> `), each followed by what it shows: its standard output, then its standard
error, line for line. The blocks run in the order of the README, one shell for all of them,
which starts where the README's reader starts, at the top of a repository after
scripts/demo: a fresh folder holding a copy of EXAMPLES as `examples/` and the build's
programs (BIN) as `build/default/bin/`. What a block leaves running in the background
(`... &`) is ended when the block ends.

Any other block that shows a `$ ` line is an example a reader cannot check against the
README; the paragraph just before it must say why it is not run, in the words
"Not run by the README's test: REASON".
"""

import os
import pathlib
import re
import secrets
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

README, BIN, EXAMPLES = sys.argv[1:4]
del sys.argv[1:4]

# How long one command may take; the office examples start LibreOffice.
COMMAND_SECONDS = 240
NOT_RUN = "Not run by the README's test:"


def blocks(text):
    """Every fenced block, indented in a list or not: (line number of its fence, info string,
    its lines without the fence's indent, the paragraph above it)."""
    found = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        fence = re.match(r"^( *)```(.*)$", lines[i])
        if not fence:
            i += 1
            continue
        indent = fence[1]
        start = i
        i += 1
        body = []
        while i < len(lines) and lines[i] != indent + "```":
            line = lines[i]
            body.append(line[len(indent):] if line.startswith(indent) else line.lstrip(" "))
            i += 1
        if i == len(lines):
            raise AssertionError(f"README line {start + 1}: the block is never closed")
        above = []
        j = start - 1
        while j >= 0 and not lines[j].strip():
            j -= 1
        while j >= 0 and lines[j].strip():
            above.insert(0, lines[j])
            j -= 1
        found.append((start + 1, fence[2].strip(), body, " ".join(above)))
        i += 1
    return found


def steps(body):
    """The commands of a console block: (command, the lines it shows)."""
    result = []
    for line in body:
        if line.startswith("$ "):
            result.append([line[2:], []])
        elif line.startswith("> ") and result and not result[-1][1]:
            result[-1][0] += "\n" + line[2:]
        elif result:
            result[-1][1].append(line)
        else:
            raise AssertionError(f"a console block starts with «{line}», not with a command")
    return [(command, shown) for command, shown in result]


class Shell:
    """One bash for the whole README, in a session of its own, reading one command at a time
    from a pipe of its own (its standard input stays free for the commands: /dev/null)."""

    def __init__(self, folder, environment):
        self.token = secrets.token_hex(8)
        self.stuck = None
        commands_read, self.commands = os.pipe()
        loop = (
            '__orvel_status=0; '
            f'while IFS= read -r -d "" __orvel_command <&{commands_read}; do '
            '(exit "$__orvel_status"); eval "$__orvel_command"; __orvel_status=$?; '
            f'printf "\\n{self.token} %d\\n" "$__orvel_status"; '
            f'printf "\\n{self.token}\\n" >&2; done'
        )
        self.process = subprocess.Popen(
            ["bash", "-c", loop], cwd=folder, env=environment, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, pass_fds=(commands_read,),
            start_new_session=True)
        os.close(commands_read)

    def run(self, command):
        """Runs a command; returns its standard output, standard error and status. A command
        that does not end in time ends the shell and everything it started, and every later
        command fails at once."""
        if self.stuck is not None:
            raise AssertionError(f"not run: the shell was ended after «{self.stuck}» hung")
        os.write(self.commands, command.encode() + b"\0")
        out, err = bytearray(), bytearray()
        out_end = re.compile(rb"\n" + self.token.encode() + rb" (\d+)\n")
        err_end = re.compile(rb"\n" + self.token.encode() + rb"\n")
        deadline = time.monotonic() + COMMAND_SECONDS
        status = None
        while status is None or not err_end.search(err):
            left = deadline - time.monotonic()
            if left <= 0:
                self.stuck = command
                os.killpg(self.process.pid, signal.SIGKILL)
                raise AssertionError(f"«{command}» did not end in {COMMAND_SECONDS} s")
            ready, _, _ = select.select([self.process.stdout, self.process.stderr], [], [], left)
            for stream in ready:
                chunk = os.read(stream.fileno(), 65536)
                if not chunk:
                    raise AssertionError(f"the shell ended during «{command}»")
                (out if stream is self.process.stdout else err).extend(chunk)
            if status is None and out_end.search(out):
                status = int(out_end.search(out)[1])
        out = out[:out_end.search(out).start()]
        err = err[:err_end.search(err).start()]
        return out.decode(), err.decode(), status

    def end_background(self):
        """Ends what the block left running in the background: every process of the session
        but the shell itself."""
        session = os.getsid(self.process.pid)
        for attempt in range(50):
            others = [pid for pid in self.processes_of(session) if pid != self.process.pid]
            if not others:
                return
            for pid in others:
                try:
                    os.kill(pid, signal.SIGTERM if attempt < 30 else signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.2)
        raise AssertionError("a background command of the block would not end")

    @staticmethod
    def processes_of(session):
        found = []
        for entry in pathlib.Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[3]) == session and fields[0] != "Z":
                found.append(int(entry.name))
        return found

    def close(self):
        if self.stuck is None:
            self.end_background()
        else:
            for pid in self.processes_of(os.getsid(self.process.pid)):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        os.close(self.commands)
        self.process.wait(timeout=30)
        self.process.stdout.close()
        self.process.stderr.close()


def lines_of(text):
    return text.split("\n")[:-1] if text.endswith("\n") else text.split("\n") if text else []


class Readme(unittest.TestCase):
    def test_every_command_block_shows_what_its_commands_show(self):
        text = pathlib.Path(README).read_text(encoding="utf-8")
        found = blocks(text)
        run = [b for b in found if b[1] == "console"]
        self.assertGreater(len(run), 5)
        with tempfile.TemporaryDirectory() as folder:
            top = pathlib.Path(folder) / "repository"
            shutil.copytree(EXAMPLES, top / "examples")
            (top / "build" / "default").mkdir(parents=True)
            (top / "build" / "default" / "bin").symlink_to(pathlib.Path(BIN).resolve())
            environment = {**os.environ, "LC_ALL": "C.UTF-8", "COLUMNS": "80"}
            environment.pop("ORVEL_OFFICE_PIPE", None)
            shell = Shell(top, environment)
            try:
                for line, _, body, _ in run:
                    for command, shown in steps(body):
                        with self.subTest(line=line, command=command):
                            out, err, _ = shell.run(command)
                            self.assertEqual(lines_of(out) + lines_of(err), shown,
                                             f"README line {line}: «{command}»\n"
                                             f"standard output:\n{out}standard error:\n{err}")
                    shell.end_background()
            finally:
                shell.close()

    def test_an_example_that_is_not_run_says_why(self):
        text = pathlib.Path(README).read_text(encoding="utf-8")
        for line, info, body, above in blocks(text):
            if info == "console" or not any(b.startswith("$ ") for b in body):
                continue
            with self.subTest(line=line):
                self.assertIn(NOT_RUN, above,
                              f"README line {line}: a block of commands that the test does not "
                              f"run (not ```console) and no «{NOT_RUN} …» just above it")
                reason = above.split(NOT_RUN, 1)[1].strip(" .")
                self.assertGreater(len(reason), 10, f"README line {line}: no reason given")


if __name__ == "__main__":
    unittest.main()
