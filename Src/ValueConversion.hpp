// Values the service sends are in the service's units; the model holds them in the units of the mapping's
// Archicad source. A mapping's conversion factor is the number of service units per model unit, so a
// received number is divided by it. The write-back writes the converted value and the element list compares
// with it, both through these functions.
#ifndef VALUECONVERSION_HPP
#define VALUECONVERSION_HPP

#include "ACAPinc.h"

namespace ValueConversion {

// Whether a factor can convert: 0 or a factor that is not a finite number would turn every value into
// infinity or NaN. Such a factor is neither stored from the pages nor used to divide.
bool IsUsableFactor (double factor);

// The received value in the model's units: the real member divided by the factor, the integer member
// divided and truncated toward zero (kept within the integer's range); text, flag and GUID as received.
// An unusable factor leaves the value as received.
API_Variant ToModelUnits (const API_Variant& received, double factor);

// The number a GDL parameter of this numeric type gets from the received value: integer and light
// intensity parameters the integer member divided by the factor (not truncated), length and angle
// parameters the real member divided by the factor, boolean parameters 1 or 0 by the flag, every other
// type the integer member as it was received.
double ParameterNumber (API_AddParID type, const API_Variant& received, double factor);

}  // namespace ValueConversion

#endif
