#ifndef LANTERN_CCPARTICLEDEFAULTTEXTURE_H
#define LANTERN_CCPARTICLEDEFAULTTEXTURE_H

// The preset particle systems' built-in image, a 32 x 32 soft white dot, and the texture
// made from it once and shared through the texture cache.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCTexture2D;

// PNG bytes written by tools/make-particle-texture.py.
extern const unsigned char kParticleDefaultTexturePng[];
extern const unsigned int kParticleDefaultTexturePngLength;

// The texture cache key of the built-in image.
extern const char* const kParticleDefaultTextureKey;

// The cached texture, decoding the image on first use; null when it can not be decoded.
CCTexture2D* getDefaultTexture();

NS_CC_END

#endif
