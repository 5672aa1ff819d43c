/*
 * Defines each source declared in ccShaders.h by including the matching GLSL file, whose raw
 * string literal becomes the initializer; the semicolon after each include closes the declaration,
 * so a shader file must hold exactly one literal.
 */
#include "shaders/ccShaders.h"

NS_CC_BEGIN

const GLchar* ccPosition_uColor_frag =
#include "shaders/ccShader_Position_uColor_frag.h"
    ;
const GLchar* ccPosition_uColor_vert =
#include "shaders/ccShader_Position_uColor_vert.h"
    ;

const GLchar* ccPositionColor_frag =
#include "shaders/ccShader_PositionColor_frag.h"
    ;
const GLchar* ccPositionColor_vert =
#include "shaders/ccShader_PositionColor_vert.h"
    ;

const GLchar* ccPositionTexture_frag =
#include "shaders/ccShader_PositionTexture_frag.h"
    ;
const GLchar* ccPositionTexture_vert =
#include "shaders/ccShader_PositionTexture_vert.h"
    ;

const GLchar* ccPositionTextureA8Color_frag =
#include "shaders/ccShader_PositionTextureA8Color_frag.h"
    ;
// Same text as ccPositionTextureColor_vert; the A8 program differs only in its fragment stage.
const GLchar* ccPositionTextureA8Color_vert =
#include "shaders/ccShader_PositionTextureColor_vert.h"
    ;

const GLchar* ccPositionTextureColor_frag =
#include "shaders/ccShader_PositionTextureColor_frag.h"
    ;
const GLchar* ccPositionTextureColor_vert =
#include "shaders/ccShader_PositionTextureColor_vert.h"
    ;

// Only the fragment stage is declared for the alpha-test program.
const GLchar* ccPositionTextureColorAlphaTest_frag =
#include "shaders/ccShader_PositionTextureColorAlphaTest_frag.h"
    ;

const GLchar* ccPositionTexture_uColor_frag =
#include "shaders/ccShader_PositionTexture_uColor_frag.h"
    ;
// The plain texture vertex source; u_color is read only in the fragment stage.
const GLchar* ccPositionTexture_uColor_vert =
#include "shaders/ccShader_PositionTexture_vert.h"
    ;

const GLchar* ccPositionColorLengthTexture_frag =
#include "shaders/ccShader_PositionColorLengthTexture_frag.h"
    ;
const GLchar* ccPositionColorLengthTexture_vert =
#include "shaders/ccShader_PositionColorLengthTexture_vert.h"
    ;

const GLchar* ccExSwitchMask_frag =
#include "shaders/ccShaderEx_SwitchMask_frag.h"
    ;

NS_CC_END
