#ifndef LANTERN_CCTEXTUREETC_H
#define LANTERN_CCTEXTUREETC_H

// The reader of ETC texture files. This platform has no ETC upload, so it loads nothing.

#include "cocoa/CCObject.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CC_DLL CCTextureETC : public CCObject
{
public:
    CCTextureETC() = default;
    CCTextureETC(const CCTextureETC&) = delete;
    CCTextureETC& operator=(const CCTextureETC&) = delete;

    // Always false on this platform.
    bool initWithFile(const char* file);

    GLuint getName() const { return 0; }
    unsigned int getWidth() const { return 0; }
    unsigned int getHeight() const { return 0; }
};

NS_CC_END

#endif
