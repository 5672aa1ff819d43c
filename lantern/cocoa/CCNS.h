#ifndef LANTERN_CCNS_H
#define LANTERN_CCNS_H

// Parsers of the brace notation that property-list files use for geometry:
// "{x,y}" for points and sizes, "{{x,y},{w,h}}" for rectangles.

#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

// Each gives the zero value for null or malformed text; unreadable numbers read as 0.
CCPoint CCPointFromString(const char* pszContent);
CCSize CCSizeFromString(const char* pszContent);
CCRect CCRectFromString(const char* pszContent);

NS_CC_END

#endif
