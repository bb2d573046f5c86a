// Text form of JSON documents: parsing into a value tree and writing it back.
#ifndef JSON_JDOM_HPP
#define JSON_JDOM_HPP

#include "GSRoot.hpp"
#include "JSON/Value.hpp"

namespace JSON {

// Error code of a text that is not a JSON document.
constexpr GSErrCode ErrParse = static_cast<GSErrCode> (0x810A0001);
// Deepest nesting of arrays and objects that the parser accepts.
constexpr int MaxNestingDepth = 512;

class JDOMStringParser {
public:
    JDOMStringParser () = default;
    // Parses a whole document. Malformed text (or nesting deeper than MaxNestingDepth) gives a null Ref
    // and leaves the reason in GetLastError.
    ValueRef Parse (const GS::UniString& text);
    ValueRef ParseUTF8 (const char* bytes, USize byteCount);
    const GS::UniString& GetLastError () const { return lastError; }

private:
    GS::UniString lastError;
};

// Writes the tree as text. formatted: line breaks and indentation; realDigits: significant digits of
// real numbers (at least 1, at most 17). Integers are written without fraction; a real always carries a
// fraction or an exponent, so it reads back as a real. Members are written in the order they were added.
// Returns NoError, or ErrParse for a null root.
GSErrCode JDOMStringWriter (const ValueRef& root, GS::UniString& out, bool formatted = true, int realDigits = 10);

// Parses and writes the text again; the error code of the parse.
GSErrCode ReformatJSON (const GS::UniString& in, GS::UniString& out, bool formatted = true, int realDigits = 10);

}  // namespace JSON

#endif
