// The cache of a host file keeps the size it was made with until the next open or create, whatever
// cache size is asked for in between.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "CDataRecorder.hpp"
#include "HostTest/Project.hpp"

TEST (RecorderReview, CacheSizeChangedWhileOpenWaitsForNextOpen)
{
    HostTest::TempFolder temp;
    const std::string path = temp.File ("big.bin");
    std::string content (300, '\0');
    for (std::size_t i = 0; i < content.size (); ++i)
        content[i] = static_cast<char> (i * 7);
    std::ofstream (path, std::ios::binary) << content;

    // Reading: a larger size asked for while open must not make the refill overrun the 16-byte cache.
    CDataRecorder in (CDataRecorder::EightBitText);
    in.SetRecordType (CDataRecorder::HostFileBinary);
    in.SetFileName (path.c_str ());
    in.SetCacheSize (16);
    ASSERT_EQ (in.FileOpen (), 0);
    in.SetCacheSize (200);
    std::string read;
    unsigned char byte = 0;
    while (in >> byte)
        read += static_cast<char> (byte);
    EXPECT_EQ (read, content);
    EXPECT_EQ (in.FileClose (), 0);

    // Writing: the same for the bytes gathered in the cache.
    const std::string outPath = temp.File ("out.bin");
    CDataRecorder out (CDataRecorder::EightBitText);
    out.SetRecordType (CDataRecorder::HostFileBinary);
    out.SetFileName (outPath.c_str ());
    out.SetCacheSize (16);
    ASSERT_EQ (out.FileCreate (0, 0, IO::File::WriteMode), 0);
    out.SetCacheSize (200);
    EXPECT_TRUE (out.SaveData (content.data (), 100));
    EXPECT_TRUE (out.SaveData (content.data () + 100, 200));
    EXPECT_EQ (out.FileClose (), 0);
    std::ifstream written (outPath, std::ios::binary);
    EXPECT_EQ (std::string ((std::istreambuf_iterator<char> (written)), std::istreambuf_iterator<char> ()), content);
}
