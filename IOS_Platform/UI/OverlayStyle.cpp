/*
 * Defines the shared font name and scales layouts by the surface's shorter side.
 */
#include "OverlayStyle.h"

#include <algorithm>

namespace OverlayStyle {

const char* const kFontName = "WenQuanYi Micro Hei";

float layoutScale(const lantern::CCSize& surface)
{
    // A 640 by 1136 surface gives 640 / 320 = 2 pixels per point.
    return std::min(surface.width, surface.height) / kReferenceWidth;
}

}
