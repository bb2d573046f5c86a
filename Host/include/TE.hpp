// The host's text engine: fonts.
#ifndef TE_HPP
#define TE_HPP

#include "GSRoot.hpp"

namespace TE {

// Font style bits (combinable).
enum FontStyle : short { Plain = 0, Bold = 1, Italic = 2, Underline = 4 };

// A font: family, character code, style and size in points. The style is kept as the caller
// gives it (the host's style words differ between its layers).
class Font {
public:
    Font () = default;
    Font (const GS::UniString& family, GSCharCode charCode, short style, double size)
        : family (family), charCode (charCode), style (style), size (size)
    {
    }

    const GS::UniString& GetFamily () const { return family; }
    short GetStyle () const { return style; }
    double GetSize () const { return size; }

private:
    GS::UniString family;
    GSCharCode charCode = CC_Default;
    short style = 0;
    double size = 0.0;
};

class TextEngine {
public:
    // The family the host uses for a font name (the stand-in knows every family by its own name),
    // with its character code in *charCode when not null.
    static GS::UniString GetSimpleFontName (const GS::UniString& name, GSCharCode* charCode);
    static GS::UniString GetSimpleFontName (const GS::UniString& name, GSCharCode& charCode)
    {
        return GetSimpleFontName (name, &charCode);
    }
};

}  // namespace TE

#endif
