/*
 * Lays out text in a bitmap font as one CCSprite per glyph under a sprite batch node, each sprite
 * tagged with its character's index in the text. The font comes from the shared configuration
 * cache. setString turns UTF-8 into a zero-terminated UTF-16 vector, hides every child and calls
 * createFontChars; updateLabel then lays out the stored initial text again, wraps it with
 * wrapLines and shifts its lines with alignLines, each pass feeding back through setString with
 * needUpdateLabel false. Sprites are reused across layouts through the tag index that indexGlyphs
 * rebuilds before each walk.
 */
#include "label_nodes/CCLabelBMFont.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "label_nodes/CCBMFontConfiguration.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCPointExtension.h"
#include "support/ccUTF8.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

const unsigned short kLineFeed = '\n';
// The previous character of a line's first glyph: no kerning pair uses it.
const unsigned short kNoPreviousChar = 0xFFFF;

// Totals read by glyphsMade and charactersLaidOut. Relaxed order is enough because they are only
// counts.
std::atomic<unsigned long long> s_glyphsMade(0);
std::atomic<unsigned long long> s_charactersLaidOut(0);

std::vector<unsigned short> utf16Copy(const unsigned short* text)
{
    // Always ends with a 0 unit; for example, "ab" gives {a, b, 0}. A null text gives {0}.
    std::vector<unsigned short> copy = text ? cc_utf16_vec_from_utf16_str(text) : std::vector<unsigned short>();
    copy.push_back(0);
    return copy;
}

size_t utf16Length(const std::vector<unsigned short>& text)
{
    // Drops the terminator. An empty vector, as held before any text is set, counts as length 0.
    return text.empty() ? 0 : text.size() - 1;
}

float leftOf(CCSprite* sprite, float scaleX)
{
    // Scaled position less the scaled width times the anchor's x. For example, x 20, width 10,
    // anchor 0.5 and scale 1 give 15, and rightOf gives 25 for the same sprite.
    return sprite->getPosition().x * scaleX -
           sprite->getContentSize().width * scaleX * sprite->getAnchorPoint().x;
}

float rightOf(CCSprite* sprite, float scaleX)
{
    return sprite->getPosition().x * scaleX +
           sprite->getContentSize().width * scaleX * sprite->getAnchorPoint().x;
}

void appendTo(std::vector<unsigned short>* to, const std::vector<unsigned short>& from)
{
    to->insert(to->end(), from.begin(), from.end());
}

}

void CCLabelBMFont::purgeCachedData()
{
    // Later font loads parse their files again.
    FNTConfigRemoveCache();
}

unsigned long long CCLabelBMFont::glyphsMade()
{
    return s_glyphsMade.load(std::memory_order_relaxed);
}

unsigned long long CCLabelBMFont::charactersLaidOut()
{
    return s_charactersLaidOut.load(std::memory_order_relaxed);
}

// A width of -1 means no wrapping, because updateLabel wraps only for a positive width.
CCLabelBMFont::CCLabelBMFont()
    : m_pAlignment(kCCTextAlignmentCenter)
    , m_fWidth(-1.0f)
    , m_pConfiguration(nullptr)
    , m_bLineBreakWithoutSpaces(false)
    , m_tImageOffset(CCPointZero)
    , m_bIsOpacityModifyRGB(false)
{
    _cascadeColorEnabled = true;
    _cascadeOpacityEnabled = true;
}

CCLabelBMFont::~CCLabelBMFont()
{
    CC_SAFE_RELEASE(m_pConfiguration);
}

CCLabelBMFont* CCLabelBMFont::create()
{
    CCLabelBMFont* label = new CCLabelBMFont();
    if (!label->init())
    {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                     CCPoint imageOffset)
{
    CCLabelBMFont* label = new CCLabelBMFont();
    if (!label->initWithString(str, fntFile, width, alignment, imageOffset))
    {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool CCLabelBMFont::init()
{
    return initWithString(nullptr, nullptr, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPointZero);
}

bool CCLabelBMFont::initWithString(const char* theString, const char* fntFile, float width,
                                   CCTextAlignment alignment, CCPoint imageOffset)
{
    CCTexture2D* texture = nullptr;
    if (fntFile)
    {
        // A failed load returns before m_pConfiguration changes, so a label being initialised
        // again keeps its earlier font.
        CCBMFontConfiguration* newConf = FNTConfigLoadFile(fntFile);
        if (!newConf)
        {
            CCLog("CCLabelBMFont: can not load %s", fntFile);
            return false;
        }
        texture = CCTextureCache::sharedTextureCache()->addImage(newConf->getAtlasName());
        if (!texture)
        {
            CCLog("CCLabelBMFont: can not load the page %s of %s", newConf->getAtlasName(), fntFile);
            return false;
        }
        ccReplaceRetained(m_pConfiguration, newConf);
        m_sFntFile = fntFile;
    }
    else
    {
        // Without a font the batch still needs a texture. It gets an empty one, and
        // createFontChars lays out nothing.
        texture = new CCTexture2D();
        texture->autorelease();
    }
    if (!theString)
    {
        theString = "";
    }
    // Sized to the text's byte count, which is at least its count of UTF-16 units.
    if (!CCSpriteBatchNode::initWithTexture(texture, static_cast<unsigned int>(std::strlen(theString))))
    {
        return false;
    }
    m_fWidth = width;
    m_pAlignment = alignment;
    resetColorAndOpacity();
    _cascadeOpacityEnabled = true;
    _cascadeColorEnabled = true;
    setContentSize(CCSizeZero);
    // Taken from the atlas texture so that new glyph sprites match how it stores alpha.
    m_bIsOpacityModifyRGB = getTextureAtlas()->getTexture()->hasPremultipliedAlpha();
    // Calls the base class directly because this class's setAnchorPoint would run updateLabel
    // before the text is set.
    CCSpriteBatchNode::setAnchorPoint(ccp(0.5f, 0.5f));
    // Set before setString, which moves every glyph rectangle by it.
    m_tImageOffset = imageOffset;
    setString(theString, true);
    return true;
}

int CCLabelBMFont::kerningAmountForFirst(unsigned short first, unsigned short second)
{
    if (!m_pConfiguration)
    {
        return 0;
    }
    // Both ids are cut to 16 bits in the key. A label without a font kerns by 0.
    return m_pConfiguration->kerningAmount(CCBMFontConfiguration::kerningKey(first, second));
}

void CCLabelBMFont::createFontChars()
{
    size_t stringLen = utf16Length(m_sString);
    if (stringLen == 0)
    {
        // An empty text returns without changing the content size; setString has already hidden
        // every sprite.
        return;
    }
    if (!m_pConfiguration || !getTextureAtlas())
    {
        // No font, or a label never initialised (no atlas): the text is kept, nothing is drawn.
        setContentSize(CCSizeZero);
        return;
    }
    s_charactersLaidOut.fetch_add(stringLen, std::memory_order_relaxed);
    indexGlyphs();
    float contentScale = CCDirector::sharedDirector()->getContentScaleFactor();
    // The font's metrics are 16-bit; sums over a text of any length are kept in 64 bits.
    const long long commonHeight = m_pConfiguration->getCommonHeight();
    long long quantityOfLines = 1;
    // Counts line feeds everywhere except the last position, so a trailing feed adds no line. For
    // example, "ab\ncd" gives 2 lines and "ab\n" gives 1.
    for (size_t i = 0; i + 1 < stringLen; ++i)
    {
        if (m_sString[i] == kLineFeed)
        {
            ++quantityOfLines;
        }
    }
    const long long totalHeight = commonHeight * quantityOfLines;
    long long nextFontPositionX = 0;
    // Lines run downward from the top. With lineHeight 32 and 3 lines, the total is 96 and the
    // line origins are 64, 32 and 0.
    long long nextFontPositionY = totalHeight - commonHeight;
    long long longestLine = 0;
    // prev holds the id of the last placed glyph, for the kerning lookup. A character without a
    // glyph leaves both prev and the pen unchanged.
    unsigned short prev = kNoPreviousChar;
    const ccBMFontDef* lastPlaced = nullptr;
    const std::set<unsigned int>& charSet = m_pConfiguration->getCharacterSet();
    // The atlas grows once for the glyphs this text adds, not a third at a time.
    reserveAtlasFor(getTextureAtlas()->getTotalQuads() + glyphsToMake(stringLen));

    for (size_t i = 0; i < stringLen; ++i)
    {
        unsigned short c = m_sString[i];
        if (c == kLineFeed)
        {
            nextFontPositionX = 0;
            nextFontPositionY -= commonHeight;
            continue;
        }
        // An id missing from the font gets no sprite, but its index still counts toward the tags
        // of later characters.
        const ccBMFontDef* fontDef = charSet.count(c) ? m_pConfiguration->fontDefForID(c) : nullptr;
        if (!fontDef)
        {
            continue;
        }
        const long long kerningAmount = kerningAmountForFirst(prev, c);
        CCRect rect = fontDef->rect;
        // The font's rectangle is in pixels; dividing by the content scale gives points, and the
        // image offset then moves it within the texture.
        rect.origin.x = rect.origin.x / contentScale + m_tImageOffset.x;
        rect.origin.y = rect.origin.y / contentScale + m_tImageOffset.y;
        rect.size.width /= contentScale;
        rect.size.height /= contentScale;

        int tag = static_cast<int>(i);
        CCSprite* fontChar = glyphAt(i);
        if (fontChar)
        {
            // A sprite already tagged with this index is reused. setString hid it, so it is shown
            // again here.
            fontChar->setVisible(true);
        }
        else
        {
            fontChar = new CCSprite();
            s_glyphsMade.fetch_add(1, std::memory_order_relaxed);
            fontChar->initWithTexture(getTextureAtlas()->getTexture(), rect);
            fontChar->autorelease();
            // The index serves as both z order and tag.
            addChild(fontChar, tag, tag);
            if (fontChar->getParent() != this)
            {
                // The batch could not take it (the atlas limit): the rest is not drawn.
                break;
            }
            m_glyphsByTag[i] = fontChar;
            fontChar->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
            fontChar->updateDisplayedColor(_displayedColor);
            fontChar->updateDisplayedOpacity(_displayedOpacity);
        }
        // Set on every pass because a reused sprite may still hold another glyph's rectangle.
        fontChar->setTextureRect(rect, false, rect.size);

        // Pen x plus the glyph's xOffset plus half its pixel width, plus kerning. For example, at
        // scale 1 with pen 0, xOffset 2, width 10 and no kerning, x is 7.
        float px = static_cast<float>(nextFontPositionX + fontDef->xOffset) + fontDef->rect.size.width * 0.5f +
                   static_cast<float>(kerningAmount);
        // Measured from the line's origin: down yOffset from the line's top, less half the glyph's
        // pixel height. For example, at scale 1 with origin 0, lineHeight 32, yOffset 4 and height
        // 20, y is 18.
        float py = static_cast<float>(nextFontPositionY + (commonHeight - fontDef->yOffset)) -
                   rect.size.height * 0.5f * contentScale;
        fontChar->setPosition(ccp(px / contentScale, py / contentScale));

        // Kerning also moves the pen, so every later glyph on the line shifts with it.
        nextFontPositionX += fontDef->xAdvance + kerningAmount;
        prev = c;
        longestLine = std::max(longestLine, nextFontPositionX);
        lastPlaced = fontDef;
    }

    float width = static_cast<float>(longestLine);
    if (lastPlaced && lastPlaced->xAdvance < lastPlaced->rect.size.width)
    {
        width = longestLine + lastPlaced->rect.size.width - lastPlaced->xAdvance;
    }
    // Both extents are turned from pixels into points.
    setContentSize(CCSizeMake(width / contentScale, totalHeight / contentScale));
}

void CCLabelBMFont::indexGlyphs()
{
    // No walk asks for a tag past the children and the text together.
    const size_t limit = static_cast<size_t>(getChildrenCount()) + utf16Length(m_sString) + 1;
    // Entries start null, so a tag without a child reads as null through glyphAt.
    m_glyphsByTag.assign(limit, nullptr);
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pChildren, child)
    {
        const int tag = static_cast<CCNode*>(child)->getTag();
        // The first child of a tag in the children's order, as a search by tag finds it.
        if (tag >= 0 && static_cast<size_t>(tag) < limit && !m_glyphsByTag[static_cast<size_t>(tag)])
        {
            m_glyphsByTag[static_cast<size_t>(tag)] = static_cast<CCSprite*>(child);
        }
    }
}

CCSprite* CCLabelBMFont::glyphAt(size_t tag) const
{
    return tag < m_glyphsByTag.size() ? m_glyphsByTag[tag] : nullptr;
}

unsigned int CCLabelBMFont::glyphsToMake(size_t stringLen) const
{
    const std::set<unsigned int>& charSet = m_pConfiguration->getCharacterSet();
    size_t count = 0;
    for (size_t i = 0; i < stringLen && count < CCTextureAtlas::kMaxAtlasQuads; ++i)
    {
        const unsigned short c = m_sString[i];
        // Each character that would need a new sprite adds 1 to the count. The result depends on
        // indexGlyphs having run for this text.
        count += c != kLineFeed && !glyphAt(i) && charSet.count(c) && m_pConfiguration->fontDefForID(c);
    }
    return static_cast<unsigned int>(count);
}

void CCLabelBMFont::setString(const char* newString)
{
    setString(newString, true);
}

void CCLabelBMFont::setCString(const char* label)
{
    setString(label);
}

void CCLabelBMFont::setString(const char* newString, bool needUpdateLabel)
{
    if (!newString)
    {
        newString = "";
    }
    if (needUpdateLabel)
    {
        // Only a call that updates the label records the UTF-8 text. getString returns this text,
        // not the wrapped one.
        m_sInitialStringUTF8 = newString;
    }
    // The array from cc_utf8_to_utf16 is freed with delete[] once the call below has copied it.
    unsigned short* utf16String = cc_utf8_to_utf16(newString);
    setString(utf16String, needUpdateLabel);
    delete[] utf16String;
}

void CCLabelBMFont::setString(const unsigned short* newString, bool needUpdateLabel)
{
    if (needUpdateLabel)
    {
        // With needUpdateLabel set, the text goes only to m_sInitialString. createFontChars then
        // lays out m_sString as it was, and updateLabel calls back with false to lay out the new
        // text.
        m_sInitialString = utf16Copy(newString);
    }
    else
    {
        m_sString = utf16Copy(newString);
    }
    if (m_pChildren)
    {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            // Every child is hidden, glyph or not. createFontChars shows only the sprites it uses,
            // so sprites left over from a longer text stay hidden.
            static_cast<CCNode*>(child)->setVisible(false);
        }
    }
    createFontChars();
    if (needUpdateLabel)
    {
        updateLabel();
    }
}

const char* CCLabelBMFont::getString()
{
    return m_sInitialStringUTF8.c_str();
}

void CCLabelBMFont::updateLabel()
{
    std::vector<unsigned short> initial = m_sInitialString;
    // An empty initial text is passed as null, which utf16Copy turns into an empty string.
    setString(initial.empty() ? nullptr : initial.data(), false);
    if (m_fWidth > 0)
    {
        wrapLines();
    }
    if (m_pAlignment != kCCTextAlignmentLeft)
    {
        alignLines();
    }
}

void CCLabelBMFont::wrapLines()
{
    const std::vector<unsigned short> text = m_sString;
    size_t stringLength = utf16Length(text);
    std::vector<unsigned short> multiline_string;
    std::vector<unsigned short> last_word;
    size_t i = 0;
    // skip counts the tags passed over (line feeds and characters without a glyph), so j + skip is
    // the tag of the j-th visible child's glyph.
    unsigned int skip = 0;
    bool start_line = false;
    bool start_word = false;
    float startOfLine = -1;
    float startOfWord = -1;
    float scaleX = getScaleX();
    unsigned int childCount = getChildrenCount();
    indexGlyphs();

    for (unsigned int j = 0; j < childCount; ++j)
    {
        CCSprite* characterSprite = nullptr;
        unsigned int justSkipped = 0;
        // A child that is not a glyph (a script added it) leaves tags unused: the search
        // stops past the end of the text.
        while (!(characterSprite = glyphAt(j + skip)))
        {
            ++skip;
            ++justSkipped;
            if (j + skip > stringLength)
            {
                break;
            }
        }
        // A hidden sprite is one this layout does not use. It is passed over without moving i.
        if (!characterSprite || !characterSprite->isVisible())
        {
            if (!characterSprite)
            {
                break;
            }
            continue;
        }
        if (i >= stringLength)
        {
            break;
        }
        unsigned short character = text[i];
        if (!start_word)
        {
            startOfWord = leftOf(characterSprite, scaleX);
        }
        float lineStart = start_line ? startOfLine : startOfWord;
        bool keep = true;

        // A line feed has no sprite, so the sprite found belongs to the character after it, and i
        // jumps to that character. In "ab\ncd", at the feed (i 2) the sprite has tag 3, and i
        // becomes 3 for 'c'.
        if (character == kLineFeed)
        {
            cc_utf8_trim_ws(&last_word);
            last_word.push_back(kLineFeed);
            appendTo(&multiline_string, last_word);
            last_word.clear();
            if (i + justSkipped >= stringLength)
            {
                break;
            }
            startOfWord = -1;
            lineStart = -1;
            i += justSkipped;
            character = text[i];
            keep = false;
        }

        // A space closes the word: it is appended with the word, and the line's start position is
        // kept.
        if (isspace_unicode(character))
        {
            last_word.push_back(character);
            appendTo(&multiline_string, last_word);
            last_word.clear();
            startOfWord = -1;
            startOfLine = lineStart;
            ++i;
            start_word = false;
            start_line = keep;
            continue;
        }

        bool lineHoldsAGlyph = start_line || start_word;
        // The glyph's right edge is measured from the start of the line (or of the word) in scaled
        // units.
        if (rightOf(characterSprite, scaleX) - lineStart > m_fWidth)
        {
            // This breaks inside a word: the word so far ends the line, and --j with i unchanged
            // revisits this sprite as the first glyph of a new line.
            if (m_bLineBreakWithoutSpaces && lineHoldsAGlyph)
            {
                cc_utf8_trim_ws(&last_word);
                last_word.push_back(kLineFeed);
                appendTo(&multiline_string, last_word);
                last_word.clear();
                if (i >= stringLength)
                {
                    break;
                }
                startOfWord = -1;
                startOfLine = -1;
                start_word = false;
                start_line = false;
                --j;
                continue;
            }
            // This breaks at spaces: the line ends before the current word, which carries on to
            // the next line together with this character.
            if (!m_bLineBreakWithoutSpaces)
            {
                last_word.push_back(character);
                int found = cc_utf8_find_last_not_char(multiline_string, ' ');
                // -1 means the line so far is empty or all spaces. It is cleared rather than left
                // as a blank line.
                if (found != -1)
                {
                    cc_utf8_trim_ws(&multiline_string);
                }
                else
                {
                    multiline_string.clear();
                }
                if (!multiline_string.empty())
                {
                    multiline_string.push_back(kLineFeed);
                }
                startOfLine = -1;
                start_line = false;
                start_word = keep;
                ++i;
                continue;
            }
            // A lone glyph wider than the width: it takes the line by itself.
        }

        last_word.push_back(character);
        startOfLine = lineStart;
        start_word = keep;
        start_line = keep;
        ++i;
    }

    // Flushes the word in progress, adds the terminator and lays out the wrapped text without
    // touching m_sInitialString.
    appendTo(&multiline_string, last_word);
    multiline_string.push_back(0);
    setString(multiline_string.data(), false);
}

void CCLabelBMFont::alignLines()
{
    size_t i = 0;
    int lineNumber = 0;
    size_t lineLength = 0;
    size_t stringLength = utf16Length(m_sString);
    float labelWidth = m_obContentSize.width;
    indexGlyphs();
    // Runs up to and including stringLength, so the terminator 0 closes the last line.
    for (size_t ctr = 0; ctr <= stringLength; ++ctr)
    {
        unsigned short c = m_sString[ctr];
        if (c != kLineFeed && c != 0)
        {
            ++lineLength;
            continue;
        }
        if (lineLength == 0)
        {
            // An empty line only advances lineNumber; there is nothing to shift.
            ++lineNumber;
            continue;
        }
        size_t first = i + static_cast<size_t>(lineNumber);
        // A line whose last character has no sprite shifts by its last glyph that has one.
        CCSprite* lastChar = nullptr;
        for (size_t index = first + lineLength; index > first && !lastChar; --index)
        {
            lastChar = glyphAt(index - 1);
        }
        if (lastChar)
        {
            // createFontChars places x half a width in, so adding half the width gives the line's
            // right edge.
            float lineWidth = lastChar->getPosition().x + lastChar->getContentSize().width / 2.0f;
            float shift = 0;
            // With a label width of 100 and a line width of 60, centring shifts the line by 20 and
            // right alignment by 40. Any other alignment shifts it by 0.
            switch (m_pAlignment)
            {
            case kCCTextAlignmentCenter:
                shift = labelWidth / 2.0f - lineWidth / 2.0f;
                break;
            case kCCTextAlignmentRight:
                shift = labelWidth - lineWidth;
                break;
            default:
                break;
            }
            if (shift != 0)
            {
                for (size_t index = first; index < first + lineLength; ++index)
                {
                    CCSprite* characterSprite = glyphAt(index);
                    if (characterSprite)
                    {
                        characterSprite->setPosition(ccpAdd(characterSprite->getPosition(), ccp(shift, 0.0f)));
                    }
                }
            }
        }
        i += lineLength;
        ++lineNumber;
        lineLength = 0;
    }
}

void CCLabelBMFont::setAlignment(CCTextAlignment alignment)
{
    m_pAlignment = alignment;
    // Each setter below reruns the whole layout through updateLabel.
    updateLabel();
}

void CCLabelBMFont::setWidth(float width)
{
    m_fWidth = width;
    updateLabel();
}

void CCLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

void CCLabelBMFont::setScale(float scale)
{
    CCSpriteBatchNode::setScale(scale);
    // The layout is rerun because wrapLines measures widths with the x scale applied.
    updateLabel();
}

void CCLabelBMFont::setScaleX(float scaleX)
{
    CCSpriteBatchNode::setScaleX(scaleX);
    updateLabel();
}

void CCLabelBMFont::setScaleY(float scaleY)
{
    CCSpriteBatchNode::setScaleY(scaleY);
    updateLabel();
}

void CCLabelBMFont::setAnchorPoint(const CCPoint& point)
{
    // An unchanged anchor returns without a relayout.
    if (point.equals(m_obAnchorPoint))
    {
        return;
    }
    CCSpriteBatchNode::setAnchorPoint(point);
    updateLabel();
}

// Colour and opacity

bool CCLabelBMFont::isOpacityModifyRGB()
{
    return m_bIsOpacityModifyRGB;
}

void CCLabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB)
{
    m_bIsOpacityModifyRGB = isOpacityModifyRGB;
    forEachRGBAChild(m_pChildren,
                     [isOpacityModifyRGB](CCRGBAProtocol* rgba) { rgba->setOpacityModifyRGB(isOpacityModifyRGB); });
}

unsigned char CCLabelBMFont::getOpacity()
{
    return _realOpacity;
}

unsigned char CCLabelBMFont::getDisplayedOpacity()
{
    return _displayedOpacity;
}

void CCLabelBMFont::setOpacity(unsigned char opacity)
{
    storeOpacity(this, m_pParent, opacity);
}

void CCLabelBMFont::updateDisplayedOpacity(unsigned char parentOpacity)
{
    // Own opacity times the parent's, divided by 255. For example, 128 under a parent of 128 gives
    // 64.
    _displayedOpacity = static_cast<unsigned char>(_realOpacity * parentOpacity / 255.0);
    forEachRGBAChild(m_pChildren, [this](CCRGBAProtocol* rgba) { rgba->updateDisplayedOpacity(_displayedOpacity); });
}

bool CCLabelBMFont::isCascadeOpacityEnabled()
{
    // Returns false whatever flag is stored; updateDisplayedOpacity passes opacity down to the
    // glyphs itself.
    return false;
}

void CCLabelBMFont::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
}

const ccColor3B& CCLabelBMFont::getColor()
{
    return _realColor;
}

const ccColor3B& CCLabelBMFont::getDisplayedColor()
{
    return _displayedColor;
}

void CCLabelBMFont::setColor(const ccColor3B& color)
{
    storeColor(this, m_pParent, color);
}

void CCLabelBMFont::updateDisplayedColor(const ccColor3B& parentColor)
{
    // Each channel is own times parent divided by 255, truncated.
    _displayedColor.r = static_cast<GLubyte>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<GLubyte>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<GLubyte>(_realColor.b * parentColor.b / 255.0);
    forEachRGBAChild(m_pChildren, [this](CCRGBAProtocol* rgba) { rgba->updateDisplayedColor(_displayedColor); });
}

bool CCLabelBMFont::isCascadeColorEnabled()
{
    return false;
}

void CCLabelBMFont::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    _cascadeColorEnabled = cascadeColorEnabled;
}

void CCLabelBMFont::setFntFile(const char* fntFile)
{
    if (!fntFile || m_sFntFile == fntFile)
    {
        return;
    }
    CCBMFontConfiguration* newConf = FNTConfigLoadFile(fntFile);
    CCTexture2D* texture = newConf ? CCTextureCache::sharedTextureCache()->addImage(newConf->getAtlasName()) : nullptr;
    // A failed load leaves the current font, texture and layout as they were.
    if (!texture)
    {
        CCLog("CCLabelBMFont: can not load %s, the font %s is kept", fntFile, m_sFntFile.c_str());
        return;
    }
    m_sFntFile = fntFile;
    ccReplaceRetained(m_pConfiguration, newConf);
    setTexture(texture);
    // Lays out m_sString, the text as last wrapped, with the new font; no wrapping or alignment
    // runs here.
    createFontChars();
}

const char* CCLabelBMFont::getFntFile()
{
    // The name as given to initWithString or setFntFile, not resolved to a path.
    return m_sFntFile.c_str();
}

NS_CC_END
