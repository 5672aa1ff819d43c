#ifndef LANTERN_CCUTILS_H
#define LANTERN_CCUTILS_H

// Small numeric helpers; ccNextPOT sizes textures for GPUs that need powers of two.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

// The smallest power of two not below x; 0 gives 0.
unsigned long ccNextPOT(unsigned long x);

NS_CC_END

#endif
