#include "OlvanterResources.hpp"

namespace Res::Detail {

GS::UniString ListText (short listId, short item)
{
    return RSGetIndString (listId, item, ACAPI_GetOwnResModule ());
}

}  // namespace Res::Detail
