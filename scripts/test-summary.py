#!/usr/bin/env python3
"""Counts the test cases of a test run from the result files the test programs wrote (one per process).

Usage: test-summary.py RESULTS-DIR
Prints "tests: N passed, N failed[, N skipped]" and, before it, the name of every failed case. Exits 1 when a
case failed or no result file was found.
"""
import glob
import os
import sys
import xml.etree.ElementTree as ET


def main():
    folder = sys.argv[1]
    files = sorted(glob.glob(os.path.join(folder, "*.xml")))
    passed, failed, skipped = 0, [], 0
    for path in files:
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError as error:
            failed.append(f"{os.path.basename(path)}: unreadable results ({error})")
            continue
        for case in root.iter("testcase"):
            name = f"{case.get('classname')}.{case.get('name')}"
            if case.find("failure") is not None or case.find("error") is not None:
                failed.append(name)
            elif case.find("skipped") is not None or case.get("result") == "skipped":
                skipped += 1
            else:
                passed += 1
    for name in failed:
        print(f"failed: {name}")
    line = f"tests: {passed} passed, {len(failed)} failed"
    if skipped:
        line += f", {skipped} skipped"
    print(line)
    if not files:
        print(f"no test results in {folder}")
    return 1 if failed or not files else 0


if __name__ == "__main__":
    sys.exit(main())
