// IO::Name: one component of a file-system path.
#ifndef IO_NAME_HPP
#define IO_NAME_HPP

#include "GSRoot/UniString.hpp"
#include "IO/IOErrors.hpp"

namespace IO {

// A name never holds a separator: an empty text, ".", "..", or a text holding "/" or a zero character
// makes an invalid name (GetStatus gives BadName), which every location refuses.
class Name {
public:
    Name () = default;
    Name (const GS::UniString& text);
    Name (const char* utf8Text);

    GSErrCode GetStatus () const { return valid ? NoError : BadName; }
    bool IsValid () const { return valid; }
    const GS::UniString& ToString () const { return text; }

    // The extension is the text after the last dot that is not the first character.
    bool HasExtension () const;
    GS::UniString GetExtension () const;
    void DeleteExtension ();
    // Appends "." and the extension (given without its dot); refused when the result is not a valid name.
    GSErrCode AppendExtension (const GS::UniString& extension);

    bool operator== (const Name& other) const { return valid == other.valid && text == other.text; }
    bool operator!= (const Name& other) const { return !(*this == other); }

private:
    void Set (const GS::UniString& newText);

    GS::UniString text;
    bool valid = false;
};

}  // namespace IO

#endif
