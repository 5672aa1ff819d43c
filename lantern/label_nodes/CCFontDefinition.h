#ifndef LANTERN_CCFONTDEFINITION_H
#define LANTERN_CCFONTDEFINITION_H

// Everything a text texture is rendered from: font, size, alignment, box, fill colour, the
// optional shadow and stroke, and the directions of its first and last paragraphs. A plain
// record passed by value.

#include <string>

#include "ccTypes.h"
#include "platform/CCImageTextRenderer.h"

NS_CC_BEGIN

struct ccFontShadow
{
    bool m_shadowEnabled = false;
    CCSize m_shadowOffset = CCSize(0, 0);
    float m_shadowBlur = 0.0f;
    float m_shadowOpacity = 0.0f;
};

struct ccFontStroke
{
    bool m_strokeEnabled = false;
    ccColor3B m_strokeColor = ccBLACK;
    float m_strokeSize = 0.0f;
};

struct ccFontDefinition
{
    std::string m_fontName;
    // Pixels once prepared for rendering.
    int m_fontSize = 0;
    CCTextAlignment m_alignment = kCCTextAlignmentCenter;
    CCVerticalTextAlignment m_vertAlignment = kCCVerticalTextAlignmentTop;
    // A zero width or height leaves that extent to the text.
    CCSize m_dimensions = CCSize(0, 0);
    ccColor3B m_fontFillColor = ccWHITE;
    ccFontShadow m_shadow;
    ccFontStroke m_stroke;
    CCParagraphDirections m_paragraphDirections;
};

NS_CC_END

#endif
