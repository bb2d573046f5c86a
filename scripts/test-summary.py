#!/usr/bin/env python3
"""Counts the test cases of a test run from the result files the test processes wrote.

Usage: test-summary.py BUILD-DIR [BUILD-DIR ...] [--tests-json FILE ...]
The result file each test process must write is the one its GTEST_OUTPUT names, as CTest defines the tests
(`ctest --show-only=json-v1` in each BUILD-DIR, or that listing read from the FILE given for it, in the same order):
one per test program, run and shard. The cases of all the build folders are counted together. A
process that wrote none (it crashed, was stopped on a timeout or never ran) is named and counted as failed. A test
that declares no result file (such as a CMake script) has no cases to count: it is named on a line of its own, its
pass or fail being CTest's. Every build folder given must have written results: one whose CTest defines no test, or
none that writes results, fails as a whole, named (its tests did not run, or not as test programs); one none of whose
processes wrote its result file (its Testing/gtest/ missing or empty) is named beside those processes. Prints the
name of every failed case, every disabled case (DISABLED_, not run), the tests without results, then "tests: N
passed, N failed[, N skipped]", where skipped counts the cases a test skipped and the disabled ones, and failed the
failed cases, processes and build folders. Exits 1 when any failed.
"""
import argparse
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ET


def expected_results(listing, build):
    """{CTest test name: result file} of every test whose GTEST_OUTPUT names an XML file."""
    expected = {}
    for test in listing.get("tests", []):
        for prop in test.get("properties", []):
            if prop.get("name") != "ENVIRONMENT":
                continue
            for setting in prop.get("value", []):
                variable, _, value = setting.partition("=")
                if variable == "GTEST_OUTPUT" and value.startswith("xml:"):
                    path = value[len("xml:"):]
                    if path.endswith("/"):  # a folder: GoogleTest names the file after the program
                        path += os.path.basename(test.get("command", ["test"])[0]) + ".xml"
                    expected[test["name"]] = os.path.join(build, path)
    return expected


def listing_of(build, tests_json):
    """CTest's listing of the tests of a build folder, read from tests_json when given; None when it cannot be had."""
    if tests_json:
        with open(tests_json, encoding="utf-8") as f:
            return json.load(f)
    try:
        listed = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True, text=True,
                                check=True)
    except (OSError, subprocess.CalledProcessError) as error:
        print(f"the tests of {build} could not be listed: {error}")
        return None
    return json.loads(listed.stdout)


def count(path, tally, failed, disabled):
    """Adds the cases of one result file to the tally of passed and skipped cases and to the lists."""
    root = ET.parse(path).getroot()
    for case in root.iter("testcase"):
        name = f"{case.get('classname')}.{case.get('name')}"
        if case.find("failure") is not None or case.find("error") is not None:
            failed.append(name)
        elif case.get("status") == "notrun":
            disabled.append(name)
        elif case.find("skipped") is not None or case.get("result") == "skipped":
            tally[1] += 1
        else:
            tally[0] += 1


def main():
    parser = argparse.ArgumentParser(description="Counts the test cases of a run from their result files.")
    parser.add_argument("builds", nargs="+", metavar="build", help="a build folder the tests ran in")
    parser.add_argument("--tests-json", action="append", default=[],
                        help="the output of `ctest --show-only=json-v1` of a build folder, one for each in their order "
                        "(run there by default)")
    options = parser.parse_args()
    if options.tests_json and len(options.tests_json) != len(options.builds):
        parser.error("give one --tests-json for each build folder, or none")

    counts, failed, disabled, uncounted, silent = [0, 0], [], [], [], []
    for k, build in enumerate(options.builds):
        listing = listing_of(build, options.tests_json[k] if options.tests_json else None)
        if listing is None:
            return 1
        expected = expected_results(listing, build)
        defined = listing.get("tests", [])
        if not defined:
            failed.append(f"{build}: its CTest defines no test, so none of its tests ran")
        elif not expected:
            failed.append(f"{build}: none of its {len(defined)} tests writes results, so no case of it is counted")
        elif not any(os.path.isfile(path) for path in expected.values()):
            silent.append(f"no results from {build}: none of its {len(expected)} test processes wrote its result "
                          "file (its tests did not run)")
        uncounted += sorted(test["name"] for test in defined if test["name"] not in expected)
        for test, path in sorted(expected.items()):
            if not os.path.isfile(path):
                failed.append(f"{test}: no results in {os.path.relpath(path, build)} (the process crashed, "
                              "timed out or did not run)")
                continue
            try:
                count(path, counts, failed, disabled)
            except ET.ParseError as error:
                failed.append(f"{test}: unreadable results ({error})")
    passed, skipped = counts
    for name in disabled:
        print(f"disabled: {name}")
    for name in failed:
        print(f"failed: {name}")
    if disabled:
        print(f"not run: {skipped} skipped by their test, {len(disabled)} disabled")
    for line in silent:
        print(line)
    if uncounted:
        print(f"without results (CTest reports their pass or fail): {', '.join(uncounted)}")
    line = f"tests: {passed} passed, {len(failed)} failed"
    if skipped or disabled:
        line += f", {skipped + len(disabled)} skipped"
    print(line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
