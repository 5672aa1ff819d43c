#ifndef LANTERN_CCSHADERS_H
#define LANTERN_CCSHADERS_H

// The GLSL ES sources of the engine's built-in programs, one constant each. CCGLProgram
// puts the precision line and the built-in uniform declarations in front of each.

#include "platform/CCGL.h"

NS_CC_BEGIN

extern CC_DLL const GLchar* ccPosition_uColor_frag;
extern CC_DLL const GLchar* ccPosition_uColor_vert;

extern CC_DLL const GLchar* ccPositionColor_frag;
extern CC_DLL const GLchar* ccPositionColor_vert;

extern CC_DLL const GLchar* ccPositionTexture_frag;
extern CC_DLL const GLchar* ccPositionTexture_vert;

extern CC_DLL const GLchar* ccPositionTextureA8Color_frag;
extern CC_DLL const GLchar* ccPositionTextureA8Color_vert;

extern CC_DLL const GLchar* ccPositionTextureColor_frag;
extern CC_DLL const GLchar* ccPositionTextureColor_vert;

extern CC_DLL const GLchar* ccPositionTextureColorAlphaTest_frag;

extern CC_DLL const GLchar* ccPositionTexture_uColor_frag;
extern CC_DLL const GLchar* ccPositionTexture_uColor_vert;

extern CC_DLL const GLchar* ccPositionColorLengthTexture_frag;
extern CC_DLL const GLchar* ccPositionColorLengthTexture_vert;

// Not in the shader cache: the switch control pairs it with ccPositionTextureColor_vert.
extern CC_DLL const GLchar* ccExSwitchMask_frag;

NS_CC_END

#endif
