#ifndef LANTERN_CCLABELBMFONT_H
#define LANTERN_CCLABELBMFONT_H

// A string in a bitmap font: one sprite per glyph, all drawn in one call as the children of a
// sprite batch over the font's page texture. Lines wrap at a width and align left, centre or
// right within the longest line; colour and opacity pass down to the glyphs. The glyph of
// display index i is the child with tag and z order i. Main thread only.

#include <string>
#include <vector>

#include "base_nodes/CCRGBAProtocol.h"
#include "base_nodes/CCRGBAState.h"
#include "label_nodes/CCLabelProtocol.h"
#include "sprite_nodes/CCSpriteBatchNode.h"

NS_CC_BEGIN

class CCBMFontConfiguration;
class CCSprite;

enum
{
    kCCLabelAutomaticWidth = -1,
};

class CC_DLL CCLabelBMFont : public CCSpriteBatchNode,
                             public CCLabelProtocol,
                             public CCRGBAProtocol,
                             protected CCRGBAState
{
public:
    CCLabelBMFont();
    ~CCLabelBMFont() override;

    // Empties the cache of parsed font files.
    static void purgeCachedData();
    // Glyph sprites every label of this process has made so far: readers of documents whose
    // labels make glyphs (layouts) count them as nodes.
    static unsigned long long glyphsMade();
    // Characters every label of this process has laid out so far, each time again: a label
    // walks its whole text whether or not the font has a glyph for each character.
    static unsigned long long charactersLaidOut();

    // An empty label without a font.
    static CCLabelBMFont* create();
    // Null when the font or its page image can not be loaded.
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width = kCCLabelAutomaticWidth,
                                 CCTextAlignment alignment = kCCTextAlignmentLeft,
                                 CCPoint imageOffset = CCPointZero);

    bool init() override;
    bool initWithString(const char* str, const char* fntFile, float width = kCCLabelAutomaticWidth,
                        CCTextAlignment alignment = kCCTextAlignmentLeft, CCPoint imageOffset = CCPointZero);

    void createFontChars();

    void setString(const char* newString) override;
    virtual void setString(const char* newString, bool needUpdateLabel);
    const char* getString() override;
    virtual void setCString(const char* label);
    virtual void updateLabel();
    virtual void setAlignment(CCTextAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);
    void setScale(float scale) override;
    using CCSpriteBatchNode::setScale;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setAnchorPoint(const CCPoint& var) override;

    bool isOpacityModifyRGB() override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    unsigned char getOpacity() override;
    unsigned char getDisplayedOpacity() override;
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    // Always false; the stored flag still decides whether setOpacity reads the parent.
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;
    const ccColor3B& getColor() override;
    const ccColor3B& getDisplayedColor() override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    // Always false; the stored flag still decides whether setColor reads the parent.
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    // An unloadable file keeps the current font (logged).
    void setFntFile(const char* fntFile);
    const char* getFntFile();
    CCBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }

protected:
    virtual void setString(const unsigned short* newString, bool needUpdateLabel);
    int kerningAmountForFirst(unsigned short first, unsigned short second);
    void wrapLines();
    void alignLines();
    // Gathers the glyph sprites by tag before a walk that asks for one a character: a
    // search of the children each time would make a long text's layout quadratic.
    void indexGlyphs();
    // The first child of the tag as last gathered; null where there is none.
    CCSprite* glyphAt(size_t tag) const;
    // The glyph sprites laying out the text's first stringLen characters would add.
    unsigned int glyphsToMake(size_t stringLen) const;

    // Zero-terminated UTF-16: as laid out (with the line feeds wrapping added), and as set.
    std::vector<unsigned short> m_sString;
    std::vector<unsigned short> m_sInitialString;
    std::string m_sInitialStringUTF8;
    std::string m_sFntFile;
    CCTextAlignment m_pAlignment;
    float m_fWidth;
    CCBMFontConfiguration* m_pConfiguration;
    bool m_bLineBreakWithoutSpaces;
    CCPoint m_tImageOffset;
    bool m_bIsOpacityModifyRGB;
    // Kept between layouts, so a text set again allocates nothing new.
    std::vector<CCSprite*> m_glyphsByTag;
};

NS_CC_END

#endif
