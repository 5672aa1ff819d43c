#ifndef LANTERN_CCSTATSIMAGE_H
#define LANTERN_CCSTATSIMAGE_H

// The statistics labels' char map, a PNG embedded at build time (tools/make-stats-image.py):
// 256 x 32, cells of 12 x 32 for '.', '/' and '0' to '9'.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

const unsigned char* cc_fps_images_png();
unsigned int cc_fps_images_len();

NS_CC_END

#endif
