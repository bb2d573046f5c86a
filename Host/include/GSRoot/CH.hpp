// Eight-bit C-string helpers of the host. Case type 0 compares exactly, 1 ignores case.
#ifndef GSROOT_CH_HPP
#define GSROOT_CH_HPP

#include "GSRoot/Types.hpp"

enum GSCaseType : Int32 { CS_CaseSensitive = 0, CS_CaseInsensitive = 1 };

// 0 when the texts are equal; otherwise -1 or 1 by their order. A length of -1 means "up to the zero byte".
Int32 CHCompareTexts (const char* text1, Int32 len1, const char* text2, Int32 len2, Int32 caseType = 0,
                      GSCharCode charCode = CC_Default);
bool CHEqualCStrings (const char* a, const char* b, Int32 caseType = 0, GSCharCode charCode = CC_Default);
// Copies at most capacity - 1 bytes and a zero byte; returns the number of bytes copied.
Int32 CHCopyC (const char* source, char* dest, Int32 capacity);

#endif
