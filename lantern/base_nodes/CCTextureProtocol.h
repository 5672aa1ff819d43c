#ifndef LANTERN_CCTEXTUREPROTOCOL_H
#define LANTERN_CCTEXTUREPROTOCOL_H

// A drawable that shows one texture with a blend function.

#include "base_nodes/CCBlendProtocol.h"

NS_CC_BEGIN

class CCTexture2D;

class CC_DLL CCTextureProtocol : public CCBlendProtocol
{
public:
    virtual CCTexture2D* getTexture() = 0;
    virtual void setTexture(CCTexture2D* texture) = 0;

protected:
    ~CCTextureProtocol() = default;
};

NS_CC_END

#endif
