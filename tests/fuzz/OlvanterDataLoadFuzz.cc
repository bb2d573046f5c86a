// libFuzzer target: the project record reader on arbitrary bytes. A record is either refused with
// the data unchanged, or loaded; it never crashes, hangs or allocates without bound.
//
// Build with clang (the whole tree, so that the stand-in host carries the same sanitizers):
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DOLV_SANITIZE=ON
//   ninja -C build/fuzz OlvanterCore Host
//   clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -IHost/include -IGeneral -ISrc \
//     tests/fuzz/OlvanterDataLoadFuzz.cc -Wl,--start-group build/fuzz/libOlvanterCore.a -Wl,--end-group \
//     -Lbuild/fuzz -lHost -lcurl -lssl -lcrypto -lz -lzip -Wl,-rpath,$PWD/build/fuzz -o build/fuzz/fuzz_olvanterdata
// Seed it with the stored records of tests/fixtures/StoredRecords.hpp for deeper runs.
//   build/fuzz/fuzz_olvanterdata -max_total_time=10
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CDataRecorder.hpp"
#include "CDataStorage.hpp"
#include "OlvanterData.hpp"

namespace {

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

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* bytes, std::size_t size)
{
    std::string buffer (reinterpret_cast<const char*> (bytes), size);
    OlvanterData data;
    data.loginName = "before";
    data.password = "kept";
    const std::string before = RecordOf (data);

    CDataRecorder recorder (CDataRecorder::EightBitText);
    recorder.SetRecordType (CDataRecorder::MemoryBlock);
    recorder.SetDataStream (buffer.empty () ? nullptr : &buffer[0], static_cast<unsigned int> (buffer.size ()));
    if (!data.Load (recorder)) {
        if (RecordOf (data) != before || !(data.password == "kept"))
            std::abort ();  // a refused record must leave the data as it was
    }
    return 0;
}
