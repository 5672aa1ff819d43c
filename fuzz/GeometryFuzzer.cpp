// Reads the input as the text of a point, a size and a rectangle ("{x,y}", "{w,h}",
// "{{x,y},{w,h}}"), as sheets and scripts give them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "cocoa/CCNS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = lantern_fuzz::textOf(data, size);
    lantern::CCPointFromString(text.c_str());
    lantern::CCSizeFromString(text.c_str());
    lantern::CCRectFromString(text.c_str());
    return 0;
}
