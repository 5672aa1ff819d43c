#ifndef LANTERN_CCUTILS_H
#define LANTERN_CCUTILS_H

// Small numeric helpers; ccNextPOT sizes textures for GPUs that need powers of two, and
// ccTypeInfoId gives the classes that implement getClassTypeInfo their id.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

// The smallest power of two not below x; 0 gives 0.
unsigned long ccNextPOT(unsigned long x);

// From 0, for each character of the type name: times 16777619 (modulo 2 to the 32), then XOR
// with the upper-case character.
long ccTypeInfoId(const char* typeName);

NS_CC_END

#endif
