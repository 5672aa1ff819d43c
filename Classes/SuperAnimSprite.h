#ifndef TALVOK_SUPERANIMSPRITE_H
#define TALVOK_SUPERANIMSPRITE_H

// A sprite for one image of a .sam animation, kept under the path it was loaded for. The
// player node moves its quad for each object it draws and puts it back afterwards.

#include <string>

#include "sprite_nodes/CCSprite.h"

namespace SuperAnim {

class SuperAnimSprite : public lantern::CCSprite
{
public:
    ~SuperAnimSprite() override;

    std::string sourcePath;

    lantern::ccV3F_C4B_T2F_Quad& quad() { return m_sQuad; }
};

}

#endif
