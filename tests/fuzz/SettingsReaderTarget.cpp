/*
 * Writes the fuzzer's bytes to this process's .cfg file and reads it as the settings file, seeking
 * the four keys the core looks up. Every word found must fit within the maximum row length. A
 * two-word value is also turned into a string with the recorder's character code, as the core
 * does. The file is removed after every run.
 */
#include "FuzzTargets.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "CSettingsRecorder.hpp"

int FuzzTarget::SettingsReader (const std::uint8_t* bytes, std::size_t size)
{
    const std::string path = WriteInputFile (".cfg", bytes, size);
    const IO::Location location (path.c_str ());
    CSettingsRecorder settings (CDataRecorder::UTF8Text, true);
    settings.SetFileLocation (&location);
    settings.SetRecordType (CDataRecorder::HostFileText);
    // Only a file that opened, with result 0, is read and closed.
    if (settings.FileOpen () == 0) {
        for (const char* key : {"ServerAddress", "CAFile", "ShowProjectProperties", "DebugMode"}) {
            const short words = settings.SeekValue (key);
            for (short i = 0; i < words; ++i) {
                const char* text = settings.GetWordText (i);
                if (text != nullptr && std::strlen (text) > CSettingsRecorder::MaxRowLength)
                    std::abort ();  // no word is longer than the row it came from
            }
            const GS::UniString value = words == 2 && settings.GetWordText (1) != nullptr
                                            ? GS::UniString (settings.GetWordText (1), settings.GetWordCharCode ())
                                            : GS::UniString ();
            (void)value;
        }
        settings.SeekSection ("Main");
        settings.FileClose ();
    }
    // The file is removed even when opening failed, so no input of this run is left behind for the
    // next one.
    std::remove (path.c_str ());
    return 0;
}
