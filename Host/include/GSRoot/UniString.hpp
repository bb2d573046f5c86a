// GS::UniString: text held as UTF-16 code units, as the host keeps it.
#ifndef GSROOT_UNISTRING_HPP
#define GSROOT_UNISTRING_HPP

#include <iosfwd>
#include <string>

#include "GSRoot/Types.hpp"

namespace GS {

template <class T>
class Array;

enum CaseComparison { CaseSensitive = 0, CaseInsensitive = 1 };
enum CompareResult { Less = 0, Equal = 1, Greater = 2 };
enum SplitEmptyPartsMode { KeepEmptyParts = 0, SkipEmptyParts = 1 };

class UniChar {
public:
    UniChar () = default;
    UniChar (char c) : unit (static_cast<uchar_t> (static_cast<unsigned char> (c))) {}
    UniChar (uchar_t u) : unit (u) {}
    uchar_t GetValue () const { return unit; }
    operator uchar_t () const { return unit; }
    bool IsWhiteSpace () const;

private:
    uchar_t unit = 0;
};

class UniString {
public:
    // Temporary eight-bit or UTF-8 form of a string; valid while it lives.
    class CStr {
    public:
        explicit CStr (std::string t) : text (std::move (t)) {}
        const char* Get () const { return text.c_str (); }
        operator const char* () const { return text.c_str (); }
        USize GetLength () const { return static_cast<USize> (text.size ()); }

    private:
        std::string text;
    };

    UniString () = default;
    UniString (const char* text, GSCharCode charCode = CC_Default);
    UniString (const char* bytes, USize byteCount, GSCharCode charCode);
    UniString (const uchar_t* zeroTerminatedUnits);
    UniString (const uchar_t* units, USize count);
    UniString (const std::u16string& units) : units (units) {}
    UniString (std::u16string&& units) : units (std::move (units)) {}
    UniString (UniChar ch, USize count = 1) : units (count, ch.GetValue ()) {}

    // Decodes a UTF-8 byte buffer up to its first zero byte (or the end of the buffer).
    static UniString FromUTF8Buffer (const char* bytes, USize byteCount);

    CStr ToCStr (GSCharCode charCode = CC_Default) const;
    std::string ToUTF8 () const;
    // Copies at most maxUnits - 1 units and a terminating zero into a UTF-16 buffer of maxUnits units.
    void CopyToUStr (uchar_t* dst, USize maxUnits) const;

    USize GetLength () const { return static_cast<USize> (units.size ()); }
    bool IsEmpty () const { return units.empty (); }
    void Clear () { units.clear (); }
    uchar_t operator[] (UIndex i) const;
    uchar_t& operator[] (UIndex i);
    const uchar_t* ToUStr () const { return units.c_str (); }
    const std::u16string& Units () const { return units; }

    UniString& Append (const UniString& other)
    {
        units += other.units;
        return *this;
    }
    UniString& operator+= (const UniString& other)
    {
        units += other.units;
        return *this;
    }
    UniString& operator+= (UniChar ch)
    {
        units += ch.GetValue ();
        return *this;
    }
    UniString& operator+= (const char* text) { return Append (UniString (text)); }

    bool operator== (const UniString& o) const { return units == o.units; }
    bool operator!= (const UniString& o) const { return units != o.units; }
    bool operator== (const char* o) const { return *this == UniString (o); }
    bool operator!= (const char* o) const { return !(*this == UniString (o)); }
    bool operator<(const UniString& o) const { return units < o.units; }
    bool operator> (const UniString& o) const { return units > o.units; }
    bool operator<= (const UniString& o) const { return units <= o.units; }
    bool operator>= (const UniString& o) const { return units >= o.units; }

    bool IsEqual (const UniString& other, CaseComparison cc = CaseSensitive) const;
    CompareResult Compare (const UniString& other, CaseComparison cc = CaseSensitive) const;

    bool Contains (const UniString& sub) const { return units.find (sub.units) != std::u16string::npos; }
    bool Contains (UniChar ch) const { return units.find (ch.GetValue ()) != std::u16string::npos; }
    bool BeginsWith (const UniString& s) const
    {
        return units.compare (0, s.units.size (), s.units) == 0 && units.size () >= s.units.size ();
    }
    UIndex FindFirst (const UniString& sub, UIndex from = 0) const;
    UIndex FindFirst (UniChar ch, UIndex from = 0) const;
    UIndex FindLast (UniChar ch) const;
    UniString GetSubstring (UIndex from, USize length) const;
    UniString GetPrefix (USize length) const { return GetSubstring (0, length); }
    UniString GetSuffix (USize length) const;
    USize Count (const UniString& sub) const;
    void Delete (UIndex from, USize length);
    void Delete (UIndex at) { Delete (at, 1); }
    void Truncate (USize newLength);
    void Insert (UIndex at, const UniString& s);
    USize ReplaceAll (const UniString& from, const UniString& to);

    UniString ToUpperCase () const;
    UniString ToLowerCase () const;
    void SetToUpperCase () { *this = ToUpperCase (); }

    // Splits at any of the separator characters; returns the number of parts.
    USize Split (const UniString& separators, SplitEmptyPartsMode mode, Array<UniString>* parts) const;

    // printf-style formatting; the format is UTF-8, %s takes a UTF-8 C string.
    static UniString Printf (const char* format, ...) __attribute__ ((format (printf, 1, 2)));

private:
    std::u16string units;
};

UniString operator+ (const UniString& a, const UniString& b);
UniString operator+ (const UniString& a, const char* b);
UniString operator+ (const char* a, const UniString& b);

std::ostream& operator<< (std::ostream& os, const UniString& s);

// Case mapping of one UTF-16 unit (Latin, Greek and Cyrillic letters).
uchar_t ToUpperUnit (uchar_t u);
uchar_t ToLowerUnit (uchar_t u);

// Eight-bit host code page (character code 3): Windows-1252; ASCII passes unchanged.
uchar_t CodePage3ToUnit (unsigned char c);
char UnitToCodePage3 (uchar_t u);  // '?' where the code page has no such character

// UTF-8 form of UTF-16 units (a lone surrogate becomes U+FFFD): its length in bytes, and the encoding into a
// buffer of at least that many bytes (returns the end of the written bytes).
std::size_t UTF8Length (const uchar_t* units, std::size_t count);
char* EncodeUTF8 (const uchar_t* units, std::size_t count, char* out);

UniString ValueToUniString (Int32 value);
// Reads a number from the text; the value is 0 when the text is not a number. No white-space trimming.
bool UniStringToValue (const UniString& text, double& value, int mode = 1);
bool UniStringToValue (const UniString& text, Int32& value, int mode = 1);

}  // namespace GS

#endif
