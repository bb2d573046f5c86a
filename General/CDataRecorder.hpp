// CDataRecorder: the typed record stream of the general library. One object reads or writes numbers and
// strings on one medium (a C file, a host file, a memory block, or a size counter that only adds up the
// bytes a write would take). The byte encoding of its typed operators is the format of every record the
// add-on keeps in a project: multi-byte values little-endian, strings as a 32-bit count and their units.
#ifndef CDATARECORDER_HPP
#define CDATARECORDER_HPP

#include <cstddef>
#include <cstdio>

#include "APIdefs_Base.h"
#include "GSRoot.hpp"
#include "InputOutput.hpp"

class CDataRecorder {
public:
    // What ReadLine delivers: UTF8Text gives UTF-8 (host character code 99); any other value gives
    // eight-bit text in host character code 3.
    enum TextEnc { EightBitText = 1, UTF8Text = 2 };

    // The medium, and whether strings carry their count.
    enum RecorderType {
        CFileBinary = 1,      // C file "rb"/"wb", strings with count
        MemoryBlock = 2,      // memory block, strings with count
        SizeCounter = 3,      // byte counter, strings with count
        CFileText = 4,        // C file "r"/"w", text: no count
        HostFileText = 5,     // host file, text: no count
        HostFileBinary = 6,   // host file, strings with count
        SizeCounterText = 7,  // byte counter, text: no count
        MemoryBlockText = 8,  // memory block, text: no count
        HostFileUTF16 = 9     // host file starting FF FE; UTF-16 strings without count, eight-bit with count
    };

    // ReadLine results.
    enum { LineRead = 0, DataEnd = 2 };

    // The line end WriteLine adds: CR.
    static constexpr char NEWLINE_STRING[] = "\r";

    explicit CDataRecorder (TextEnc textEncoding);
    virtual ~CDataRecorder ();
    CDataRecorder (const CDataRecorder&) = delete;
    CDataRecorder& operator= (const CDataRecorder&) = delete;

    // Set-up.
    void SetRecordType (RecorderType type) { recordType = type; }
    RecorderType GetRecordType () const { return recordType; }
    void SetSwap (GS::PlatformSign sign) { platformSign = sign; }
    // Takes effect at the next open or create (values below 1 count as 1).
    void SetCacheSize (int bytes) { cacheSize = bytes; }
    int GetCacheSize () const { return cacheSize; }
    void SetFileName (const char* name);
    void SetFileLocation (const IO::Location* location);
    // The block stays the caller's; position := its start, size := size.
    void SetDataStream (void* block, unsigned int blockSize);

    // Files: 0 success, 1 failure.
    int FileOpen ();
    int OpenArchiCADFile ();
    int FileCreate (int creator, int type, IO::File::OpenMode mode);
    // Writes the bytes still cached; 1 when any write of the file failed or the close failed.
    int FileClose ();
    bool FileExists ();
    int FileDelete ();
    void InitializeFileCache ();

    // Raw transfer: true when the medium took or gave all n bytes.
    bool SaveData (const void* data, unsigned long n);
    bool LoadData (void* data, unsigned long n);

    unsigned int GetPosition ();
    // A host file being written has its cached bytes written before it moves.
    void SetPosition (unsigned int position);
    unsigned int GetSize ();

    // Typed writers: the result of the transfers.
    bool operator<< (int value);
    bool operator<< (unsigned int value);
    bool operator<< (short value);
    bool operator<< (unsigned short value);
    bool operator<< (unsigned long long value);
    bool operator<< (double value);
    bool operator<< (float value);
    bool operator<< (bool value);
    bool operator<< (char value);
    bool operator<< (unsigned char value);
    bool operator<< (const char* text);            // eight-bit string
    bool operator<< (const unsigned short* text);  // UTF-16 string up to its zero unit
    bool operator<< (const GS::UniString& text);
    bool operator<< (const API_Guid& guid);

    // Typed readers: on failure the target keeps its value (strings: see each reader).
    bool operator>> (int& value);
    bool operator>> (unsigned int& value);
    bool operator>> (short& value);
    bool operator>> (unsigned short& value);
    bool operator>> (unsigned long long& value);
    bool operator>> (double& value);
    bool operator>> (float& value);
    bool operator>> (bool& value);
    bool operator>> (char& value);
    bool operator>> (unsigned char& value);
    bool operator>> (GS::UniString& text);
    bool operator>> (API_Guid& guid);
    // Eight-bit string into a caller's array; the capacity is the array's.
    template <std::size_t N>
    bool operator>> (char (&buffer)[N])
    {
        return ReadString (buffer, static_cast<USize> (N));
    }
    // Eight-bit string into a new array (new[], the caller's) of length + 1 bytes; *text is set on success only.
    bool operator>> (char** text);
    // UTF-16 string into a caller's array; the capacity is the array's, in units.
    template <std::size_t N>
    bool operator>> (unsigned short (&buffer)[N])
    {
        return ReadString (buffer, static_cast<USize> (N));
    }

    // String readers with the buffer's capacity (bytes, or units, terminator included). A string that does
    // not fit fails and is passed over, so the next read starts after it. A negative count, or one larger
    // than the bytes left, fails with the buffer untouched. A failed read of the bytes leaves an empty string.
    bool ReadString (char* buffer, USize capacity);
    bool ReadString (unsigned short* buffer, USize capacityUnits);

    // Text lines.
    bool WriteLine (const char* text);
    // 0 when a line was read and more data follows, 2 at the end of the data (also for record types
    // it does not serve). The buffer holds maxLen + 1 bytes.
    int ReadLine (char* buffer, unsigned int maxLen);
    // UTF-16 lines of record types 8 and 9; the buffer holds maxLen units (maxLen - 1 units and a zero).
    int ReadLine (unsigned short* buffer, unsigned int maxLen);

    // Memory blocks: moves after the first occurrence of the n-byte pattern at or after the position.
    bool SeekByteStream (const char* pattern, unsigned long n);

    // The character code of the lines ReadLine has delivered: UTF-8 (CC_UTF8) when the text is converted to
    // UTF-8 or is eight-bit text passed as it stands (read as UTF-8 by convention), the host's eight-bit code 3
    // (CC_WestEuropean) when a text with a byte-order mark was converted to eight bits.
    GSCharCode GetLineCharCode () const
    {
        return (textForm == 2 || textForm == 3) && textEnc != UTF8Text ? CC_WestEuropean : CC_UTF8;
    }

    // Version of the host-structure records being read (-17: records that carry no version).
    Int8 GetRecordVersion () const { return recordVersion; }
    void SetRecordVersion (Int8 version) { recordVersion = version; }

protected:
    bool IsCFileType () const { return recordType == CFileBinary || recordType == CFileText; }
    bool IsMemoryType () const { return recordType == MemoryBlock || recordType == MemoryBlockText; }
    bool IsCounterType () const { return recordType == SizeCounter || recordType == SizeCounterText; }
    bool IsHostFileType () const
    {
        return recordType == HostFileText || recordType == HostFileBinary || recordType == HostFileUTF16;
    }
    bool HasFileTarget () const { return fileLocation != nullptr || fileName != nullptr; }
    IO::Location GetTargetLocation () const;

    bool MakeCache ();
    void ReleaseCache ();
    void CloseCFile ();
    void ReleaseHostFile ();
    bool WriteToHostFile (const char* data, UInt64 n);
    bool FlushCache ();
    bool SaveToHostFile (const char* data, UInt64 n);
    bool LoadFromHostFile (char* data, UInt64 n);
    // The next n bytes of the memory block (the position moves past them), or null when it ends before.
    char* TakeMemory (unsigned long n);

    // The bytes the medium still holds after the position; false when the medium sets no limit.
    bool GetBytesLeft (UInt64* left);
    bool SkipBytes (UInt64 n);
    bool ReadCount (Int32* count);
    // Reads sizeof (Stored) bytes and converts them from the stream's platform; the target changes on success only.
    template <class Stored, class Target>
    bool ReadValue (Target& value, void (*convert) (GS::PlatformSign, Stored*));
    bool IsPlausibleCount (Int32 count, UInt64 unitBytes);

    void DetectTextForm ();
    void ConvertLine (char* buffer, USize length, unsigned int maxLen) const;
    bool ReadUnit16 (UInt16* unit);
    void UnreadUnit16 (UInt16 unit);
    int SkipLineEnds16 ();

    Int8 recordVersion = -17;  // version of the host-structure records being read
    Int32 textForm = 0;        // 0 unknown, 1 eight-bit, 2 UTF-8 with BOM, 3 UTF-16LE with BOM
    TextEnc textEnc;
    RecorderType recordType = SizeCounter;
    GS::PlatformSign platformSign = GS::Mactel_Platform_Sign;
    FILE* cFile = nullptr;
    char* fileName = nullptr;
    IO::Location* fileLocation = nullptr;
    char* cache = nullptr;
    Int32 cacheSize = 40000;
    Int32 cacheCapacity = 0;  // bytes of the cache as made (cacheSize may change before the next open)
    Int32 cachePosition = 0;
    Int32 cacheFill = 0;
    bool openForWriting = false;
    char* memoryStart = nullptr;
    UInt32 memoryPosition = 0;  // offset of the next byte from memoryStart
    UInt32 size = 0;            // memory block size, or the running count of a size counter
    IO::File* hostFile = nullptr;
    bool hostWriteFailed = false;  // some write of the host file failed since it was created

private:
    static int fileCreator;
    static int fileType;
};

#endif
