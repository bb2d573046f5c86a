/*
 * Received numbers reach model units here: the two helpers in the unnamed namespace divide a real
 * or an integer by the factor. Each hands the value back unchanged when IsUsableFactor refuses the
 * factor, so neither ToModelUnits nor ParameterNumber can divide by 0 or by a non-finite factor.
 */
#include "ValueConversion.hpp"

#include <cmath>
#include <limits>

namespace {

double DivideReal (double value, double factor)
{
    return ValueConversion::IsUsableFactor (factor) ? value / factor : value;
}

Int32 DivideInteger (Int32 value, double factor)
{
    if (!ValueConversion::IsUsableFactor (factor))
        return value;
    // The quotient is truncated as a double before the cast: 2500 over factor 1000 gives 2.5, then
    // 2, and -2500 gives -2.
    const double quotient = std::trunc (static_cast<double> (value) / factor);
    // Clamped first because casting a double outside Int32's range is undefined: 5 over factor
    // 1e-9 is 5e9, returned as the maximum.
    if (quotient >= static_cast<double> (std::numeric_limits<Int32>::max ()))
        return std::numeric_limits<Int32>::max ();
    if (quotient <= static_cast<double> (std::numeric_limits<Int32>::min ()))
        return std::numeric_limits<Int32>::min ();
    return static_cast<Int32> (quotient);
}

}  // namespace

bool ValueConversion::IsUsableFactor (double factor)
{
    return std::isfinite (factor) && factor != 0.0;
}

API_Variant ValueConversion::ToModelUnits (const API_Variant& received, double factor)
{
    API_Variant converted = received;
    converted.intValue = DivideInteger (received.intValue, factor);
    converted.doubleValue = DivideReal (received.doubleValue, factor);
    return converted;
}

double ValueConversion::ParameterNumber (API_AddParID type, const API_Variant& received, double factor)
{
    switch (type) {
        case APIParT_Integer:
        case APIParT_Intens:
            return DivideReal (static_cast<double> (received.intValue), factor);
        case APIParT_Length:
        case APIParT_Angle:
            return DivideReal (received.doubleValue, factor);
        case APIParT_Boolean:
            return received.boolValue ? 1.0 : 0.0;
        default:
            return static_cast<double> (received.intValue);
    }
}
