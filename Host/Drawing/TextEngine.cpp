/*
 * Returns the name unchanged and reports the default character code when asked.
 */
#include "TE.hpp"

namespace TE {

GS::UniString TextEngine::GetSimpleFontName (const GS::UniString& name, GSCharCode* charCode)
{
    if (charCode != nullptr)
        *charCode = CC_Default;
    return name;
}

}  // namespace TE
