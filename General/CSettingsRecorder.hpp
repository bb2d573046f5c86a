// CSettingsRecorder: reads and writes small settings text files made of rows of words: a key followed by
// its values, optionally grouped into sections under a header row "[name]". A word is a run of characters
// up to white space (and a comma in comma mode), or a double-quoted text; with escapes on, a backslash
// keeps the character after it (two backslashes give one).
#ifndef CSETTINGSRECORDER_HPP
#define CSETTINGSRECORDER_HPP

#include "CDataRecorder.hpp"

// One word of a row.
struct STextWord {
    Int32 isNumber = 0;    // 1 when the text starts with a number ("%lf"), else 0
    double value = 0.0;    // that number, 0 otherwise
    char* text = nullptr;  // the word after quote removal and escape resolution; null when it has none

    STextWord () = default;
    STextWord (const STextWord& other);
    STextWord (STextWord&& other) noexcept;
    STextWord& operator= (const STextWord& other);
    STextWord& operator= (STextWord&& other) noexcept;
    ~STextWord ();

    // Replaces the text with a copy of length bytes (-1: up to the NUL); a null text leaves no text.
    void SetWord (const char* newText, Int32 length = -1);
};

class CSettingsRecorder : public CDataRecorder {
public:
    // Longest row delivered; a longer row is cut there.
    static constexpr unsigned int MaxRowLength = 4000;
    // Largest file the reader holds in memory; a larger file is reported as not opened.
    static constexpr UInt64 MaxFileSize = 64ULL * 1024 * 1024;

    CSettingsRecorder (CDataRecorder::TextEnc encoding, bool escapes);
    ~CSettingsRecorder () override;

    // Opens the file set on the base (record type, location or name) and reads its whole text.
    // 0 on success; otherwise non-zero: the base's error (1 for a missing file), 1 for an empty file,
    // a file larger than MaxFileSize, a text that cannot be allocated or a failed read.
    int FileOpen ();
    // The base's FileClose, then the text is released.
    int FileClose ();

    // Word count of the first row in the current section whose first word is the key (case-sensitive);
    // 0 when there is none. That row's words stay available until the next search or analysis.
    short SeekValue (const char* key);
    // True when a header row "[name]" was found; the section bounds are then that section's.
    bool SeekSection (const char* name);

    // Splits a row (NUL-terminated) into words.
    void AnalyseRow (char* row, bool commaMode);
    // Reads the next row (at most MaxRowLength bytes) and analyses it; true when more data follows or
    // the row is not empty.
    bool AnalyseNextRow (short& count, bool commaMode);
    void AddTextWord (const STextWord& word);
    void FreeTextBuffer ();

    // The words of the last analysed row: word 0 is the key, word 1 its first value.
    Int32 GetWordCountForTesting () const { return wordCount; }
    // Null when index is outside the last row.
    const STextWord* GetWord (Int32 index) const;
    // The word's text; null when index is outside the last row.
    const char* GetWordText (Int32 index) const;
    // The character code of the words' texts (see CDataRecorder::GetLineCharCode): UTF-8, or the host's
    // eight-bit code 3 for a file that starts with a byte-order mark.
    GSCharCode GetWordCharCode () const { return rowStream.GetLineCharCode (); }

    // Writers over the base stream, which the caller has created as a text type.
    bool WriteSection (const char* name);
    // The key, two spaces, then each value after a space (quoted when empty or holding white space,
    // with \" and \\ escapes); the list of values ends with a null pointer.
    bool WriteValue (const char* key, const char* value, ...);
    bool WriteComment (const char* text);

private:
    bool ReadRow (char* row, int* result);

    GS::Array<STextWord> words;
    Int32 wordCount = 0;
    char* fileText = nullptr;
    CDataRecorder rowStream;
    UInt32 sectionStart = 0;
    UInt32 sectionEnd = 0;
    bool escapes;
    const char* sectionFormat = "[%s]";
};

#endif
