/*
 * Loads a project record from the fuzzer's bytes through an in-memory recorder. The data gets
 * known values and is saved to a byte string before the load. After a refused load it is saved
 * again, and both the bytes and the password must match their earlier values.
 */
#include "FuzzTargets.hpp"

#include <cstdlib>
#include <string>

#include "CDataRecorder.hpp"
#include "CDataStorage.hpp"
#include "OlvanterData.hpp"

namespace {

// Serialises the data through the storage layer. A failed save yields an empty string, so two
// failed saves compare equal.
std::string RecordOf (OlvanterData& data)
{
    GSHandle handle = nullptr;
    std::string bytes;
    if (CDataStorage::SaveToHandle (&handle, data) && handle != nullptr)
        bytes.assign (*handle, static_cast<size_t> (BMGetHandleSize (handle)));
    BMKillHandle (&handle);
    return bytes;
}

}  // namespace

int FuzzTarget::RecordLoad (const std::uint8_t* bytes, std::size_t size)
{
    std::string buffer (reinterpret_cast<const char*> (bytes), size);
    OlvanterData data;
    data.loginName = "before";
    data.password = "kept";
    const std::string before = RecordOf (data);

    CDataRecorder recorder (CDataRecorder::EightBitText);
    recorder.SetRecordType (CDataRecorder::MemoryBlock);
    // An empty input is passed as a null stream of length zero instead of a pointer into an empty
    // string.
    recorder.SetDataStream (buffer.empty () ? nullptr : &buffer[0], static_cast<unsigned int> (buffer.size ()));
    if (!data.Load (recorder)) {
        if (RecordOf (data) != before || !(data.password == "kept"))
            std::abort ();  // a refused record must leave the data as it was
    }
    return 0;
}
