#!/usr/bin/env python3
"""Tests of scripts/lsan-tracer-crash.py: which failed tests of an ASan run
the test command runs once more.

CTest runs it with SV_CTEST naming its own ctest, which checks that the
expression given for a name selects that test alone.
"""

from __future__ import annotations

import contextlib
import importlib.machinery
import io
import os
import re
import subprocess
import sys
import tempfile
import types
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "lsan-tracer-crash.py"
_loader = importlib.machinery.SourceFileLoader("lsan_tracer_crash", str(SCRIPT))
crash = types.ModuleType(_loader.name)
sys.modules[_loader.name] = crash
_loader.exec_module(crash)

# --- Output excerpts as the ASan run prints them.

PASSING = """\
[==========] Running 2 tests from 1 test suite.
[ RUN      ] GLRendererTest.ClipAndTranslationApplyToDrawing
[       OK ] GLRendererTest.ClipAndTranslationApplyToDrawing (181 ms)
[  PASSED  ] 2 tests.
"""

TRACER_CRASH = """\
Tracer caught signal 11: addr=0xb58 pc=0x562a0338f04a sp=0x7f50fe5ffd40
==15543==LeakSanitizer has encountered a fatal error.
==15543==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1
==15543==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)
"""

# The test program's own exit: every test passed, then the tracer crashed.
OWN_CRASH = PASSING + TRACER_CRASH

# A tool the test started crashed so, and the test printed its error output.
TOOL_CRASH = """\
[ RUN      ] SkinRenderGLTest.PartsAndLooksAtTheirOwnSizeLookTheSameThroughBothRenderers
tests/framework/render/gl/SkinRenderGLTest.cpp:62: Failure
Expected equality of these values:
  run.status
    Which is: 1
  0
""" + TRACER_CRASH + """\
[  FAILED  ] SkinRenderGLTest.PartsAndLooksAtTheirOwnSizeLookTheSameThroughBothRenderers (3902 ms)
[  FAILED  ] 1 test, listed below:
"""

LEAK = """\

=================================================================
==20117==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 64 byte(s) in 1 object(s) allocated from:
    #0 0x55d0c1 in operator new(unsigned long)
    #1 0x55d0c2 in SV::LGLRenderer::Create(...) src/framework/render/GLRenderer.cpp:240:12

SUMMARY: AddressSanitizer: 64 byte(s) leaked in 1 allocation(s).
"""

ASSERTION = """\
[ RUN      ] GlobalPageTest.ChannelIsSent
tests/editor/panels/GlobalPageTest.cpp:88: Failure
Expected equality of these values:
  sent.size()
    Which is: 3
  4
[  FAILED  ] GlobalPageTest.ChannelIsSent (12 ms)
"""

USE_AFTER_FREE = """\
[ RUN      ] ListTest.RemoveWhileIterating
=================================================================
==3321==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010 at pc 0x55 bp 0x7ff sp 0x7fe
READ of size 4 at 0x602000000010 thread T0
    #0 0x55 in SV::LList::Next() src/framework/containers/List.cpp:40:12
SUMMARY: AddressSanitizer: heap-use-after-free src/framework/containers/List.cpp:40:12 in SV::LList::Next()
"""

OVERFLOW = """\
src/device/Tempo.cpp:31:20: runtime error: signed integer overflow: 2147483647 + 1 cannot be represented in type 'int'
    #0 0x56 in SV::Tempo::Step() src/device/Tempo.cpp:31:20
"""

SEGV = """\
AddressSanitizer:DEADLYSIGNAL
=================================================================
==4410==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000 (pc 0x7f rsp 0x7f T0)
"""


def record(number: int, name: str, output: str, passed: bool = False, total: int = 269) -> str:
    """One test's record in LastTest.log, as CTest writes it."""
    return (f"{number}/{total} Testing: {name}\n"
            f"{number}/{total} Test: {name}\n"
            f"Command: \"/work/build/asan/{name.split('/')[0]}\"\n"
            f"Directory: /work/build/asan\n"
            f"\"{name}\" start time: Dec 17 23:22 UTC\n"
            "Output:\n"
            "----------------------------------------------------------\n"
            f"{output}"
            "<end of output>\n"
            "Test time =   3.84 sec\n"
            "----------------------------------------------------------\n"
            f"Test {'Passed' if passed else 'Failed'}.\n"
            f"\"{name}\" end time: Dec 17 23:22 UTC\n"
            f"\"{name}\" time elapsed: 00:00:03\n"
            "----------------------------------------------------------\n\n")


def last_test_log(*records: str) -> str:
    return ("Start testing: Dec 17 23:22 UTC\n"
            "----------------------------------------------------------\n"
            + "".join(records) + "End testing: Dec 17 23:31 UTC\n")


def ctest_listing(statuses: dict[str, str]) -> str:
    """The end of CTest's own output after a run with failures."""
    lines = ["", "99% tests passed, 1 tests failed out of 269", "", "Total Test time (real) = 290.04 sec", "",
             "The following tests FAILED:"]
    lines += [f"\t{195 + i:3d} - {name} ({status})" for i, (name, status) in enumerate(statuses.items())]
    lines += ["Errors while running CTest", ""]
    return "\n".join(lines)


class OneFailedTestTest(unittest.TestCase):
    """A run in which one test failed, with this output."""

    NAME = "test_render_gl/shard0"

    def verdict(self, output: str):
        log = last_test_log(record(196, "test_render_gl/shard1", PASSING, passed=True),
                            record(195, self.NAME, output))
        verdicts = crash.judge_run(f"195:{self.NAME}\n", log)
        self.assertEqual([v.name for v in verdicts], [self.NAME])
        return verdicts[0]

    def test_only_the_tracer_crash_without_a_report_runs_again(self):
        cases = [
            ("the tracer crashed in the test program", OWN_CRASH, True),
            ("the tracer crashed in a tool the test started", TOOL_CRASH, True),
            ("the tracer crashed, and leaks were found before", LEAK + TRACER_CRASH, False),
            ("leaks were found, then the tracer crashed in a tool", TOOL_CRASH + LEAK, False),
            ("an assertion failed", ASSERTION, False),
            ("an assertion failed and a tool's tracer crashed", ASSERTION + TOOL_CRASH, True),
            ("a use after free", USE_AFTER_FREE, False),
            ("a use after free in a tool whose tracer crashed", TOOL_CRASH.replace(TRACER_CRASH, USE_AFTER_FREE +
                                                                                   TRACER_CRASH), False),
            ("an integer overflow, then the tracer crashed", OVERFLOW + TRACER_CRASH, False),
            ("a segmentation fault caught by ASan", SEGV + TRACER_CRASH, False),
            ("the tracer's signal without LeakSanitizer's fatal error", PASSING + TRACER_CRASH.split("\n")[0] + "\n",
             False),
            ("LeakSanitizer's fatal error without the tracer's signal", PASSING + TRACER_CRASH.split("\n", 1)[1],
             False),
            ("a failure with no output", "", False),
            ("the output was cut by CTest", OWN_CRASH + "...\nThe rest of the test output was removed since it "
                                            "exceeds the threshold of 307200 bytes.\n", False),
        ]
        for what, output, rerun in cases:
            with self.subTest(what):
                verdict = self.verdict(output)
                self.assertEqual(verdict.rerun, rerun, verdict.reason)

    def test_the_reason_names_what_was_found(self):
        self.assertIn("signal 11", self.verdict(OWN_CRASH).reason)
        self.assertIn("ERROR: LeakSanitizer: detected memory leaks", self.verdict(LEAK + TRACER_CRASH).reason)
        self.assertIn("ERROR: AddressSanitizer: heap-use-after-free", self.verdict(USE_AFTER_FREE).reason)
        self.assertIn("runtime error: signed integer overflow", self.verdict(OVERFLOW).reason)


class RecordsTest(unittest.TestCase):
    """Each failed test is judged on its own record of LastTest.log."""

    def test_a_failed_test_whose_record_is_missing_or_incomplete_fails(self):
        whole = record(12, "test_skin/shard1", OWN_CRASH)
        cases = [
            ("no record", last_test_log(record(11, "test_skin/shard0", OWN_CRASH))),
            ("an empty log", ""),
            ("a record cut before the end of its output", whole[:whole.index("<end of output>")]),
            ("a record cut before CTest's verdict", whole[:whole.index("Test Failed.")]),
        ]
        for what, log in cases:
            with self.subTest(what):
                [verdict] = crash.judge_run("12:test_skin/shard1\n", log)
                self.assertFalse(verdict.rerun, verdict.reason)

    def test_another_tests_output_does_not_count(self):
        # The tracer crashed in the test before and leaks showed in the test
        # after the failed one; neither belongs to it.
        log = last_test_log(record(3, "before", OWN_CRASH, passed=True), record(4, "failed", ASSERTION),
                            record(5, "after", LEAK, passed=True))
        [verdict] = crash.judge_run("4:failed\n", log)
        self.assertFalse(verdict.rerun, verdict.reason)
        log = last_test_log(record(3, "before", LEAK, passed=True), record(4, "failed", OWN_CRASH),
                            record(5, "after", USE_AFTER_FREE, passed=True))
        [verdict] = crash.judge_run("4:failed\n", log)
        self.assertTrue(verdict.rerun, verdict.reason)

    def test_every_failed_test_gets_its_own_verdict_in_the_listed_order(self):
        log = last_test_log(record(7, "test_controls/shard2", ASSERTION), record(2, "Layering", PASSING, passed=True),
                            record(195, "test_render_gl/shard0", TOOL_CRASH))
        verdicts = crash.judge_run("7:test_controls/shard2\n195:test_render_gl/shard0\n", log)
        self.assertEqual([(v.name, v.rerun) for v in verdicts],
                         [("test_controls/shard2", False), ("test_render_gl/shard0", True)])

    def test_ctests_status_must_be_a_plain_failure(self):
        log = last_test_log(record(195, "test_render_gl/shard0", TOOL_CRASH))
        for status, rerun in [("Failed", True), ("Timeout", False), ("SEGFAULT", False),
                              ("Subprocess aborted", False)]:
            with self.subTest(status):
                [verdict] = crash.judge_run("195:test_render_gl/shard0\n", log,
                                            ctest_listing({"test_render_gl/shard0": status}))
                self.assertEqual(verdict.rerun, rerun, verdict.reason)

    def test_a_test_that_only_one_list_names_fails(self):
        log = last_test_log(record(195, "test_render_gl/shard0", TOOL_CRASH), record(12, "test_skin/shard1", OWN_CRASH))
        # CTest's own list does not name the file's test (nor the file
        # CTest's): both fail, whatever their output.
        verdicts = crash.judge_run("195:test_render_gl/shard0\n", log, ctest_listing({"test_skin/shard1": "Failed"}))
        self.assertEqual([(v.name, v.rerun) for v in verdicts],
                         [("test_render_gl/shard0", False), ("test_skin/shard1", False)])


NAMES = ["test_render_gl/shard0", "test_render_gl/shard01", "Layering.sibling", "LayeringXsibling",
         "a+b", "aab", "f(x)", "fx", "[x]", "x", "a|b", "a", "b", "cost$", "cost", "^up", "up", "a*", "a\\b", "a{2}"]


class RegexTest(unittest.TestCase):

    def test_the_expression_selects_its_test_alone(self):
        ctest = os.environ.get("SV_CTEST")
        if not ctest:
            self.skipTest("SV_CTEST does not name ctest")
        with tempfile.TemporaryDirectory() as folder:
            Path(folder, "CTestTestfile.cmake").write_text(
                "".join(f"add_test([=[{name}]=] \"true\")\n" for name in NAMES))
            for name in NAMES:
                with self.subTest(name):
                    listed = subprocess.run([ctest, "--test-dir", folder, "-N", "-R", crash.ctest_regex(name)],
                                            capture_output=True, text=True, check=True).stdout
                    selected = [m.group(1) for m in re.finditer(r"^\s*Test\s+#\d+: (.*)$", listed, re.MULTILINE)]
                    self.assertEqual(selected, [name], listed)


class CommandTest(unittest.TestCase):
    """The script as the test command runs it, on a build folder."""

    def run_script(self, failed: str | None, log: str | None, ctest_output: str | None = None):
        with tempfile.TemporaryDirectory() as folder:
            temporary = Path(folder, "Testing", "Temporary")
            temporary.mkdir(parents=True)
            if failed is not None:
                (temporary / "LastTestsFailed.log").write_text(failed)
            if log is not None:
                (temporary / "LastTest.log").write_text(log)
            argv = ["lsan-tracer-crash.py", folder]
            if ctest_output is not None:
                Path(folder, "ctest.out").write_text(ctest_output)
                argv.append(str(Path(folder, "ctest.out")))
            out, err = io.StringIO(), io.StringIO()
            with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
                status = crash.main(argv)
            return status, out.getvalue().splitlines()

    def test_exit_status_and_lines(self):
        crashed = record(195, "test_render_gl/shard0", TOOL_CRASH)
        failed = record(7, "test_controls/shard2", ASSERTION)
        status, lines = self.run_script("195:test_render_gl/shard0\n", last_test_log(crashed),
                                        ctest_listing({"test_render_gl/shard0": "Failed"}))
        self.assertEqual(status, 0)
        self.assertEqual(len(lines), 1)
        fields = lines[0].split("\t")
        self.assertEqual(fields[:3], ["rerun", "test_render_gl/shard0", "^test_render_gl/shard0$"])
        self.assertIn("tracer crashed", fields[3])

        status, lines = self.run_script("7:test_controls/shard2\n195:test_render_gl/shard0\n",
                                        last_test_log(failed, crashed))
        self.assertEqual(status, 1)
        self.assertEqual([line.split("\t")[:2] for line in lines],
                         [["fail", "test_controls/shard2"], ["rerun", "test_render_gl/shard0"]])

        # Without a LastTest.log every failure is real.
        status, lines = self.run_script("195:test_render_gl/shard0\n", None)
        self.assertEqual(status, 1)
        self.assertEqual(lines[0].split("\t")[0], "fail")

    def test_nothing_to_judge(self):
        for what, failed in [("no list of failed tests", None), ("an empty list", "")]:
            with self.subTest(what):
                status, lines = self.run_script(failed, last_test_log())
                self.assertEqual(status, 2)
                self.assertEqual(lines, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
