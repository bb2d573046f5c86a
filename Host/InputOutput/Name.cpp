/*
 * Keeps one path component as text plus a validity flag. Unacceptable text is stored as empty and
 * marked invalid, and the extension members work on what follows the last dot.
 */
#include "IO/Name.hpp"

namespace IO {

namespace {

bool IsAcceptableName (const GS::UniString& text)
{
    // Rejects empty text, "." and "..", and any '/' or NUL, so a valid Name names exactly one
    // entry.
    if (text.IsEmpty () || text == "." || text == "..")
        return false;
    for (UIndex i = 0; i < text.GetLength (); ++i) {
        if (text[i] == u'/' || text[i] == 0)
            return false;
    }
    return true;
}

}  // namespace

Name::Name (const GS::UniString& text)
{
    Set (text);
}

Name::Name (const char* utf8Text)
{
    Set (utf8Text != nullptr ? GS::UniString (utf8Text, CC_UTF8) : GS::UniString ());
}

void Name::Set (const GS::UniString& newText)
{
    valid = IsAcceptableName (newText);
    text = valid ? newText : GS::UniString ();
}

bool Name::HasExtension () const
{
    const UIndex dot = text.FindLast (GS::UniChar ('.'));
    // The dot must be neither first nor last: "a.txt" has an extension, but ".bashrc" and "a." do
    // not.
    return dot != MaxUIndex && dot > 0 && dot + 1 < text.GetLength ();
}

GS::UniString Name::GetExtension () const
{
    if (!HasExtension ())
        return GS::UniString ();
    const UIndex dot = text.FindLast (GS::UniChar ('.'));
    return text.GetSubstring (dot + 1, text.GetLength () - dot - 1);
}

void Name::DeleteExtension ()
{
    if (HasExtension ())
        text.Truncate (text.FindLast (GS::UniChar ('.')));
}

GSErrCode Name::AppendExtension (const GS::UniString& extension)
{
    if (!valid)
        return BadName;
    GS::UniString extended = text;
    extended += GS::UniChar ('.');
    extended += extension;
    // The joined text is checked again so that a NUL in the extension is caught; on failure the
    // name is unchanged.
    if (!IsAcceptableName (extended) || extension.IsEmpty () || extension.Contains (GS::UniChar ('/')))
        return BadName;
    text = extended;
    return NoError;
}

}  // namespace IO
