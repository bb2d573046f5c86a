// A short randomised-damage run of each fuzz target on a sound input, so the suite keeps them working; the
// fuzzer itself is run by hand (README.md).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../fixtures/StoredRecords.hpp"
#include "FuzzTargets.hpp"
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

// Flips, overwrites, cuts and repeats bytes of the input; never more than doubles it.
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
    std::mt19937 random (20261214);
    for (const Target& target : targets) {
        SCOPED_TRACE (target.name);
        ASSERT_FALSE (target.seed.empty ());
        target.run (reinterpret_cast<const std::uint8_t*> (target.seed.data ()), target.seed.size ());
        target.run (nullptr, 0);
        for (int round = 0; round < 300; ++round) {
            const std::string bytes = Damage (target.seed, random);
            target.run (reinterpret_cast<const std::uint8_t*> (bytes.data ()), bytes.size ());
        }
    }
}
