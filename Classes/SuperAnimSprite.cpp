/*
 * Gives the sprite's destructor its out-of-line definition, with default behavior.
 */
#include "SuperAnimSprite.h"

namespace SuperAnim {

SuperAnimSprite::~SuperAnimSprite() = default;

}
