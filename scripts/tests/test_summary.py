#!/usr/bin/env python3
"""Tests of scripts/test-summary.py on the tests CTest defines without a result file and on two trees, each of which
must write results (run by scripts/test.sh with the checks' other tests). Run: python3 scripts/tests/test_summary.py"""

import json
import os
import shutil
import unittest

from test_checks import CLOSING_LINE, FixtureCopy


class TestsWithoutResultsTest(FixtureCopy):
    """A test that declares no result file (a CMake script, or a program whose GTEST_OUTPUT is not XML) has no cases
    to count; the summary names it rather than passing over it."""

    fixture = "summary"

    def setUp(self):
        super().setUp()
        gtest = os.path.join(self.root, "Testing", "gtest")
        shutil.copy(os.path.join(gtest, "core-1.xml"), os.path.join(gtest, "json-2.xml"))  # every process wrote
        listing_path = os.path.join(self.root, "tests.json")
        with open(listing_path, encoding="utf-8") as f:
            listing = json.load(f)
        listing["tests"] += [
            {"name": "temporary-folder.empty", "command": ["/usr/bin/cmake", "-DMODE=empty", "-P", "T.cmake"],
             "properties": [{"name": "FIXTURES_SETUP", "value": ["TemporaryFolder"]}]},
            {"name": "temporary-folder.check", "command": ["/usr/bin/cmake", "-DMODE=check", "-P", "T.cmake"]},
            {"name": "stream.1of1", "properties": [{"name": "ENVIRONMENT",
                                                    "value": ["GTEST_OUTPUT=json:Testing/gtest/stream.json"]}]},
        ]
        with open(listing_path, "w", encoding="utf-8") as f:
            json.dump(listing, f)

    def summary(self):
        return self.run_script("test-summary.py", self.root, "--tests-json", os.path.join(self.root, "tests.json"))

    WITHOUT_RESULTS = ("without results (CTest reports their pass or fail): stream.1of1, temporary-folder.check, "
                       "temporary-folder.empty")

    def test_tests_without_results_are_named_and_count_no_case(self):
        status, out = self.summary()
        self.assertEqual(status, 0, out)
        lines = out.strip().splitlines()
        self.assertIn(self.WITHOUT_RESULTS, lines)
        self.assertEqual(lines[-1], "tests: 6 passed, 0 failed, 2 skipped")
        self.assertRegex(lines[-1], CLOSING_LINE)

    def test_a_test_whose_result_file_is_missing_still_fails_and_is_not_among_them(self):
        os.remove(os.path.join(self.root, "Testing", "gtest", "json-2.xml"))
        status, out = self.summary()
        self.assertEqual(status, 1, out)
        lines = out.strip().splitlines()
        self.assertIn("failed: json.2of2: no results in Testing/gtest/json-2.xml (the process crashed, timed out or "
                      "did not run)", lines)
        self.assertIn(self.WITHOUT_RESULTS, lines)
        self.assertEqual(lines[-1], "tests: 4 passed, 1 failed, 2 skipped")


class TwoTreesTest(FixtureCopy):
    """scripts/test.sh runs the tests of two build folders (the sanitized tree and the one of the heap-counted
    programs): the summary counts the cases of both, a process of either that wrote no results fails, and so does a
    tree that wrote none at all, named."""

    fixture = "summary"

    def setUp(self):
        super().setUp()
        gtest = os.path.join(self.root, "Testing", "gtest")
        shutil.copy(os.path.join(gtest, "core-1.xml"), os.path.join(gtest, "json-2.xml"))
        self.heap = os.path.join(self.folder, "heap")
        shutil.rmtree(self.heap, ignore_errors=True)  # the folder of the class's copy outlives a test
        os.makedirs(os.path.join(self.heap, "Testing", "gtest"))
        shutil.copy(os.path.join(gtest, "core-1.xml"), os.path.join(self.heap, "Testing", "gtest", "weight-full-1.xml"))
        listing = {"kind": "ctestInfo", "version": {"major": 1, "minor": 0}, "tests": [
            {"name": "weight.%s.1of1" % run, "properties": [{"name": "ENVIRONMENT", "value": [
                "OLV_KEY_STORE=%s" % run, "GTEST_OUTPUT=xml:Testing/gtest/weight-%s-1.xml" % run]}]}
            for run in ("full", "room")]}
        self.heap_listing = os.path.join(self.heap, "tests.json")
        with open(self.heap_listing, "w", encoding="utf-8") as f:
            json.dump(listing, f)

    def summary(self):
        return self.run_script("test-summary.py", self.root, self.heap, "--tests-json",
                               os.path.join(self.root, "tests.json"), "--tests-json", self.heap_listing)

    def test_a_process_of_the_second_tree_without_results_fails(self):
        status, out = self.summary()
        self.assertEqual(status, 1, out)
        lines = out.strip().splitlines()
        self.assertIn("failed: weight.room.1of1: no results in Testing/gtest/weight-room-1.xml (the process crashed, "
                      "timed out or did not run)", lines)

    def test_a_second_tree_that_wrote_no_results_fails_naming_it(self):
        # The first tree wrote every result file; the second: (what its CTest defines, whether its result folder is
        # there, what the summary says of it)
        scripts = [{"name": "temporary-folder.%s" % mode, "command": ["/usr/bin/cmake", "-DMODE=%s" % mode, "-P",
                                                                       "T.cmake"]} for mode in ("empty", "check")]
        with open(self.heap_listing, encoding="utf-8") as f:
            weight = json.load(f)["tests"]
        cases = [
            ("its result folder missing", weight, False, "no results from %s: none of its 2 test processes wrote its "
             "result file (its tests did not run)" % self.heap),
            ("its result folder empty", weight, True, "no results from %s: none of its 2 test processes wrote its "
             "result file (its tests did not run)" % self.heap),
            ("no test defined", [], True, "failed: %s: its CTest defines no test, so none of its tests ran"
             % self.heap),
            ("only tests without results", scripts, True, "failed: %s: none of its 2 tests writes results, so no case "
             "of it is counted" % self.heap),
        ]
        for name, tests, folder, message in cases:
            with self.subTest(name):
                shutil.rmtree(os.path.join(self.heap, "Testing"), ignore_errors=True)
                if folder:
                    os.makedirs(os.path.join(self.heap, "Testing", "gtest"))
                with open(self.heap_listing, "w", encoding="utf-8") as f:
                    json.dump({"kind": "ctestInfo", "version": {"major": 1, "minor": 0}, "tests": tests}, f)
                status, out = self.summary()
                self.assertEqual(status, 1, out)
                self.assertIn(message, out.strip().splitlines())
                self.assertRegex(out.strip().splitlines()[-1], r"^tests: \d+ passed, [1-9]\d* failed")

    def test_the_cases_of_both_trees_are_counted(self):
        shutil.copy(os.path.join(self.heap, "Testing", "gtest", "weight-full-1.xml"),
                    os.path.join(self.heap, "Testing", "gtest", "weight-room-1.xml"))
        _, first = self.run_script("test-summary.py", self.root, "--tests-json", os.path.join(self.root, "tests.json"))
        status, out = self.summary()
        self.assertEqual(status, 0, out)
        # The first tree's cases, and the two of core-1.xml in each of the second tree's two result files.
        passed = int(first.strip().splitlines()[-1].split()[1])
        self.assertRegex(out.strip().splitlines()[-1], r"^tests: %d passed, 0 failed" % (passed + 4))

if __name__ == "__main__":
    unittest.main()
