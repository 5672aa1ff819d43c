#ifndef LANTERN_CCLABELTTF_H
#define LANTERN_CCLABELTTF_H

// A sprite whose texture is its text rendered by the platform's font rasteriser. Every
// effective change of text, font, size, box, alignment, shadow, stroke or paragraph direction
// renders a new texture; an unchanged value renders nothing. Sizes are in points, rendered at
// the content scale factor. Main thread only.

#include <string>

#include "label_nodes/CCFontDefinition.h"
#include "label_nodes/CCLabelProtocol.h"
#include "sprite_nodes/CCSprite.h"

NS_CC_BEGIN

class CC_DLL CCLabelTTF : public CCSprite, public CCLabelProtocol
{
public:
    // The largest font size, and box side, stroke or shadow offset, in pixels, a label
    // renders with: larger values are clamped, NaN and negative sizes give 0.
    static constexpr int kMaxFontPixels = 4096;
    static constexpr int kMaxBoxPixels = 16384;

    CCLabelTTF();
    ~CCLabelTTF() override;

    const char* description();

    // The characters of a text as a render lays them out: all of them, and the wide ones among
    // them (of three or four UTF-8 bytes: ideographs, kana, Hangul), whose glyphs fill an em
    // with many strokes. A byte that starts no well-formed character counts as one.
    struct TextCount
    {
        unsigned long long characters = 0;
        unsigned long long wide = 0;
    };
    static TextCount countOf(const char* text);
    // What every label of this process has rendered so far, each render again: readers of
    // documents whose labels render text (layouts) hold them to a budget.
    static TextCount textLaidOut();

    static CCLabelTTF* create();
    // Centred, unlike initWithString with the same three values.
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    // "" in Helvetica 12, left aligned.
    bool init() override;
    // Left aligned.
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment);
    // A null text is empty, a null font name the system's fallback font.
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    void enableShadow(const CCSize& shadowOffset, float shadowOpacity, float shadowBlur, bool mustUpdateTexture = true);
    void disableShadow(bool mustUpdateTexture = true);
    void enableStroke(const ccColor3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);
    void disableStroke(bool mustUpdateTexture = true);

    // The same text again renders nothing.
    void setString(const char* label) override;
    const char* getString() override;

    CCTextAlignment getHorizontalAlignment() { return m_hAlignment; }
    void setHorizontalAlignment(CCTextAlignment alignment);
    CCVerticalTextAlignment getVerticalAlignment() { return m_vAlignment; }
    void setVerticalAlignment(CCVerticalTextAlignment verticalAlignment);
    CCSize getDimensions() { return m_tDimensions; }
    void setDimensions(const CCSize& dim);
    float getFontSize() { return m_fFontSize; }
    void setFontSize(float fontSize);
    const char* getFontName() { return m_pFontName.c_str(); }
    void setFontName(const char* fontName);
    // The directions its text's first and last paragraphs read in, where the text is drawn as
    // a part of a larger one (a multi-colour label's segment); as its own text says at first.
    const CCParagraphDirections& getParagraphDirections() const { return m_paragraphDirections; }
    void setParagraphDirections(const CCParagraphDirections& directions);

    // How far the label grew below its last line to hold ink reaching past it: its baseline
    // stands that much higher above its bottom than the font's descender puts it.
    float getGrownBelow() { return m_fGrownBelow; }

    // Everything the texture is rendered from; in pixels when adjusted for content scale.
    ccFontDefinition _prepareTextDefinition(bool adjustForResolution = false);

protected:
    bool updateTexture();

    CCSize m_tDimensions;
    CCTextAlignment m_hAlignment;
    CCVerticalTextAlignment m_vAlignment;
    std::string m_pFontName;
    float m_fFontSize;
    std::string m_string;
    bool m_shadowEnabled;
    CCSize m_shadowOffset;
    float m_shadowOpacity;
    float m_shadowBlur;
    bool m_strokeEnabled;
    ccColor3B m_strokeColor;
    float m_strokeSize;
    ccColor3B m_textFillColor;
    float m_fGrownBelow;
    CCParagraphDirections m_paragraphDirections;
};

NS_CC_END

#endif
