// Export of generated models: the add-on's package writer plus the archive, beside a floor made of the same
// document bytes written by nlohmann/json and zipped by libzip at level 9, measured in the same run.
//
//   export_bench [elements ...]        (default: 10000 100000 500000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <zip.h>

#include "BenchSupport.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"
#include "ZipKit.hpp"

namespace {

std::string ReadFile (const std::string& path)
{
	std::ifstream in (path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf ();
	return text.str ();
}

bool FloorZip (const std::string& folder, const std::string& name, const std::string& archive)
{
	int error = 0;
	zip_t* za = zip_open (archive.c_str (), ZIP_CREATE | ZIP_TRUNCATE, &error);
	if (za == nullptr)
		return false;
	zip_source_t* src = zip_source_file (za, (folder + "/" + name).c_str (), 0, -1);
	zip_int64_t index = src ? zip_file_add (za, name.c_str (), src, ZIP_FL_OVERWRITE) : -1;
	if (index < 0 || zip_set_file_compression (za, static_cast<zip_uint64_t> (index), ZIP_CM_DEFLATE, 9) != 0) {
		zip_discard (za);
		return false;
	}
	return zip_close (za) == 0;
}

}  // namespace

int main (int argc, char** argv)
{
	const std::vector<size_t> sizes = Sizes (argc, argv, {10000, 100000, 500000});

	HostTest::TempFolder folder;
	const std::string work = folder.MakeFolder ("work");
	const std::string floorDir = folder.MakeFolder ("floor");
	HostTest::SetWorkFilesFolder (work);

	std::printf ("%10s %9s %9s %11s %9s %9s %11s %7s %7s %10s\n", "elements", "values", "add-on s", "add-on MB",
				 "floor s", "floor MB", "doc MB", "time x", "mem x", "zip KB");
	for (size_t n : sizes) {
		HostTest::NewProject ();
		HostTest::BuildGeneratedModel (n, 1);
		OlvanterLCA core;
		core.projectData.selectedSubProjectId = "S1";
		core.projectData.packageName = "bench";
		AddMappings (core.projectData.mappings);

		const std::string docPath = work + "/package.json";
		const std::string zipPath = work + "/OlvanterPackage.zip";
		bool ok = true;
		Measure addOn = Run ([&] {
			ok = core.CreateProjectJSON (IO::Location (docPath.c_str ()), OlvanterLCA::UploadType::ProductionResource);
			CZipArchive zip;
			ok = ok && zip.Open (zipPath.c_str (), CZipArchive::zipCreate) &&
				 zip.AddNewFiles (work.c_str (), "package.json", false, 9, true, 7, 65536) && zip.Close ();
		});
		if (!ok) {
			std::fprintf (stderr, "export failed at %zu elements\n", n);
			return 1;
		}
		const std::string document = ReadFile (docPath);
		size_t values = 0;
		nlohmann::ordered_json tree = nlohmann::ordered_json::parse (document);
		for (const auto& r : tree["ProductionResources"])
			values += r["Properties"].size ();

		// The floor: the same tree, already in memory, written as the same formatted text and zipped.
		Measure floor = Run ([&] {
			const std::string text = tree.dump (4);
			std::ofstream (floorDir + "/package.json", std::ios::binary) << text;
			ok = FloorZip (floorDir, "package.json", floorDir + "/floor.zip");
		});
		if (!ok) {
			std::fprintf (stderr, "floor failed at %zu elements\n", n);
			return 1;
		}
		const double zipKB = static_cast<double> (ReadFile (zipPath).size ()) / 1024.0;
		std::printf ("%10zu %9zu %9.2f %11.1f %9.2f %9.1f %11.1f %7.2f %7.2f %10.0f\n", n, values, addOn.seconds, addOn.peakMB,
					 floor.seconds, floor.peakMB, document.size () / 1048576.0, addOn.seconds / floor.seconds,
					 floor.peakMB > 0 ? addOn.peakMB / floor.peakMB : 0.0, zipKB);
		std::fflush (stdout);
	}
	return 0;
}
