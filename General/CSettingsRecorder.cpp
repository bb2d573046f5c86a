/*
 * Parses settings text held wholly in memory and writes settings rows through the base stream.
 * FileOpen reads the file into fileText and points rowStream, a memory-block recorder, at it.
 * SeekSection narrows sectionStart and sectionEnd to one section. SeekValue, AnalyseNextRow and
 * AnalyseRow read rows from rowStream and split them into the reused words array, whose first
 * wordCount entries are the current row. FreeTextBuffer runs on close, reopen and destruction, and
 * detaches rowStream before freeing the text. The writers produce the row shapes the reader
 * splits.
 */
#include "CSettingsRecorder.hpp"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

bool IsWhiteSpace (char c)
{
    // The cast to unsigned char matters because std::isspace is undefined for negative values,
    // which eight-bit text bytes become in a signed char.
    return std::isspace (static_cast<unsigned char> (c)) != 0;
}

// Resolves backslash escapes in place: "\\" gives "\", "\x" gives "x", a final backslash stays.
void ResolveEscapes (char* text)
{
    if (text == nullptr)
        return;
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        // The in[1] test keeps a final lone backslash instead of skipping past the terminator.
        if (*in == '\\' && in[1] != '\0')
            ++in;
        *out++ = *in;
    }
    *out = '\0';
}

// The section format split at "%s".
void MakeHeader (const char* format, const char* name, std::string* header, std::string* prefix)
{
    const std::string text (format);
    // For "[%s]" and "Doors" the prefix is "[" and the header is "[Doors]". Without "%s", find
    // gives npos, so both prefix and header are the whole format.
    const std::size_t at = text.find ("%s");
    *prefix = text.substr (0, at);
    *header = at == std::string::npos ? text : *prefix + name + text.substr (at + 2);
}

}  // namespace

// ---- STextWord ----

STextWord::STextWord (const STextWord& other) : isNumber (other.isNumber), value (other.value)
{
    // text is still null from its member initializer here, so SetWord's delete[] frees nothing and
    // the copy gets its own buffer.
    SetWord (other.text);
}

STextWord::STextWord (STextWord&& other) noexcept : isNumber (other.isNumber), value (other.value), text (other.text)
{
    // The source gives up its buffer so that only this word frees it.
    other.text = nullptr;
}

STextWord& STextWord::operator= (const STextWord& other)
{
    if (this != &other) {
        isNumber = other.isNumber;
        value = other.value;
        SetWord (other.text);
    }
    return *this;
}

STextWord& STextWord::operator= (STextWord&& other) noexcept
{
    if (this != &other) {
        isNumber = other.isNumber;
        value = other.value;
        // This word's own buffer is freed before it takes the other's.
        delete[] text;
        text = other.text;
        other.text = nullptr;
    }
    return *this;
}

STextWord::~STextWord ()
{
    delete[] text;
}

void STextWord::SetWord (const char* newText, Int32 length)
{
    char* copy = nullptr;
    if (newText != nullptr) {
        // A length of -1 means up to the NUL. A given length copies exactly that many bytes, which
        // is how AnalyseRow cuts a word out of the middle of a row.
        const std::size_t n = length < 0 ? std::strlen (newText) : static_cast<std::size_t> (length);
        copy = new char[n + 1];
        std::memcpy (copy, newText, n);
        copy[n] = '\0';
    }
    // The copy is made before the old text is freed, so newText may point into this word's own
    // text.
    delete[] text;
    text = copy;
}

// ---- CSettingsRecorder ----

CSettingsRecorder::CSettingsRecorder (CDataRecorder::TextEnc encoding, bool escapes)
    : CDataRecorder (encoding), rowStream (CDataRecorder::EightBitText), escapes (escapes)
{
    // Rows are read from the in-memory copy of the file, not from the file itself.
    rowStream.SetRecordType (CDataRecorder::MemoryBlock);
}

CSettingsRecorder::~CSettingsRecorder ()
{
    FreeTextBuffer ();
}

int CSettingsRecorder::FileOpen ()
{
    // A non-zero code from the base is passed through unchanged.
    const int opened = CDataRecorder::FileOpen ();
    if (opened != 0)
        return opened;

    // The whole length, also beyond what a 32-bit size can tell.
    UInt64 length = GetSize ();
    // A failed GetDataLength sets the length to 0, which is then reported as not opened.
    if (IsHostFileType () && hostFile != nullptr && hostFile->GetDataLength (&length) != NoError)
        length = 0;
    if (length == 0 || length > MaxFileSize)
        return 1;

    // Any text from an earlier open is freed, and rowStream is detached, before the new buffer is
    // made.
    FreeTextBuffer ();
    // The nothrow form turns a failed allocation of up to MaxFileSize bytes into a return of 1
    // instead of an exception.
    char* text = new (std::nothrow) char[length];
    if (text == nullptr)
        return 1;
    SetPosition (0);
    if (!LoadData (text, static_cast<unsigned long> (length))) {
        delete[] text;
        return 1;
    }
    fileText = text;
    // The buffer holds exactly length bytes with no terminator, so rowStream is bounded by the
    // length. The length fits in unsigned int because it is at most MaxFileSize.
    rowStream.SetDataStream (fileText, static_cast<unsigned int> (length));
    // Until SeekSection runs, the section is the whole text.
    sectionStart = 0;
    sectionEnd = static_cast<UInt32> (length);
    return 0;
}

int CSettingsRecorder::FileClose ()
{
    const int result = CDataRecorder::FileClose ();
    FreeTextBuffer ();
    return result;
}

void CSettingsRecorder::FreeTextBuffer ()
{
    // rowStream is detached before the delete so that it never refers to freed text.
    rowStream.SetDataStream (nullptr, 0);
    delete[] fileText;
    fileText = nullptr;
    sectionStart = 0;
    sectionEnd = 0;
}

const STextWord* CSettingsRecorder::GetWord (Int32 index) const
{
    if (index < 0 || index >= wordCount)
        return nullptr;
    // wordCount, not the array size, is the bound, so slots left over from a longer earlier row
    // are never returned.
    return &words[static_cast<UIndex> (index)];
}

const char* CSettingsRecorder::GetWordText (Int32 index) const
{
    const STextWord* word = GetWord (index);
    return word == nullptr ? nullptr : word->text;
}

void CSettingsRecorder::AddTextWord (const STextWord& word)
{
    // Slots from earlier rows are reused. The array grows only when a row has more words than any
    // row before it.
    if (static_cast<USize> (wordCount) < words.GetSize ())
        words[static_cast<UIndex> (wordCount)] = word;
    else
        words.Push (word);
    ++wordCount;
}

void CSettingsRecorder::AnalyseRow (char* row, bool commaMode)
{
    // Only the count is reset; the slots and their texts stay until overwritten.
    wordCount = 0;
    if (row == nullptr)
        return;

    const char* p = row;
    while (true) {
        // In comma mode commas count as separators, so "a, b" gives two words and ",," gives none.
        while (*p != '\0' && (IsWhiteSpace (*p) || (commaMode && *p == ',')))
            ++p;
        if (*p == '\0')
            return;

        const char* start = p;
        const char* end = p;
        if (*p == '"') {
            // Up to the next quote preceded by an even number of backslashes.
            start = p + 1;
            // In "a\"b" c the quote after a single backslash does not end the word, so the word is
            // a\"b, then c follows. A quote after two backslashes ends the word. An unclosed quote
            // runs to the end of the row.
            int backslashes = 0;
            for (end = start; *end != '\0'; ++end) {
                if (*end == '"' && backslashes % 2 == 0)
                    break;
                backslashes = *end == '\\' ? backslashes + 1 : 0;
            }
        } else {
            while (*end != '\0' && !IsWhiteSpace (*end) && !(commaMode && *end == ','))
                ++end;
        }

        STextWord word;
        word.SetWord (start, static_cast<Int32> (end - start));
        double number = 0.0;
        // The number test runs on the text before escapes are resolved, and "12abc" counts as the
        // number 12.
        if (std::sscanf (word.text, "%lf", &number) == 1) {
            word.isNumber = 1;
            word.value = number;
        }
        AddTextWord (word);
        // Escapes are resolved in the stored slot, not in the local word that was copied into it.
        if (escapes)
            ResolveEscapes (words[static_cast<UIndex> (wordCount - 1)].text);

        if (*end == '\0')
            return;
        // This skips the closing quote or the delimiter. A quote with no delimiter after it is
        // therefore followed directly by the next word.
        p = end + 1;  // the closing quote or the delimiter
    }
}

bool CSettingsRecorder::ReadRow (char* row, int* result)
{
    *result = rowStream.ReadLine (row, MaxRowLength);
    // A last row without a line end still counts when it delivered text.
    return *result == CDataRecorder::LineRead || row[0] != '\0';
}

bool CSettingsRecorder::AnalyseNextRow (short& count, bool commaMode)
{
    char row[MaxRowLength + 1];
    int result = 0;
    // Without file text the row is made empty, so AnalyseRow clears the words, the count becomes 0
    // and the result is false.
    const bool more = fileText != nullptr && ReadRow (row, &result);
    if (fileText == nullptr)
        row[0] = '\0';
    AnalyseRow (row, commaMode);
    count = static_cast<short> (wordCount);
    return more;
}

short CSettingsRecorder::SeekValue (const char* key)
{
    if (fileText == nullptr || key == nullptr)
        return 0;
    const Int32 keyLength = static_cast<Int32> (std::strlen (key));
    char row[MaxRowLength + 1];
    // Each search restarts at the section start, so earlier reads do not hide a key.
    rowStream.SetPosition (sectionStart);
    while (true) {
        int result = 0;
        ReadRow (row, &result);
        AnalyseRow (row, false);
        if (wordCount >= 1) {
            const char* first = words[0].text;
            if (CHCompareTexts (first, static_cast<Int32> (std::strlen (first)), key, keyLength, 0, CC_Default) == 0)
                return static_cast<short> (wordCount);
        }
        // Each row is compared before the bound is tested, so the row that reaches sectionEnd is
        // still examined. The search also stops at the end of the text.
        if (result != CDataRecorder::LineRead || rowStream.GetPosition () >= sectionEnd)
            return 0;
    }
}

bool CSettingsRecorder::SeekSection (const char* name)
{
    if (fileText == nullptr || name == nullptr)
        return false;
    std::string header;
    std::string prefix;
    MakeHeader (sectionFormat, name, &header, &prefix);

    char row[MaxRowLength + 1];
    bool found = false;
    // The whole text is scanned, whatever section was current before.
    rowStream.SetPosition (0);
    while (true) {
        int result = 0;
        ReadRow (row, &result);
        // The header may appear anywhere in the row, and a later matching row moves the start
        // again. The start is the position after the header row.
        if (std::strstr (row, header.c_str ()) != nullptr) {
            found = true;
            sectionStart = rowStream.GetPosition ();
            sectionEnd = sectionStart;
        } else if (found && std::strncmp (row, prefix.c_str (), prefix.size ()) == 0) {
            // The first later row that starts with the prefix, for "[%s]" any row starting with
            // "[", ends the section. sectionEnd is the position after that row.
            sectionEnd = rowStream.GetPosition ();
            return true;
        }
        if (result != CDataRecorder::LineRead)
            break;
    }
    // With no following header the section runs to the end of the text. When no header was found,
    // sectionStart keeps its previous value.
    sectionEnd = rowStream.GetSize ();
    return found;
}

bool CSettingsRecorder::WriteSection (const char* name)
{
    if (name == nullptr)
        return false;
    std::string header;
    std::string prefix;
    MakeHeader (sectionFormat, name, &header, &prefix);
    bool written = (*this << NEWLINE_STRING);
    // The write is placed before && so that a failed earlier write does not skip it. The result is
    // still false if any part failed.
    written = WriteLine ((header + NEWLINE_STRING).c_str ()) && written;
    written = (*this << NEWLINE_STRING) && written;
    return written;
}

bool CSettingsRecorder::WriteValue (const char* key, const char* value, ...)
{
    if (key == nullptr)
        return false;
    // WriteValue ("Size", "10", "", nullptr) gives: Size, three spaces, 10, then "" in quotes.
    std::string line (key);
    line += "  ";
    va_list values;
    va_start (values, value);
    for (const char* v = value; v != nullptr; v = va_arg (values, const char*)) {
        // An empty value gets quotes so that it still reads back as a word.
        bool quote = *v == '\0';
        std::string escaped;
        for (const char* c = v; *c != '\0'; ++c) {
            if (*c == '"' || *c == '\\')
                escaped += '\\';
            escaped += *c;
            quote = quote || IsWhiteSpace (*c);
        }
        line += ' ';
        line += quote ? "\"" + escaped + "\"" : escaped;
    }
    va_end (values);
    line += NEWLINE_STRING;
    return *this << line.c_str ();
}

bool CSettingsRecorder::WriteComment (const char* text)
{
    // The "// " prefix is written first, and the text is written even when the prefix failed.
    const bool written = (*this << "// ");
    return WriteLine (text == nullptr ? "" : text) && written;
}
