#!/usr/bin/env python3
"""Tests of the checks scripts/test.sh runs: each check run on a small tree under fixtures/, as it is (sound) and
with one fault put in, which the check must name. Run: python3 scripts/tests/test_checks.py"""

import contextlib
import io
import json
import os
import re
import runpy
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no cache folder beside the scripts
HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.dirname(HERE)
FIXTURES = os.path.join(HERE, "fixtures")
CLOSING_LINE = re.compile(r"^(\w+: )?\d+ passed, \d+ failed(, \d+ skipped)?$")
sys.path.insert(0, SCRIPTS)  # the checks import cxx_text from their folder
SCRIPT_MAINS = {}


def script_main(script):
    """The check's main, loaded once for all the tests, so a case costs its check's run, not a Python start."""
    if script not in SCRIPT_MAINS:
        check = runpy.run_path(os.path.join(SCRIPTS, script), run_name=script[:-len(".py")].replace("-", "_"))
        SCRIPT_MAINS[script] = check["main"]
    return SCRIPT_MAINS[script]


class FixtureCopy(unittest.TestCase):
    """The tests of a class work on one copy of its fixture tree, made once in a temporary folder removed after them.
    Before each test, and before each case of a table (reset), the copy is put back as the fixture is: what a case
    added is removed, what it changed or removed is written again."""

    fixture = None

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="olv-check-test-")
        cls.addClassCleanup(shutil.rmtree, cls.folder)
        cls.root = os.path.join(cls.folder, cls.fixture)
        cls.files = {}  # relative path -> bytes of every file of the copy as it starts
        source = os.path.join(FIXTURES, cls.fixture)
        for base, _, names in os.walk(source):
            for name in names:
                with open(os.path.join(base, name), "rb") as f:
                    cls.files[os.path.relpath(os.path.join(base, name), source)] = f.read()
        cls.files.update(cls.made_files())

    @classmethod
    def made_files(cls):
        """Files the copy starts with beside the fixture's, made for where the copy lies."""
        return {}

    def setUp(self):
        self.reset()

    def reset(self):
        folders = {os.path.dirname(relative) for relative in self.files}
        for folder in list(folders):
            while folder:
                folder = os.path.dirname(folder)
                folders.add(folder)
        os.makedirs(self.root, exist_ok=True)
        for base, dirs, names in os.walk(self.root):
            for name in names:
                if os.path.relpath(os.path.join(base, name), self.root) not in self.files:
                    os.remove(os.path.join(base, name))
            for name in list(dirs):
                if os.path.relpath(os.path.join(base, name), self.root) not in folders:
                    shutil.rmtree(os.path.join(base, name))
                    dirs.remove(name)
        for relative, data in self.files.items():
            path = os.path.join(self.root, relative)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    if f.read() == data:
                        continue
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)

    def run_script(self, script, *args):
        """Runs a check as its command line does (in this process), in the copy: its status and what it printed."""
        out, argv, cwd = io.StringIO(), sys.argv, os.getcwd()
        sys.argv = [script, *args]
        os.chdir(self.root)
        try:
            with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
                try:
                    status = script_main(script)()
                except SystemExit as done:  # argparse's exit, or sys.exit with a message: Python prints it, status 1
                    status = done.code
                    if isinstance(status, str):
                        print(status, file=sys.stderr)
                        status = 1
        finally:
            sys.argv = argv
            os.chdir(cwd)
        return status or 0, out.getvalue()

    def run_program(self, script, *args):
        """Runs a check as scripts/test.sh does, as a program of its own."""
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, script), *args], capture_output=True,
                              text=True, cwd=self.root)
        return done.returncode, done.stdout + done.stderr

    def append(self, relative, text):
        """Appends lines to a file of the copy (making it if need be); returns the number of the first."""
        path = os.path.join(self.root, relative)
        count = 0
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                count = len(f.read().splitlines())
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "a", encoding="utf-8") as f:
            f.write(text + "\n")
        return count + 1

    def assert_refused(self, relative, text, message, at=0):
        """On the copy put back, lines appended to the file make the check fail, naming the line of them at index at."""
        self.reset()
        line = self.append(relative, text) + at
        status, out = self.check()
        self.assertEqual(status, 1, out)
        self.assertRegex(out, "%s:%d: .*%s" % (re.escape(relative), line, re.escape(message)))

    def assert_accepted(self, relative, text):
        """A line appended to the file leaves the check passing."""
        self.append(relative, text)
        status, out = self.check()
        self.assertEqual(status, 0, out)

    def assert_each_accepted(self, sound):
        """Each (file, line) of sound, appended to the file of a copy put back, leaves the check passing."""
        for relative, text in sound:
            with self.subTest(text=text, file=relative):
                self.reset()
                self.assert_accepted(relative, text)

    def replace(self, relative, old, new):
        path = os.path.join(self.root, relative)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))


class IncludeCheckTest(FixtureCopy):
    fixture = "includes"

    @classmethod
    def made_files(cls):
        # compile_commands.json holds absolute paths, as CMake writes them: made for where the copy lies.
        commands = cls.files["compile_commands.json.in"].replace(b"@ROOT@", cls.root.encode())
        return {os.path.join("build", "compile_commands.json"): commands}

    def check(self, run=FixtureCopy.run_script):
        return run(self, "check-includes.py", "--root", self.root, os.path.join(self.root, "build"))

    def test_sound_tree_passes(self):
        status, out = self.check(FixtureCopy.run_program)
        self.assertEqual(status, 0, out)
        self.assertIn("every include runs the way the layers allow", out)

    def test_sound_includes_pass(self):
        sound = [
            ("Src/OlvanterLCA_Core.cpp", "#include <OlvanterMapping.hpp>"),  # the core includes the data model
            ("Src/OlvanterLCA_Core.cpp", '#include "../General/UTime.hpp"'),  # General/, however written
            ("Src/OlvanterMapping.cpp", "#include <GSRoot.hpp>"),  # the seam
            ("tests/core/CoreTest.cpp", "#include <HostTest/Model.hpp>"),  # the test interface
            ("Host/DG/DialogStore.cpp", '#include "DialogStore.hpp"'),  # its own folder
        ]
        for relative, include in sound:
            with self.subTest(include=include, file=relative):
                self.assert_accepted(relative, include)

    def test_wrong_includes_are_refused(self):
        wrong = [
            # data model to the pages, found through the add-on's include folder
            ("Src/OlvanterMapping.cpp", "#include <MainPalette.hpp>", "data model includes a header of the pages"),
            # the add-on into a stand-in internal, through the seam's folder
            ("Src/OlvanterMapping.cpp", "#include <../DG/DialogStore.hpp>", "Host/DG/DialogStore.hpp"),
            ("Src/OlvanterMapping.cpp", '#include "../Host/DG/DialogStore.hpp"', "a stand-in internal"),
            # a back edge from General/ into the add-on
            ("General/UTime.cpp", '#include "../Src/OlvanterLCA.hpp"', "General/ includes only itself"),
            ("General/UTime.cpp", "#include <../Src/OlvanterLCA.hpp>", "General/ includes only itself"),
            # a header reached from a translation unit, and one that none reaches
            ("Src/OlvanterMapping.hpp", '#include "MainPalette.hpp"', "data model includes a header of the pages"),
            ("Src/ElementKeys.hpp", "#include <MainPalette.hpp>", "data model includes a header of the pages"),
            # the stand-in's production code into its test interface; a test into a stand-in internal
            ("Host/DG/DialogStore.cpp", '#include "../testing/include/HostTest/Model.hpp"', "test interface"),
            ("tests/core/CoreTest.cpp", "#include <../DG/DialogStore.hpp>", "Host/include and Host/testing"),
            # a library the add-on reaches through the seam only
            ("Src/OlvanterMapping.cpp", "#include <nlohmann/json.hpp>", "through the host seam only"),
            # the same include written as the compiler still reads it: a digraph, a comment, a line splice
            ("Src/OlvanterMapping.cpp", "%:include <MainPalette.hpp>", "data model includes a header of the pages"),
            ("Src/OlvanterMapping.cpp", '#/* pages */include "MainPalette.hpp"', "data model includes a header"),
            ("Src/OlvanterMapping.cpp", '#include /* pages */ "MainPalette.hpp"', "data model includes a header"),
            ("Src/OlvanterMapping.cpp", '#inc\\\nlude "MainPalette.hpp"', "data model includes a header"),
            ("Src/OlvanterMapping.cpp", '#include \\\n"MainPalette.hpp"', "data model includes a header"),
            # an include the check cannot follow by reading it
            ("Src/OlvanterMapping.cpp", '#define PAGES "MainPalette.hpp"\n#include PAGES', "not through a macro", 1),
            ("Src/OlvanterMapping.cpp", "#define PAGES <MainPalette.hpp>\n  #  include PAGES", "through a macro", 1),
            ("Src/OlvanterMapping.cpp", "#include_next <MainPalette.hpp>", "#include_next: the project includes with "
             "#include only"),
            ("Src/OlvanterMapping.cpp", '#import "MainPalette.hpp"', "#import"),
        ]
        for relative, include, message, *at in wrong:
            with self.subTest(include=include, file=relative):
                self.assert_refused(relative, include, message, *at)

    def test_includes_in_comments_and_texts_are_not_read(self):
        sound = [
            "/*\n#include <MainPalette.hpp>\n*/",
            'const char* text = R"(\n#include <MainPalette.hpp>\n)";',
            "// #include <MainPalette.hpp>",
        ]
        for text in sound:
            with self.subTest(text=text):
                self.reset()
                self.assert_accepted("Src/OlvanterMapping.cpp", text)

    def test_files_of_every_extension_are_judged(self):
        # (a new file and its text, the include that reaches it or None, the file and line named, the message)
        cases = [
            # a header of the data model, of another extension, that includes the pages
            ("Src/OlvanterMapping.inl", '#include "MainPalette.hpp"', '#include "OlvanterMapping.inl"',
             "Src/OlvanterMapping.inl:1", "data model includes a header of the pages"),
            ("Src/ElementKeys.ipp", "#include <MainPalette.hpp>", None, "Src/ElementKeys.ipp:1",
             "data model includes a header of the pages"),
            # a file of another extension is in a group like any other
            ("Src/X.inl", '#include "MainPalette.hpp"', '#include "X.inl"', "Src/X.inl:1", "Src file in no group"),
            # a file the checks would not read at all
            ("Src/Pages.txt", '#include "MainPalette.hpp"', '#include "Pages.txt"', "Src/OlvanterMapping.cpp:6",
             "the checks read only C++ files"),
            ("tests/core/Cases.txt", "#include <../DG/DialogStore.hpp>", '#include "Cases.txt"',
             "tests/core/Cases.txt:1", "Host/include and Host/testing"),
        ]
        for relative, text, include, where, message in cases:
            with self.subTest(file=relative):
                self.reset()
                self.append(relative, text)
                if include:
                    includer = "tests/core/CoreTest.cpp" if relative.startswith("tests") else "Src/OlvanterMapping.cpp"
                    self.append(includer, include)
                status, out = self.check()
                self.assertEqual(status, 1, out)
                self.assertRegex(out, "%s: .*%s" % (re.escape(where), re.escape(message)))

    def test_sound_header_of_another_extension_passes(self):
        self.append("Src/OlvanterMapping.inl", '#include "OlvanterMapping.hpp"')
        self.assert_accepted("Src/OlvanterMapping.cpp", '#include "OlvanterMapping.inl"')

    def test_file_in_no_group_is_refused(self):
        with open(os.path.join(self.root, "Src", "Unplaced.hpp"), "w", encoding="utf-8") as f:
            f.write("// a new file\n")
        status, out = self.check()
        self.assertEqual(status, 1, out)
        self.assertIn("Src/Unplaced.hpp:1: Src file in no group", out)

    # What CMake 3.25 writes for target_precompile_headers (<vector> and a header of the tree): the units of the target
    # get "-include" of this file of the build folder, which lists the headers.
    PCH = "build/CMakeFiles/OlvanterCore.dir/cmake_pch.hxx"
    PCH_TEXT = ('/* generated by CMake */\n\n#pragma GCC system_header\n#ifdef __cplusplus\n#include <vector>\n'
                '#include "%s"\n#endif // __cplusplus\n')

    def force(self, unit, flags, pch=None):
        """Puts flags into the compile command of the unit (a file of the tree), after its compiler; pch, when given,
        is the header of the tree that the build folder's precompiled header lists."""
        commands = os.path.join(self.root, "build", "compile_commands.json")
        with open(commands, encoding="utf-8") as f:
            entries = json.load(f)
        unit = os.path.join(self.root, unit)
        entry = next(e for e in entries if e["file"] == unit)
        entry["command"] = entry["command"].replace("c++ ", "c++ %s " % flags.replace("@ROOT@", self.root), 1)
        with open(commands, "w", encoding="utf-8") as f:
            json.dump(entries, f)
        if pch:
            os.makedirs(os.path.dirname(os.path.join(self.root, self.PCH)), exist_ok=True)
            with open(os.path.join(self.root, self.PCH), "w", encoding="utf-8") as f:
                f.write(self.PCH_TEXT % os.path.join(self.root, pch))

    def test_forced_includes_are_judged_as_includes_of_the_unit(self):
        core = "@ROOT@/Src/OlvanterLCA.hpp"
        pch = "@ROOT@/" + self.PCH
        # (unit, the command's flags, the header of the tree a precompiled header lists, what the check says: None when
        # it passes)
        cases = [
            # the data model given the core's header, each way the compilers take it
            ("Src/OlvanterMapping.cpp", "-include " + core, None, "data model includes a header of the core"),
            ("Src/OlvanterMapping.cpp", "-include" + core, None, "data model includes a header of the core"),
            ("Src/OlvanterMapping.cpp", "--include " + core, None, "data model includes a header of the core"),
            ("Src/OlvanterMapping.cpp", "--include=" + core, None, "data model includes a header of the core"),
            ("Src/OlvanterMapping.cpp", "-imacros " + core, None, "data model includes a header of the core"),
            ("Src/OlvanterMapping.cpp", "--imacros=" + core, None, "data model includes a header of the core"),
            ("Src/OlvanterMapping.cpp", "-Wp,-include," + core, None, "data model includes a header of the core"),
            ("Src/OlvanterMapping.cpp", "-Xpreprocessor -include -Xpreprocessor " + core, None,
             "data model includes a header of the core"),
            # found as the compiler finds it: in the command's working folder (build/), then on the include path
            ("Src/OlvanterMapping.cpp", "-include ../Src/OlvanterLCA.hpp", None, "(Src/OlvanterLCA.hpp), forced by "
             "the compile command: data model includes a header of the core"),
            ("Src/OlvanterMapping.cpp", "-include OlvanterLCA.hpp", None, "(Src/OlvanterLCA.hpp), forced by the "
             "compile command: data model includes a header of the core"),
            # target_precompile_headers, as CMake writes it for gcc and for clang: the header it lists
            ("Src/OlvanterMapping.cpp", "-Winvalid-pch -include " + pch, "Src/OlvanterLCA.hpp",
             "data model includes a header of the core"),
            ("Src/OlvanterMapping.cpp", "-Winvalid-pch -Xclang -include-pch -Xclang %s.pch -Xclang -include -Xclang %s"
             % (pch, pch), "Src/OlvanterLCA.hpp", "data model includes a header of the core"),
            # a test given a stand-in internal; General/ given the add-on
            ("tests/core/CoreTest.cpp", "-include @ROOT@/Host/DG/DialogStore.hpp", None,
             "Host/include and Host/testing"),
            ("General/UTime.cpp", "-include " + pch, "Src/OlvanterLCA.hpp", "General/ includes only itself"),
            # a file the check cannot find, so cannot judge
            ("Src/OlvanterMapping.cpp", "-include Nowhere.hpp", None, "not found"),
            # sound: the core given the data model's header; the data model its own, through the precompiled header;
            # folders, not files, whatever their flags begin with
            ("Src/OlvanterLCA_Core.cpp", "-include @ROOT@/Src/OlvanterMapping.hpp", None, None),
            ("Src/OlvanterMapping.cpp", "-Winvalid-pch -include " + pch, "Src/OlvanterMapping.hpp", None),
            ("Src/OlvanterMapping.cpp", "--include-directory=@ROOT@/Src -isystem @ROOT@/General", None, None),
        ]
        for unit, flags, listed, message in cases:
            with self.subTest(unit=unit, flags=flags):
                self.reset()
                self.force(unit, flags, listed)
                status, out = self.check()
                self.assertEqual(status, 0 if message is None else 1, out)
                if message is not None:
                    self.assertRegex(out, "%s:1: (?=.*forced by the compile command).*%s" % (re.escape(unit),
                                                                                              re.escape(message)))

    def test_forced_include_of_a_build_in_the_source_tree_is_judged(self):
        # Built in the tree itself (cmake -B .): the build folder holds the layers, whose files are judged, not read
        # through.
        self.force("Src/OlvanterMapping.cpp", "-include @ROOT@/Src/OlvanterLCA.hpp")
        shutil.copy(os.path.join(self.root, "build", "compile_commands.json"), self.root)
        status, out = self.run_script("check-includes.py", "--root", self.root, self.root)
        self.assertEqual(status, 1, out)
        self.assertIn("Src/OlvanterMapping.cpp:1: -include %s/Src/OlvanterLCA.hpp (Src/OlvanterLCA.hpp), forced by "
                      "the compile command: data model includes a header of the core" % self.root, out)

    def test_missing_compile_commands_is_an_error(self):
        status, out = self.run_script("check-includes.py", "--root", self.root, self.folder)
        self.assertNotEqual(status, 0)
        self.assertIn("configure the build first", out)


class CodeRulesTest(FixtureCopy):
    fixture = "rules"

    def check(self, run=FixtureCopy.run_script):
        return run(self, "check-code-rules.py", "--root", self.root)

    def test_sound_tree_passes(self):
        status, out = self.check(FixtureCopy.run_program)
        self.assertEqual(status, 0, out)

    def test_breaks_are_refused(self):
        breaks = [
            # a hook called or named by production code, wherever it stands
            ("Src/UcURL.cpp", "void Lower () { UcURL::SetReplyCapForTesting (5); }", "SetReplyCapForTesting"),
            ("Src/UcURL.cpp", "    UcURL::SetReplyCapForTesting (5);", "SetReplyCapForTesting"),
            ("Src/UcURL.cpp", "    const size_t cap = url.GetReplyCapForTesting ();", "GetReplyCapForTesting"),
            ("General/UTime.cpp", "size_t Cap (const UcURL* u) { return u->GetReplyCapForTesting (); }",
             "GetReplyCapForTesting"),
            ("Host/DG/DialogStore.cpp", "auto hook = &UcURL::SetReplyCapForTesting;", "SetReplyCapForTesting"),
            ("Host/DG/DialogStore.cpp", "    if (Check (UcURL::SetReplyCapForTesting (1)))", "SetReplyCapForTesting"),
            # the JSON parser named outside its one door
            ("Src/OlvanterLCA_Login.cpp", "    JSON::JDOMStringParser parser;", "JDOMStringParser"),
            ("General/UTime.cpp", "JSON::JDOMParser parser;", "JDOMParser"),
            # a function of the library that parses on its way, however it is reached
            ("Src/OlvanterLCA_Login.cpp", "int R (char* o) { return JSON::ReformatJSON (\"{}\", o); }", "ReformatJSON"),
            ("General/UTime.cpp", "using JSON::ReformatJSON;", "ReformatJSON"),
            ("Src/UcURL.cpp", "namespace J = JSON;\nint R (char* o) { return J::ReformatJSON (\"{}\", o); }",
             "ReformatJSON", 1),
            ("Src/UcURL.cpp", "int R (char* o) { return JSON::Reformat\\\nJSON (\"{}\", o); }", "ReformatJSON"),
            ("Src/UcURL.hpp", "#define REFORMAT JSON::ReformatJSON", "ReformatJSON"),
            # a name the library's headers declare that is not among those the add-on may use
            ("Src/UcURL.cpp", "const int failed = JSON::ErrParse;", "ErrParse"),
            # a file of Src/ of another extension
            ("Src/UcURL.inl", "JSON::JDOMStringParser parser;", "JDOMStringParser"),
            # a fixed temporary folder, or a shell, in tests, tools and benchmarks
            ("tests/http/CapTest.cpp", 'char pattern[] = "/tmp/zipkit-XXXXXX";', '"/tmp/zipkit-XXXXXX": a fixed '
             "temporary path escapes the TMPDIR"),
            ("tools/service/Double.cpp", 'const std::string ca = "/var/tmp/ca.pem";', '"/var/tmp/ca.pem"'),
            ("bench/Bench.cpp", 'const char* folder = "/tmp";', '"/tmp"'),
            ("tests/http/CapTest.cpp", 'auto folder = R"(/tmp/cap)";', 'R"(/tmp/cap)"'),
            ("tests/http/CapTest.cpp", 'auto folder = L"/tmp/cap";', 'L"/tmp/cap"'),
            ("tests/http/CapTest.cpp", '    std::system ("rm -rf folder");', "system: runs a shell"),
            ("tools/service/Double.cpp", 'int Run () { return system ("ls"); }', "system: runs a shell"),
            ("bench/Bench.cpp", 'FILE* pipe = popen ("ls", "r");', "popen: runs a shell"),
            ("bench/Bench.cpp", "FILE* pipe = ::popen\n(command, mode);", "popen: runs a shell"),
            ("tests/http/CapTest.cpp", "auto run = &std::system;", "system: runs a shell"),
            # a program started, a shell among them, by any of the exec and spawn calls
            ("tests/http/CapTest.cpp", '    execl ("/bin/sh", "sh", "-c", command, nullptr);', "execl: starts"),
            ("tests/http/CapTest.cpp", '    execlp ("sh", "sh", "-c", command, nullptr);', "execlp: starts a program"),
            ("tests/http/CapTest.cpp", '    execle ("/bin/sh", "sh", "-c", command, nullptr, env);', "execle: starts"),
            ("tools/service/Double.cpp", "    ::execv (argv[0], argv);", "execv: starts a program"),
            ("tools/service/Double.cpp", "    ::execvp (argv[0], argv);", "execvp: starts a program"),
            ("tools/service/Double.cpp", "    execvpe (argv[0], argv, env);", "execvpe: starts a program"),
            ("tools/service/Double.cpp", "    execve (argv[0], argv, environ);", "execve: starts a program"),
            ("bench/Bench.cpp", "    fexecve (fd, argv, environ);", "fexecve: starts a program"),
            ("bench/Bench.cpp", "    posix_spawn (&child, argv[0], nullptr, nullptr, argv, environ);",
             "posix_spawn: starts a program"),
            ("bench/Bench.cpp", 'const int spawned = posix_spawnp\n(&child, "sh", nullptr, nullptr, argv, environ);',
             "posix_spawnp: starts a program"),
            # the project's own launchers, however they are reached, and a macro of one
            ("tests/http/CapTest.cpp", '    Platform::Launch ({"sh", "-c", "rm -rf folder"});', "Platform::Launch: "
             "starts a program through the project's launcher"),
            ("tests/http/CapTest.cpp", 'namespace P = ::Platform;\nbool Play () { return P::PlaySound ("a.wav"); }',
             "Platform::PlaySound: starts a program", 1),
            ("tools/service/Double.cpp", 'using namespace Platform;\nbool Open () { return OpenWithDefaultApplication '
             '("x"); }', "Platform::OpenWithDefaultApplication: starts a program", 1),
            ("bench/Bench.cpp", 'long Run () { return USystem::Execute ("sh -c ls", nullptr, 0, false); }',
             "USystem::Execute: starts a program"),
            ("tests/http/CapTest.cpp", "using USystem::RunProgram;", "USystem::RunProgram: starts a program"),
            ("tests/http/CapTest.cpp", "#define START ::Platform::Launch", "Platform::Launch: starts a program"),
            # the stand-in's test interface is test code
            ("Host/testing/Hooks.cpp", '    std::system ("rm -rf folder");', "system: runs a shell"),
            ("Host/testing/Hooks.cpp", '    Platform::Launch ({"sh", "-c", "rm -rf folder"});', "Platform::Launch: "
             "starts a program"),
            ("Host/testing/Hooks.cpp", 'const char* folder = "/tmp/host";', '"/tmp/host": a fixed temporary path'),
            ("Host/testing/Hooks.cpp", "    const int fd = mkstemp (pattern.data ());", "mkstemp: makes a temporary"),
            # a temporary file or folder made from a template of its own: here a relative one, in the build folder
            ("tests/http/CapTest.cpp", 'char name[] = "zipkit-XXXXXX";\nmkdtemp (name);', "mkdtemp: makes a "
             "temporary file or folder from a template of its own", 1),
            ("tests/http/CapTest.cpp", "    const int fd = mkstemp (pattern.data ());", "mkstemp: makes a temporary"),
            ("tests/http/CapTest.cpp", "    const int fd = ::mkstemps (name, 5);", "mkstemps: makes a temporary"),
            ("tools/service/Double.cpp", "    const int fd = mkostemp (name, O_CLOEXEC);", "mkostemp: makes a"),
            ("bench/Bench.cpp", "    const int fd = mkostemps (name, 5, O_CLOEXEC);", "mkostemps: makes a temporary"),
            ("bench/Bench.cpp", "    const char* name = std::tmpnam (nullptr);", "tmpnam: makes a temporary"),
        ]
        for relative, text, name, *at in breaks:
            with self.subTest(text=text, file=relative):
                self.assert_refused(relative, text, name, *at)

    def test_a_name_the_library_gains_is_refused_until_placed(self):
        self.append("Host/include/JSON/Reader.hpp", "namespace JSON {\nValueRef ReadJSON (const char* text);\n}")
        line = self.append("Src/OlvanterLCA_Login.cpp", "JSON::ValueRef v = JSON::ReadJSON (\"{}\");")
        status, out = self.check()
        self.assertEqual(status, 1, out)
        self.assertIn("Src/OlvanterLCA_Login.cpp:%d: JSON::ReadJSON: only Src/BoundedJSON.cpp parses JSON" % line, out)
        # the library's headers missing, the rule would keep nothing: the check says so
        shutil.rmtree(os.path.join(self.root, "Host", "include"))
        status, out = self.check()
        self.assertEqual(status, 1, out)
        self.assertIn("no name found in the JSON library's headers", out)

    def test_the_general_librarys_launchers_are_read_from_its_source(self):
        # A function of General/USystem.cpp starts a program when its body calls a launcher of Platform, a shell or a
        # spawn, or another function of the file that does: so a test may not call it.
        functions = [
            ("OpenURL", True),  # through a helper of the file that calls Platform's
            ("RunProgram", True),
            ("Execute", True),  # a shell or a spawn of the system's
            ("PlaySoundFile", True),  # Platform::PlaySound, and its other overload through it
            ("GetMD5Hash", False),  # a launcher's name in a text only
            ("IsProgramRunning", False),  # a member of a launcher's name
        ]
        for name, starts in functions:
            with self.subTest(name=name):
                text = "bool Call () { return USystem::%s (nullptr); }" % name
                if starts:
                    self.assert_refused("tests/http/CapTest.cpp", text, "USystem::%s: starts a program through the "
                                        "project's launcher" % name)
                else:
                    self.reset()
                    self.assert_accepted("tests/http/CapTest.cpp", text)
        # a function the library gains, found through the one it calls; one that calls none is not
        for call, message in (("USystem::OpenHelp ()", "USystem::OpenHelp: starts a program"),
                              ("USystem::Version ()", None)):
            with self.subTest(call=call):
                self.reset()
                self.append("General/USystem.cpp", "namespace USystem {\nbool OpenHelp () { return OpenURL "
                            "(\"https://h\"); }\nint Version () { return 3; }\n}")
                line = self.append("tests/http/CapTest.cpp", "int Call () { return %s; }" % call)
                status, out = self.check()
                if message is None:
                    self.assertEqual(status, 0, out)
                else:
                    self.assertEqual(status, 1, out)
                    self.assertIn("tests/http/CapTest.cpp:%d: %s" % (line, message), out)

    def test_a_launchers_source_missing_or_unreadable_is_an_error(self):
        # without the launchers' header or the general library's source the launch rule would keep nothing of them
        header = os.path.join("Host", "include", "Platform", "Launcher.hpp")
        usystem = os.path.join("General", "USystem.cpp")
        cases = [
            (header, os.remove, "Host/include/Platform/Launcher.hpp:1: cannot be read"),
            (usystem, os.remove, "General/USystem.cpp:1: cannot be read"),
            (usystem, lambda path: (os.remove(path), os.mkdir(path)), "General/USystem.cpp:1: cannot be read"),
            (header, lambda path: open(path, "w").close(), "Host/include/Platform/Launcher.hpp:1: no function found "
             "in the launcher's header"),
            (usystem, lambda path: open(path, "w").close(), "General/USystem.cpp:1: no function of USystem found that "
             "starts a program"),
        ]
        for relative, spoil, message in cases:
            with self.subTest(file=relative, message=message):
                self.reset()
                spoil(os.path.join(self.root, relative))
                status, out = self.check()
                self.assertEqual(status, 1, out)
                self.assertIn(message, out)

    def test_declarations_and_test_code_pass(self):
        sound = [
            ("Src/UcURL.hpp", "    static GS::UniString GetCAFileForTesting ();"),
            ("Src/UcURL.cpp", "GS::UniString UcURL::GetCAFileForTesting ()"),
            ("Src/UcURL.cpp", "const std::vector<int>& Table::ItemsForTesting () const"),
            ("Host/testing/Hooks.cpp", "size_t Cap (const UcURL& u) { return u.GetReplyCapForTesting (); }"),
            ("Src/BoundedJSON.cpp", "JSON::JDOMParser other;"),
            ("Src/BoundedJSON.cpp", "int R (char* o) { return JSON::ReformatJSON (\"{}\", o); }"),
            # what the add-on may use of the library; the library's name in a text
            ("Src/UcURL.cpp", "JSON::ValueRef Empty () { return new JSON::ObjectValue; }"),
            ("Src/UcURL.cpp", 'const char* how = "JSON::ReformatJSON";'),
            # temporary paths that are no folder: within another text, a URL, a name that only begins alike; one
            # the stand-in's production code defaults to; and the fuzz target's, which says why
            ("tests/http/CapTest.cpp", 'const char* hostile = "$(touch /tmp/pwned)";'),
            ("tests/http/CapTest.cpp", 'const char* url = "file:///tmp/x";'),
            ("tests/http/CapTest.cpp", 'const char* name = "/tmpfiles";'),
            ("Host/DG/DialogStore.cpp", 'const char* fallback = "/tmp";'),
            ("tests/fuzz/InputFile.cpp", 'const char* other = "/tmp/olvanter-fuzz";'),
            # what the files listed for it may do, and what only looks like it elsewhere
            ("bench/hostile_bench.cpp", "    posix_spawn (&child, self.c_str (), &actions, nullptr, args, environ);"),
            ("tools/service/ServiceDouble.cpp", "    const int fd = mkstemp (pattern.data ());"),
            ("tests/http/CapTest.cpp", "    posix_spawn_file_actions_init (&actions);"),
            ("tests/http/CapTest.cpp", "    HostTest::TempFolder folder;  // not mkdtemp (name) by hand"),
            ("tests/http/CapTest.cpp", "    runner.execv (program);"),
            # the launchers' own tests; what only shares a launcher's name; the hook of the test interface
            ("tests/system/LauncherTest.cpp", '    USystem::Execute ("printf x", out, 1, true);'),
            ("tests/http/CapTest.cpp", '    RunnerTest::Execute ("ls");'),
            ("tests/http/CapTest.cpp", "    recorder.Launch (arguments);"),
            ("Host/testing/Hooks.cpp", "Platform::LaunchHandler previous = Platform::SetLaunchHandler (nullptr);"),
        ]
        for relative, text in sound:
            with self.subTest(text=text, file=relative):
                self.reset()
                self.assert_accepted(relative, text)


class ResourceIdsTest(FixtureCopy):
    fixture = "resources"

    def check(self, run=FixtureCopy.run_script):
        return run(self, "check-resource-ids.py", "--root", self.root)

    def assert_header_refused(self, old, new, message):
        """On a fresh copy, text of the header replaced makes the check fail, naming the line where it stood."""
        self.reset()
        header = "Src/OlvanterResources.hpp"
        with open(os.path.join(self.root, header), encoding="utf-8") as f:
            line = f.read().split(old)[0].count("\n") + 1
        self.replace(header, old, new)
        status, out = self.check()
        self.assertEqual(status, 1, out)
        self.assertIn("%s:%d: %s" % (header, line, message), out)

    def test_sound_tree_passes(self):
        status, out = self.check(FixtureCopy.run_program)
        self.assertEqual(status, 0, out)

    def test_drifts_are_refused(self):
        drifts = [
            # (file, old, new, what the check says)
            ("Resources/core.res", "STR# 32550", "STR# 32551", "Alert: string list 32550 is in no resource file"),
            ("Src/OlvanterResources.hpp", "ListOf<Alert> = 32550", "ListOf<Alert> = 32552", "string list 32552"),
            ("Resources/core.res", "56 The package", "57 The package", "Alert::PackageUnreadable: string list "
             "32550 has no item 56"),
            ("Src/OlvanterResources.hpp", "Cancel = 2", "Cancel = 4", "Alert::Cancel: string list 32550 has no item 4"),
            ("Src/OlvanterResources.hpp", "HidePalette }", "HidePalette, Toggle }", "MenuCommand::Toggle"),
            # a number moved onto another item that exists: one item named twice, one named by none
            ("Src/OlvanterResources.hpp", "HidePalette }", "HidePalette = 1 }", "item 1 is named already by "
             "MenuCommand::ShowPalette"),
            ("Src/OlvanterResources.hpp", "HidePalette }", "HidePalette = 1 }", "MenuCommand: item 2 of string list "
             "32540 is named by no enumerator"),
            ("Resources/core.res", "2 Cancel", "2 Cancel\n3 Retry", "Alert: item 3 of string list 32550 is named by "
             "no enumerator"),
            ("Resources/palette.res", "3 Roof", "3 Roof\n4 Floor", "ObjectTypeNameCount"),
            ("Resources/palette.res", "DLG 32520", "DLG 32521", "Layout::LoginPage: no 'DLG ' resource 32520"),
            ("Resources/palette.res", "ICON 32671", "ICON 32672", "Icon::Palette: no 'ICON' resource 32671"),
            ("Resources/core.res", "FILE 32500", "FILE 32501", "SeedMappingsFile: no 'FILE' resource 32500"),
            ("Src/OlvanterResources.hpp", "PaletteMenuItem = 1", "PaletteMenuItem = 2", "PaletteMenuItem"),
            ("Src/OlvanterResources.hpp", "constexpr short MenuId",
             "constexpr short Unknown = 1;\nconstexpr short MenuId", "Unknown: tell scripts/check-resource-ids.py"),
        ]
        for relative, old, new, message in drifts:
            with self.subTest(old=old, new=new):
                self.reset()
                self.replace(relative, old, new)
                status, out = self.check()
                self.assertEqual(status, 1, out)
                self.assertIn(message, out)


    def test_every_form_of_a_constant_is_read(self):
        # Each declares a layout 32599, which no resource file has.
        forms = [
            "inline constexpr short NewPage = 32599;",
            "constexpr short NewPage = LoginPage + 79;",
            "static const short NewPage {Res::Layout::LoginPage + 80 - 1};",
            "constexpr int NewPage (::Res::Layout::LoginPage + 79);",
            "constexpr short NewPage = static_cast<short> (0x7F57);",
            "constexpr short NewPage = 32'599;",
        ]
        for form in forms:
            with self.subTest(form=form):
                self.assert_header_refused("}  // namespace Layout", form + "\n}  // namespace Layout",
                                           "Layout::NewPage: no 'DLG ' resource 32599")

    def test_forms_the_check_cannot_read_are_refused(self):
        # (where in the header, what is put there, what the check says)
        layout, res, body = "}  // namespace Layout", "constexpr short MenuId", "    static_assert"
        forms = [
            (layout, "constexpr short NewPage = PageOf (1);", "NewPage: a value this check cannot read"),
            (layout, "constexpr short NewPage = 32520, OtherPage = 32599;", "NewPage: more than one constant"),
            (layout, "extern const short NewPage;", "NewPage: declared without a value"),
            (layout, "constexpr short NewPage () { return LoginPage + 79; }", "namespace Layout: a function"),
            (layout, "enum : short { NewPage = LoginPage + 79 };", "namespace Layout: an enum"),
            (layout, "template <int N> constexpr short Page = LoginPage + N;", "Page: a template of constants"),
            (layout, "namespace Popups {\nconstexpr short NewPage = 32599;\n}", "namespace Layout::Popups: tell"),
            (res, "enum Pages : short { NewPage = 32599 };", "enum Pages: an enum that is not an enum class"),
            (res, "#define NEW_PAGE (Res::Layout::LoginPage + 79)", "macro NEW_PAGE: this check reads constants"),
            (res, "struct Pages { static constexpr short New = 32599; };", "Pages::New: tell"),
            (body, "    return Layout::LoginPage + 79;", "LoginPage: a function of the header computes with a "
             "resource constant"),
            (body, "    return 32599;", "32599: a resource id outside the constants"),
        ]
        for where, form, message in forms:
            with self.subTest(form=form):
                self.assert_header_refused(where, form + "\n" + where, message)
        self.assert_header_refused("Cancel = 2", "Cancel = Index (Ok) + 1", "Alert::Cancel: a value this check "
                                   "cannot read")

    def test_sums_and_casts_of_existing_resources_pass(self):
        self.replace("Src/OlvanterResources.hpp", "}  // namespace Layout",
                     "constexpr short Again = static_cast<short> (LoginPage + 1 - 1);\n}  // namespace Layout")
        self.replace("Src/OlvanterResources.hpp", "Cancel = 2", "Cancel = Ok + 1")
        status, out = self.check()
        self.assertEqual(status, 0, out)

    def test_resource_ids_written_as_numbers_are_refused(self):
        written = [
            ("Src/Teamwork_RollDownPage.cpp", "GS::UniString T () { return RSGetIndString (32550, 99, 0); }",
             "32550"),
            ("Src/Teamwork_RollDownPage.cpp", "DG::Icon icon (module, 0x7FA7);", "0x7FA7"),
            ("Src/Teamwork_RollDownPage.cpp", "const short page = 32'520;", "32'520"),
            ("Src/X.inl", "Palette (module, 32520, module, guid)", "32520"),
            ("General/UInterface.cpp", "short Id () { return 32000; }", "32000"),
        ]
        for relative, text, number in written:
            with self.subTest(text=text):
                self.assert_refused(relative, text, "%s: a resource id written as a number: name it in "
                                    "Src/OlvanterResources.hpp" % number)


    def test_item_numbers_written_after_a_list_are_its_items(self):
        # In the header's own source, the one place beside the header that reads a list by its id
        helpers = "Src/OlvanterResources.cpp"
        missing = [
            "GS::UniString T () { return RSGetIndString (Res::ListOf<Res::Alert>, 99, module); }",
            "bool T (char* t) { return ACAPI_Resource_GetLocStr (t, Res::ListOf<Res::MenuCommand>, 3); }",
            "GS::UniString T () { return RSGetIndString (::Res::ListOf<Res::Alert>, short (57), module); }",
            "GS::UniString T () { return RSGetIndString (Res::ListOf<Res::Alert>, static_cast<short> (50 + 7), "
            "module); }",
            "using namespace Res;\nGS::UniString T () { return GetIndString (ListOf<Alert>, (short) 0, module); }",
        ]
        messages = ["ListOf<Alert>, 99: string list 32550 has no item 99",
                    "ListOf<MenuCommand>, 3: string list 32540 has no item 3",
                    "ListOf<Alert>, short ( 57 ): string list 32550 has no item 57",
                    "ListOf<Alert>, static_cast < short > ( 50 + 7 ): string list 32550 has no item 57",
                    "ListOf<Alert>, ( short ) 0: string list 32550 has no item 0"]
        for text, message in zip(missing, messages):
            with self.subTest(text=text):
                self.assert_refused(helpers, text, message, text.count("\n"))
        # in the header's own functions too
        self.assert_header_refused("    static_assert", "    Detail::ListText (ListOf<Alert>, 99);\n    static_assert",
                                   "ListOf<Alert>, 99: string list 32550 has no item 99")
        sound = [
            "GS::UniString T () { return RSGetIndString (Res::ListOf<Res::Alert>, 56, module); }",
            "GS::UniString T () { return RSGetIndString (Res::ListOf<Res::Alert>, 17, module); }",  # not named, held
            "GS::UniString T () { return RSGetIndString (Res::ListOf<Res::Alert>, Res::Index (Res::Alert::Ok), m); }",
            "GS::UniString T (short i) { return RSGetIndString (Res::ListOf<Res::Alert>, i + 98, module); }",
        ]
        for text in sound:
            with self.subTest(text=text):
                self.reset()
                self.assert_accepted(helpers, text)

    def test_lists_are_read_only_through_the_header_and_its_source(self):
        page = "Src/Teamwork_RollDownPage.cpp"
        listed = "ListOf: a string list is read only through Src/OlvanterResources.*"
        # (file, text, what the check says, the line of the text it names)
        refused = [
            # a list's id anywhere else, even with an item the list holds, held in a local, with an item through a
            # constant, in a macro
            (page, "GS::UniString T () { return RSGetIndString (Res::ListOf<Res::Alert>, 56, module); }", listed, 0),
            (page, "const short list = Res::ListOf<Res::Alert>;\nGS::UniString T () { return RSGetIndString (list, "
             "99, module); }", listed, 0),
            ("General/UInterface.cpp", "using namespace Res;\nconstexpr short item = 99;\nGS::UniString T () { return "
             "GetIndString (ListOf<Alert>, item, module); }", listed, 2),
            ("Src/X.inl", "#define LIST Res::ListOf", listed, 0),
            # an item made of a number or another value, by any cast, through an alias, or declared from one
            (page, "GS::UniString T () { return Res::Text (static_cast<Res::Alert> (99)); }",
             "static_cast < Res :: Alert > ( 99 ): makes a Res::Alert item of a value", 0),
            (page, "constexpr short item = 56;\nGS::UniString T () { return Res::Text (static_cast<Res::Alert> (item)); "
             "}", "static_cast < Res :: Alert > ( item ): makes a Res::Alert item", 1),
            (page, "GS::UniString T () { return Res::Text ((Res::Alert) 99); }", "( Res :: Alert ) 99: makes", 0),
            (page, "GS::UniString T () { return Res::Text (::Res::MenuCommand (3)); }", ":: Res :: MenuCommand ( 3 ): "
             "makes a Res::MenuCommand item", 0),
            (page, "const Res::Alert item {99};", "Res :: Alert item { 99 }: makes a Res::Alert item", 0),
            ("General/UInterface.cpp", "namespace R = Res;\nusing Item = R::Alert;\nGS::UniString T (short n) { "
             "return R::Text (Item {n}); }", "Item { n }: makes a Res::Alert item", 2),
            # in the header and its source, a number made an item
            ("Src/OlvanterResources.cpp", "GS::UniString T () { return Res::Text (static_cast<Res::Alert> (50 + 49)); "
             "}", "static_cast < Res :: Alert > ( 50 + 49 ): makes a Res::Alert item of a number", 0),
        ]
        for relative, text, message, at in refused:
            with self.subTest(text=text):
                self.assert_refused(relative, text, message, at)
        self.assert_header_refused("    static_assert", "    Text (static_cast<Alert> (ObjectTypeNameCount));\n"
                                   "    static_assert", "static_cast < Alert > ( ObjectTypeNameCount ): makes a "
                                   "Res::Alert item of a number")
        sound = [
            (page, "GS::UniString T () { return Res::Text (Res::Alert::PackageUnreadable); }"),
            (page, "const Res::Alert item {Res::Alert::Cancel};"),
            (page, "void Show (Res::Alert) {}\nsize_t Size () { return sizeof (Res::Alert) + 1; }"),
            # the header's source makes an item of a value: a function of the header, as ObjectTypeNameOf does
            ("Src/OlvanterResources.cpp", "Res::ObjectTypeName Of (short n) { return static_cast<Res::ObjectTypeName> "
             "(n + 1); }"),
        ]
        for relative, text in sound:
            with self.subTest(text=text):
                self.reset()
                self.assert_accepted(relative, text)


    def test_readers_of_string_lists_are_refused_outside_the_header_and_its_source(self):
        page = "Src/Teamwork_RollDownPage.cpp"
        reads = "reads any item of any string list; a list is read only through Src/OlvanterResources.*"
        # (file, text, the reader named, the line of the text it names)
        refused = [
            # each reader of the host's, however it is named, with an item the list holds or not
            (page, "GS::UniString T () { return RSGetIndString (Res::MenuPromptsId, 99, module); }", "RSGetIndString",
             0),
            (page, "GS::UniString T () { return ::RSGetIndString (Res::MenuId, 1, module); }", "RSGetIndString", 0),
            (page, "bool T (GS::UniString* t) { return RSGetIndString_ParamAdapter (t, Res::MenuId, 1, 0); }",
             "RSGetIndString_ParamAdapter", 0),
            (page, "bool T (char* t) { return ACAPI_Resource_GetLocStr (t, Res::MenuId, 1); }",
             "ACAPI_Resource_GetLocStr", 0),
            (page, "bool T (char* t) { return ACAPI_Resource_GetFixStr (t, Res::MenuId, 1); }",
             "ACAPI_Resource_GetFixStr", 0),
            (page, "auto read = &RSGetIndString;", "RSGetIndString", 0),
            ("Src/X.inl", "#define READ RSGetIndString", "RSGetIndString", 0),
            # in General/ too, but in the files that hold its own readers
            ("General/Texts.cpp", "GS::UniString T (short list) { return RSGetIndString (list, 1, 0); }",
             "RSGetIndString", 0),
            # the helpers' own functions
            (page, "GS::UniString T () { return Res::Detail::ListText (Res::MenuId, 99); }", "Res::Detail", 0),
            (page, "namespace D = ::Res::Detail;", "Res::Detail", 0),
            (page, "using namespace Res;\nGS::UniString T () { return Detail::ListText (MenuId, 1); }", "Res::Detail",
             1),
            # a function of General/ that reads a list its caller gives, with its namespace or an alias of it
            (page, "short T () { return UInterface::AlertBox (-1, Res::MenuId, 1, 0); }", "UInterface::AlertBox", 0),
            (page, "namespace U = UInterface;\nshort T () { return U::AlertBox (-1, Res::MenuId, 1, 0); }",
             "UInterface::AlertBox", 1),
        ]
        for relative, text, reader, at in refused:
            with self.subTest(text=text):
                self.assert_refused(relative, text, "%s: %s" % (reader, reads), at)
        # a function General/ gains that reaches one of its readers is one
        self.reset()
        self.append("General/Texts.cpp", "namespace Texts {\nshort Warn (short list) { return UInterface::AlertBox "
                    "(0, list, 1, 0); }\n}")
        line = self.append(page, "short T () { return Texts::Warn (Res::MenuId); }")
        status, out = self.check()
        self.assertEqual(status, 1, out)
        self.assertIn("%s:%d: Texts::Warn: %s" % (page, line, reads), out)
        self.assert_each_accepted([
            # the header's source reads the lists, through the host and General/; General/'s own readers
            ("Src/OlvanterResources.cpp", "GS::UniString T () { return RSGetIndString (Res::MenuId, 1, module); }"),
            ("Src/OlvanterResources.cpp", "short T () { return UInterface::AlertBox (-1, Res::MenuId, 1, 0); }"),
            ("General/UInterface.cpp", "GS::UniString T (short list) { return RSGetIndString (list, 1, 0); }"),
            # a function of General/ that reads no list; another resource reader of the host's; a member of a name
            # alike; a name only alike
            (page, "int T () { return UInterface::CheckMenuI (Res::MenuId, Res::PaletteMenuItem, true); }"),
            (page, "GSHandle T () { return RSLoadResource_ParamAdapter (FileType, 0, Res::SeedMappingsFile); }"),
            (page, "void T (Tree& tree) { tree.AlertBox (1); }"),
            (page, "namespace Detail { int Other (); }\nint T () { return Detail::Other (); }"),
        ])

    def test_the_hosts_resource_functions_are_each_known(self):
        rs, api = "Host/include/RS.hpp", "Host/include/API_Project.h"
        # (file, text, what the check says)
        unknown = [
            (rs, "GS::UniString RSGetIndStringOf (GSResModule module, short listId, short index);", "RSGetIndStringOf: "
             "tell scripts/check-resource-ids.py whether it reads a string list"),
            (api, "bool ACAPI_Resource_GetUniStr (GS::UniString* str, short resID, short index);",
             "ACAPI_Resource_GetUniStr: tell scripts/check-resource-ids.py"),
        ]
        for relative, text, message in unknown:
            with self.subTest(text=text):
                self.assert_refused(relative, text, message)
        # another function of the API is none of them
        self.reset()
        self.assert_accepted(api, "GSErrCode ACAPI_WriteReport (const GS::UniString& text, bool withDialog);")
        # without the host's resource header the rule would keep nothing: the check says so
        for spoil, message in ((os.remove, "Host/include/RS.hpp:1: cannot be read"),
                               (lambda path: open(path, "w").close(), "Host/include/RS.hpp:1: no reader of string "
                                "lists found in the host's headers")):
            with self.subTest(message=message):
                self.reset()
                spoil(os.path.join(self.root, rs))
                os.remove(os.path.join(self.root, api))
                status, out = self.check()
                self.assertEqual(status, 1, out)
                self.assertIn(message, out)

    def test_item_numbers_written_after_a_menu_list_are_its_items(self):
        page, helpers = "Src/Teamwork_RollDownPage.cpp", "Src/OlvanterResources.cpp"
        # (file, text, what the check says, the line of the text it names)
        missing = [
            (helpers, "GS::UniString T () { return RSGetIndString (Res::MenuPromptsId, 99, module); }",
             "MenuPromptsId, 99: string list 32510 has no item 99", 0),
            (page, "int T () { return UInterface::CheckMenuI (Res::MenuId, 99, true); }",
             "MenuId, 99: string list 32500 has no item 99", 0),
            (page, "using namespace Res;\nint T () { return UInterface::CheckMenuI (MenuId, short (2), true); }",
             "MenuId, short ( 2 ): string list 32500 has no item 2", 1),
            (page, "int T () { return UInterface::CheckMenuI (Res::MenuPromptsId, Res::PaletteMenuItem + 1, 1); }",
             "MenuPromptsId, Res :: PaletteMenuItem + 1: string list 32510 has no item 2", 0),
        ]
        for relative, text, message, at in missing:
            with self.subTest(text=text):
                self.assert_refused(relative, text, message, at)
        self.assert_each_accepted([
            (helpers, "GS::UniString T () { return RSGetIndString (Res::MenuPromptsId, 1, module); }"),
            (page, "int T () { return UInterface::CheckMenuI (Res::MenuId, Res::PaletteMenuItem, true); }"),
            (page, "GSErrCode T () { return ACAPI_MenuItem_RegisterMenu (Res::MenuId, Res::MenuPromptsId, 0, 0); }"),
            (page, "void T (API_MenuItemRef& r) { r.menuResID = Res::MenuId; r.itemIndex = Res::PaletteMenuItem; }"),
            (page, "int T (short item) { return UInterface::CheckMenuI (Res::MenuId, item + 98, true); }"),
        ])


class TestSummaryTest(FixtureCopy):
    fixture = "summary"

    def summary(self):
        return self.run_script("test-summary.py", self.root, "--tests-json", os.path.join(self.root, "tests.json"))

    def test_missing_shard_fails_and_disabled_cases_count_apart(self):
        status, out = self.summary()
        self.assertEqual(status, 1, out)
        self.assertIn("failed: json.2of2: no results in Testing/gtest/json-2.xml", out)
        self.assertIn("disabled: LoginTest.DISABLED_Refreshes", out)
        self.assertIn("not run: 1 skipped by their test, 1 disabled", out)
        last = out.strip().splitlines()[-1]
        self.assertEqual(last, "tests: 4 passed, 1 failed, 2 skipped")
        self.assertRegex(last, CLOSING_LINE)

    def test_every_shard_written_passes(self):
        shutil.copy(os.path.join(self.root, "Testing", "gtest", "core-1.xml"),
                    os.path.join(self.root, "Testing", "gtest", "json-2.xml"))
        status, out = self.summary()
        self.assertEqual(status, 0, out)
        self.assertEqual(out.strip().splitlines()[-1], "tests: 6 passed, 0 failed, 2 skipped")

    def test_failed_case_and_unreadable_results_fail(self):
        with open(os.path.join(self.root, "Testing", "gtest", "json-2.xml"), "w", encoding="utf-8") as f:
            f.write('<testsuites><testsuite name="S"><testcase name="Breaks" classname="S">'
                    '<failure message="x"/></testcase></testsuite></testsuites>')
        with open(os.path.join(self.root, "Testing", "gtest", "core-1.xml"), "w", encoding="utf-8") as f:
            f.write("<testsuites><testsuite")  # a process stopped while writing
        status, out = self.summary()
        self.assertEqual(status, 1, out)
        self.assertIn("failed: S.Breaks", out)
        self.assertIn("failed: core.1of2: unreadable results", out)
        self.assertEqual(out.strip().splitlines()[-1], "tests: 2 passed, 2 failed, 2 skipped")


if __name__ == "__main__":
    unittest.main()
