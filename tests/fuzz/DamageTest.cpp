// A short randomised-damage run of each fuzz target on a sound input, so the suite keeps them working; the
// fuzzer itself is run by hand (README.md). The targets run in a child process: a finding (a broken rule, a
// sanitizer's report, a crash) ends the child, and the case fails naming the input, which the fuzz program's
// input file replays.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define OLV_LEAK_CHECK 1
#endif

#include "../fixtures/StoredRecords.hpp"
#include "FuzzTargets.hpp"
#include "HostTest/Project.hpp"
#include "ServiceDouble.hpp"

namespace {

std::string SoundPackage ()
{
    return R"({"CreateDate": "2026-01-01T00:00:00.000", "Name": "From the service",
  "PropertyMappings": [ {"PropertyID": "len", "UseTypeOlvanter": ["ObjectProperty"],
    "Property": {"PropertySource": {"PropertySet": "Olvanter", "PropertyName": "Length", "PropertyDirection": "Receive"},
                 "PropertyOlvanter": {"Unit": "mm", "OlvanterSetting": {"DisplayName": "Length"}}}} ],
  "Project": {"ProjectID": "S1", "ProjectProperties": [ {"PropertyID": "p", "Value": "text"}, {"PropertyID": "q", "Value": 2.5} ]},
  "ProductionResources": [ {"ProductionResourceID": "5E6A1D4C-0000-4000-8000-000000000001", "SecondaryID": "",
    "Properties": [ {"PropertyID": "len", "Value": 2500}, {"PropertyID": "b", "Value": true} ]} ]})";
}

std::string SoundSettings ()
{
    return "\xEF\xBB\xBF[Main]\r\nServerAddress \"https://lca.test.example/api\"\r\nCAFile \"/tmp/ca "
           "\\\"x\\\".pem\"\r\n"
           "DebugMode true\r\n\r\n[Other]\r\nShowProjectProperties TRUE, yes\r\n";
}

// Flips, overwrites, cuts and repeats bytes of the input.
std::string Damage (std::string bytes, std::mt19937& random)
{
    const int edits = 1 + static_cast<int> (random () % 6);
    for (int e = 0; e < edits && !bytes.empty (); ++e) {
        const size_t at = random () % bytes.size ();
        switch (random () % 4) {
            case 0:
                bytes[at] = static_cast<char> (bytes[at] ^ (1 << (random () % 8)));
                break;
            case 1:
                bytes[at] = static_cast<char> (random ());
                break;
            case 2:
                bytes.resize (at);
                break;
            default:
                bytes.insert (at, bytes.substr (at, std::min<size_t> (bytes.size () - at, 1 + random () % 64)));
                break;
        }
    }
    return bytes;
}

struct Target {
    const char* name;
    int (*run) (const std::uint8_t*, std::size_t);
    std::string seed;
};

constexpr int SoundInput = -2;
constexpr int EmptyInput = -1;
constexpr int NoInput = -3;  // a finding of no one input

// The input of a round: the sound input, the empty one, or the sound input damaged with the round's own random
// numbers, so the round's input can be made again.
std::string InputOf (const Target& target, int round, unsigned seed)
{
    if (round == SoundInput)
        return target.seed;
    if (round == EmptyInput)
        return std::string ();
    std::mt19937 random (seed + static_cast<unsigned> (round));
    return Damage (target.seed, random);
}

// An input a target failed on, and how its process ended.
struct Finding {
    int round;
    std::string input;
    std::string how;
};

// The bytes as a C++ string literal's body: printable ASCII as it is, the rest in octal escapes.
std::string Escaped (const std::string& bytes)
{
    std::string text;
    for (const unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char> (c);
        } else if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char> (c);
        } else {
            char escape[8];
            std::snprintf (escape, sizeof escape, "\\%03o", c);
            text += escape;
        }
    }
    return text;
}

std::string Which (int round)
{
    return round == SoundInput   ? "the sound input"
           : round == EmptyInput ? "the empty input"
                                 : "damaged input " + std::to_string (round);
}

std::string Report (const Finding& finding)
{
    if (finding.round == NoInput)
        return finding.how;
    return finding.how + " on " + Which (finding.round) + " (" + std::to_string (finding.input.size ()) +
           " bytes): \"" + Escaped (finding.input) + "\"";
}

std::string HowItEnded (int status)
{
    if (WIFSIGNALED (status))
        return std::string ("ended by signal ") + std::to_string (WTERMSIG (status)) + " (" +
               strsignal (WTERMSIG (status)) + ")";
    return "exited with status " + std::to_string (WEXITSTATUS (status));
}

// Runs the target on the sound input, the empty input and the damaged inputs of rounds 0 to rounds - 1, in child
// processes, so that a finding ends a child, not this process: returns the inputs the target failed on (at most
// limit; the rounds after a finding go on in a new child). A child's memory that leaks is a finding of its rounds.
std::vector<Finding> DamagePass (const Target& target, int rounds, unsigned seed, size_t limit = 3)
{
    std::vector<Finding> findings;
    // The round the child is at, which it writes before each and the parent reads when the child ended.
    void* shared = mmap (nullptr, sizeof (int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        findings.push_back ({NoInput, std::string (), "no memory shared with a child"});
        return findings;
    }
    volatile int* current = static_cast<volatile int*> (shared);
    // The host's default folders are made by this process, which removes them when it ends, not by a child, which
    // ends without removing anything.
    HostTest::WorkFilesFolder ();
    int first = SoundInput;
    while (first <= rounds && findings.size () < limit) {
        *current = first;
        std::fflush (nullptr);
        const pid_t child = fork ();
        if (child == 0) {
            for (int round = first; round < rounds; ++round) {
                *current = round;
                const std::string bytes = InputOf (target, round, seed);
                target.run (bytes.empty () ? nullptr : reinterpret_cast<const std::uint8_t*> (bytes.data ()),
                            bytes.size ());
            }
            *current = rounds;
#ifdef OLV_LEAK_CHECK
            if (__lsan_do_recoverable_leak_check () != 0)
                _exit (3);
#endif
            _exit (0);
        }
        int status = 0;
        if (child < 0 || waitpid (child, &status, 0) != child) {
            findings.push_back ({NoInput, std::string (), "no child process to run the target in"});
            break;
        }
        FuzzTarget::RemoveInputFiles (child);
        if (WIFEXITED (status) && WEXITSTATUS (status) == 0)
            break;
        const int round = *current;
        if (round >= rounds)
            findings.push_back ({NoInput, std::string (),
                                 "memory leaked while running " + Which (first) + " to " + Which (rounds - 1) +
                                     " (LeakSanitizer's report above names it)"});
        else
            findings.push_back ({round, InputOf (target, round, seed), HowItEnded (status)});
        first = round + 1;
    }
    munmap (shared, sizeof (int));
    return findings;
}

}  // namespace

TEST (FuzzTargets, SurviveRandomDamageOfASoundInput)
{
    const Target targets[] = {
        {"record load", FuzzTarget::RecordLoad, Fixtures::BuildRecord (Fixtures::SampleRecord (14)).Bytes ()},
        {"package reader", FuzzTarget::PackageReader, SoundPackage ()},
        {"settings reader", FuzzTarget::SettingsReader, SoundSettings ()},
        {"archive entry", FuzzTarget::ArchiveEntry, OlvService::MakeZip ("package.json", SoundPackage ())},
        {"JSON weight", FuzzTarget::JSONWeight, SoundPackage ()},
    };
    for (const Target& target : targets) {
        ASSERT_FALSE (target.seed.empty ()) << target.name;
        for (const Finding& finding : DamagePass (target, 300, 20261214))
            ADD_FAILURE () << target.name << ": " << Report (finding);
    }
}

// A finding fails the case with the input that caused it, and the pass goes on past it; this process lives on.
TEST (FuzzTargets, AFindingNamesItsInputAndThePassGoesOn)
{
    const Target cutShort = {"aborts on a short input",
                             [] (const std::uint8_t*, std::size_t size) {
                                 if (size < 20)
                                     std::abort ();
                                 return 0;
                             },
                             std::string ("\x01\"quoted\" \\ and 32 bytes in all\xff")};
    ASSERT_EQ (cutShort.seed.size (), 32u);
    const std::vector<Finding> findings = DamagePass (cutShort, 300, 7, 4);
    // the empty input first, then damaged inputs cut short, each as the round makes it again
    ASSERT_EQ (findings.size (), 4u);
    EXPECT_EQ (findings[0].round, EmptyInput);
    EXPECT_EQ (Report (findings[0]), "ended by signal " + std::to_string (SIGABRT) + " (" + strsignal (SIGABRT) +
                                         ") on the empty input (0 bytes): \"\"");
    for (size_t i = 1; i < findings.size (); ++i) {
        EXPECT_GT (findings[i].round, findings[i - 1].round);
        EXPECT_LT (findings[i].input.size (), 20u) << Report (findings[i]);
        EXPECT_EQ (findings[i].input, InputOf (cutShort, findings[i].round, 7));
    }
    const Target broken = {"aborts on anything", [] (const std::uint8_t*, std::size_t) -> int { std::abort (); },
                           cutShort.seed};
    const std::vector<Finding> first = DamagePass (broken, 300, 7, 1);
    ASSERT_EQ (first.size (), 1u);
    EXPECT_EQ (first[0].round, SoundInput);
    EXPECT_NE (
        Report (first[0]).find ("on the sound input (32 bytes): \"\\001\\\"quoted\\\" \\\\ and 32 bytes in all\\377\""),
        std::string::npos)
        << Report (first[0]);
}
