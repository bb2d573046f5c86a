// GS::Guid: 128-bit identifier; text form is 36 upper-case hexadecimal characters with hyphens.
#ifndef GSROOT_GUID_HPP
#define GSROOT_GUID_HPP

#include "GSRoot/UniString.hpp"

namespace GS {

class Guid {
public:
    // Same field layout as API_Guid.
    UInt32 time_low = 0;
    UInt16 time_mid = 0;
    UInt16 time_hi_and_version = 0;
    UInt8 clock_seq_hi_and_reserved = 0;
    UInt8 clock_seq_low = 0;
    UInt8 node[6] = {0, 0, 0, 0, 0, 0};

    Guid () = default;
    // Text that does not parse gives the null GUID.
    explicit Guid (const UniString& text) { ConvertFromString (text); }
    explicit Guid (const char* text) { ConvertFromString (UniString (text)); }

    // Accepts the 36-character form and the 38-character form in braces, any case.
    GSErrCode ConvertFromString (const UniString& text);
    UniString ToUniString () const;
    UniString ToString () const { return ToUniString (); }
    void Generate ();
    static Guid GenerateNew ()
    {
        Guid g;
        g.Generate ();
        return g;
    }
    UInt32 GetHashValue () const;
    bool IsNull () const;
    void Clear () { *this = Guid (); }

    bool operator== (const Guid& o) const;
    bool operator!= (const Guid& o) const { return !(*this == o); }
};

extern const Guid NULLGuid;

}  // namespace GS

#endif
