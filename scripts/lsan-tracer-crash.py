#!/usr/bin/env python3
"""Tells, for each test that failed in a CTest run, LeakSanitizer's own crash
from a finding, so that the test command runs the crashed ones once more.

    lsan-tracer-crash.py BUILD_DIR [CTEST_OUTPUT]

LeakSanitizer stops the process's threads with a tracer thread of its own
before it looks for leaks at exit.  That tracer now and then crashes, most
often while other threads (Mesa's driver threads, say) are still running:

    Tracer caught signal 11: addr=0xb58 pc=0x562a0338f04a sp=0x7f50fe5ffd40
    ==15543==LeakSanitizer has encountered a fatal error.

and the process exits non-zero without having looked for leaks.  The crash
may be the test program's own or that of a tool it starts and whose error
output it prints.  It says nothing about the code under test.

The script reads the failed tests' names from BUILD_DIR's
Testing/Temporary/LastTestsFailed.log and each one's output from
Testing/Temporary/LastTest.log; CTEST_OUTPUT, when given, is what CTest
printed, whose closing list gives each failed test's status (a test that
only one of the two lists names fails).  It prints one line per failed test,
its fields separated by tabs:

    rerun|fail  NAME  REGEX  REASON

REGEX matches the name and nothing else, for ctest -R.  A test is "rerun"
when its output shows the tracer's crash (both lines above) and no report of
any sanitizer, was kept whole, and CTest calls it plain "Failed" (not a
time-out or a signal).  Everything else is "fail".

Exit status: 0 when every failed test may run again, 1 when any may not, 2
when there is no list of failed tests to read.
"""

from __future__ import annotations

import re
import sys
from dataclasses import dataclass
from pathlib import Path

TRACER_CRASH = re.compile(r"Tracer caught signal (\d+)")
LSAN_FATAL = re.compile(r"LeakSanitizer has encountered a fatal error")

# What a sanitizer prints when it has found something (or has failed in a
# way other than the tracer's crash): any of these makes the failure real.
SANITIZER_REPORTS = [
    re.compile(r"ERROR: \w*Sanitizer"),  # leaks, memory errors, UBSan's deadly signals
    re.compile(r"WARNING: ThreadSanitizer"),  # races
    re.compile(r"SUMMARY: \w*Sanitizer"),
    re.compile(r"\w*Sanitizer:DEADLYSIGNAL"),
    re.compile(r"\w*Sanitizer CHECK failed"),
    re.compile(r"runtime error: "),  # UndefinedBehaviorSanitizer
]

# CTest's note when it kept only the start of a long output.
OUTPUT_CUT = "The rest of the test output was removed"

# A test's record in LastTest.log opens with "N/M Testing: NAME".
RECORD_START = re.compile(r"^\d+/\d+ Testing: (.*)$", re.MULTILINE)
# The closing list of CTest's own output: "  12 - name (Failed)".
FAILED_STATUS = re.compile(r"^\s*\d+ - (.*) \(([^()]*)\)\s*$")

# Characters that CMake's regular expressions give a meaning.
REGEX_METACHARACTERS = set("^$.[]()|*+?\\{}")


@dataclass
class Verdict:
    name: str
    rerun: bool
    reason: str

    def line(self) -> str:
        return "\t".join(["rerun" if self.rerun else "fail", self.name, ctest_regex(self.name), self.reason])


def ctest_regex(name: str) -> str:
    """The expression that ctest -R matches NAME by, and no other name."""
    return "^" + "".join("\\" + c if c in REGEX_METACHARACTERS else c for c in name) + "$"


def failed_names(text: str) -> list[str]:
    """The names in LastTestsFailed.log ("NUMBER:NAME" a line)."""
    names = []
    for line in text.splitlines():
        number, colon, name = line.partition(":")
        if colon and number.strip().isdigit() and name:
            names.append(name)
    return names


def test_records(log: str) -> dict[str, str]:
    """Each test's record in LastTest.log, by name (the last one when a name
    comes more than once)."""
    records = {}
    starts = list(RECORD_START.finditer(log))
    for i, start in enumerate(starts):
        end = starts[i + 1].start() if i + 1 < len(starts) else len(log)
        records[start.group(1)] = log[start.end():end]
    return records


def output_of(record: str) -> str | None:
    """The test's output in its record; None unless the record holds all of
    it and CTest's verdict after it."""
    opened = record.find("\nOutput:\n")
    closed = record.rfind("<end of output>")
    if opened < 0 or closed < opened or "Test Failed." not in record[closed:]:
        return None
    return record[opened:closed]


def ctest_statuses(text: str) -> dict[str, str]:
    """The status of each failed test in CTest's closing list."""
    statuses = {}
    listing = False
    for line in text.splitlines():
        if line.startswith("The following tests FAILED:"):
            listing = True
            continue
        match = FAILED_STATUS.match(line) if listing else None
        if match:
            statuses[match.group(1)] = match.group(2)
        elif listing and line.strip():
            listing = False
    return statuses


def judge(name: str, records: dict[str, str], statuses: dict[str, str] | None) -> Verdict:
    if statuses is not None and statuses.get(name) != "Failed":
        status = statuses.get(name)
        return Verdict(name, False, f"CTest gives its status as {status}" if status else
                       "CTest's list of failed tests does not name it")
    record = records.get(name)
    if record is None:
        return Verdict(name, False, "its output is not in LastTest.log")
    output = output_of(record)
    if output is None:
        return Verdict(name, False, "LastTest.log does not hold its whole record")
    if OUTPUT_CUT in output:
        return Verdict(name, False, "CTest kept only the start of its output")
    for report in SANITIZER_REPORTS:
        found = report.search(output)
        if found:
            line = output[output.rfind("\n", 0, found.start()) + 1:].split("\n", 1)[0].strip()
            return Verdict(name, False, f"a sanitizer reported: {line}")
    crash = TRACER_CRASH.search(output)
    if crash and LSAN_FATAL.search(output):
        return Verdict(name, True, f"LeakSanitizer's tracer crashed at exit (signal {crash.group(1)}) "
                                   "and no sanitizer reported anything")
    return Verdict(name, False, "its output shows no crash of LeakSanitizer's tracer")


def judge_run(failed_log: str, test_log: str, ctest_output: str | None = None) -> list[Verdict]:
    records = test_records(test_log)
    statuses = ctest_statuses(ctest_output) if ctest_output is not None else None
    names = failed_names(failed_log)
    verdicts = [judge(name, records, statuses) for name in names]
    # The two lists disagree only when something is amiss (a file left from
    # an earlier run, say): such a failure stands.
    verdicts += [Verdict(name, False, "LastTestsFailed.log does not list it")
                 for name in statuses or {} if name not in names]
    return verdicts


def main(argv: list[str]) -> int:
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    temporary = Path(argv[1]) / "Testing" / "Temporary"
    try:
        failed_log = (temporary / "LastTestsFailed.log").read_text(errors="replace")
    except OSError as error:
        print(f"lsan-tracer-crash: {error}", file=sys.stderr)
        return 2
    try:
        test_log = (temporary / "LastTest.log").read_text(errors="replace")
    except OSError:
        test_log = ""
    ctest_output = None
    if len(argv) == 3:
        try:
            ctest_output = Path(argv[2]).read_text(errors="replace")
        except OSError as error:
            print(f"lsan-tracer-crash: {error}", file=sys.stderr)
            return 2
    verdicts = judge_run(failed_log, test_log, ctest_output)
    if not verdicts:
        print("lsan-tracer-crash: no failed test is listed", file=sys.stderr)
        return 2
    for verdict in verdicts:
        print(verdict.line())
    return 0 if all(verdict.rerun for verdict in verdicts) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
