#include "cocoa/CCNestedCopy.h"

NS_CC_BEGIN

thread_local int CCNestedCopy::s_depth = 0;

NS_CC_END
