/*
 * Declares CCControlButton, a CCControl whose look for each state lives in four dictionaries keyed
 * by state, plus the current title, label and background chosen from them at each layout. Getters
 * return the pointers the button holds without adding references; the setters for nodes and tables
 * replace the held object, which the destructor releases. The fields are read by needsLayout,
 * which does work only after an init has built the tables.
 */
#ifndef LANTERN_EXT_CCCONTROLBUTTON_H
#define LANTERN_EXT_CCCONTROLBUTTON_H

// A push button whose title and nine-slice background follow the control state; a state
// without its own entry shows the normal state's. It zooms slightly while pressed and sizes
// itself around its title with margins, or to a preferred size. Main thread only.

#include <string>

#include "GUI/CCControlExtension/CCControl.h"

namespace lantern {
class CCDictionary;
class CCNode;
class CCSpriteFrame;
class CCString;
}

NS_CC_EXT_BEGIN

class CCScale9Sprite;

// Default margins around the title, also registered for scripts.
static const int CCControlButtonMarginLR = 8;
static const int CCControlButtonMarginTB = 2;

// The zoom action's tag, so that a new press replaces a running zoom.
static const int kZoomActionTag = static_cast<int>(0xCCCB0001);

// Make it through create or an init; a button built with new alone lays out nothing until an init
// succeeds.
class CC_DLL CCControlButton : public CCControl
{
public:
    CCControlButton();
    ~CCControlButton() override;

    // Each is null when its initialisation fails.
    static CCControlButton* create();
    // Returns null when label or backgroundSprite is null.
    static CCControlButton* create(lantern::CCNode* label, CCScale9Sprite* backgroundSprite);
    static CCControlButton* create(std::string title, const char* fontName, float fontSize);
    static CCControlButton* create(CCScale9Sprite* sprite);

    // Set at each layout to the shown state's title, or to null when neither that state nor the
    // normal state has one.
    virtual lantern::CCString* getCurrentTitle() { return m_currentTitle; }
    virtual const lantern::ccColor3B& getCurrentTitleColor() { return m_currentTitleColor; }
    virtual lantern::CCNode* getTitleLabel() { return m_titleLabel; }
    // Swaps the held label only; setTitleLabelForState changes what a state shows, and the next
    // layout overwrites this value.
    virtual void setTitleLabel(lantern::CCNode* label);
    virtual CCScale9Sprite* getBackgroundSprite() { return m_backgroundSprite; }
    virtual void setBackgroundSprite(CCScale9Sprite* sprite);
    virtual lantern::CCSize getPreferredSize() { return m_preferredSize; }
    // Zero in both sides means auto-size around the title; any other value turns auto-size off and
    // is given to every background sprite.
    virtual void setPreferredSize(lantern::CCSize size);
    virtual bool getZoomOnTouchDown() { return m_zoomOnTouchDown; }
    // Takes effect the next time the highlight changes.
    virtual void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    virtual lantern::CCPoint getLabelAnchorPoint() { return m_labelAnchorPoint; }
    virtual void setLabelAnchorPoint(lantern::CCPoint point);
    // Keys are CCControlState values as int, and entries of the wrong type read as missing; with a
    // null table the per-state methods do nothing or return defaults.
    virtual lantern::CCDictionary* getTitleDispatchTable() { return m_titleDispatchTable; }
    virtual void setTitleDispatchTable(lantern::CCDictionary* table);
    virtual lantern::CCDictionary* getTitleColorDispatchTable() { return m_titleColorDispatchTable; }
    virtual void setTitleColorDispatchTable(lantern::CCDictionary* table);
    virtual lantern::CCDictionary* getTitleLabelDispatchTable() { return m_titleLabelDispatchTable; }
    virtual void setTitleLabelDispatchTable(lantern::CCDictionary* table);
    virtual lantern::CCDictionary* getBackgroundSpriteDispatchTable() { return m_backgroundSpriteDispatchTable; }
    virtual void setBackgroundSpriteDispatchTable(lantern::CCDictionary* table);
    virtual int getVerticalMargin() const { return m_marginV; }
    // Returns the horizontal margin.
    virtual int getHorizontalOrigin() const { return m_marginH; }
    // Horizontal comes first, then vertical; both trigger a layout.
    virtual void setMargins(int marginH, int marginV);
    virtual bool initWithLabelAndBackgroundSprite(lantern::CCNode* label, CCScale9Sprite* backgroundSprite);
    virtual bool initWithTitleAndFontNameAndFontSize(std::string title, const char* fontName, float fontSize);
    virtual bool initWithBackgroundSprite(CCScale9Sprite* sprite);

    // Each per-state getter falls back to the normal state's entry.
    virtual lantern::CCString* getTitleForState(CCControlState state);
    virtual void setTitleForState(lantern::CCString* title, CCControlState state);
    virtual const lantern::ccColor3B getTitleColorForState(CCControlState state);
    virtual void setTitleColorForState(lantern::ccColor3B color, CCControlState state);
    virtual lantern::CCNode* getTitleLabelForState(CCControlState state);
    virtual void setTitleLabelForState(lantern::CCNode* label, CCControlState state);
    // fntFile is used as a font name for a new TTF label of size 12.
    virtual void setTitleTTFForState(const char* fntFile, CCControlState state);
    virtual const char* getTitleTTFForState(CCControlState state);
    virtual void setTitleTTFSizeForState(float size, CCControlState state);
    virtual float getTitleTTFSizeForState(CCControlState state);
    virtual void setTitleBMFontForState(const char* fntFile, CCControlState state);
    virtual const char* getTitleBMFontForState(CCControlState state);
    virtual CCScale9Sprite* getBackgroundSpriteForState(CCControlState state);
    virtual void setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state);
    virtual void setBackgroundSpriteFrameForState(lantern::CCSpriteFrame* spriteFrame, CCControlState state);

    // True while the background is sized to the title plus margins.
    bool doesAdjustBackgroundImage() { return m_doesAdjustBackgroundImage; }
    void setAdjustBackgroundImage(bool adjust);
    // True from an accepted touch begin until its end or cancel.
    bool isPushed() const { return m_isPushed; }

    bool init() override;
    void needsLayout() override;
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    bool ccTouchBegan(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchMoved(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchEnded(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchCancelled(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    unsigned char getOpacity() override;
    void setOpacity(unsigned char opacity) override;
    const lantern::ccColor3B& getColor() override;
    void setColor(const lantern::ccColor3B& color) override;

protected:
    lantern::CCString* m_currentTitle = nullptr;
    lantern::ccColor3B m_currentTitleColor;
    // Set by setPreferredSize and setAdjustBackgroundImage.
    bool m_doesAdjustBackgroundImage = false;
    lantern::CCNode* m_titleLabel = nullptr;
    CCScale9Sprite* m_backgroundSprite = nullptr;
    // Zero in both sides means no preferred size.
    lantern::CCSize m_preferredSize;
    bool m_zoomOnTouchDown = false;
    lantern::CCPoint m_labelAnchorPoint;
    bool m_isPushed = false;
    // False until an init gets past its checks; needsLayout does nothing while it is false.
    bool m_parentInited = false;
    lantern::CCDictionary* m_titleDispatchTable = nullptr;
    lantern::CCDictionary* m_titleColorDispatchTable = nullptr;
    lantern::CCDictionary* m_titleLabelDispatchTable = nullptr;
    lantern::CCDictionary* m_backgroundSpriteDispatchTable = nullptr;
    // Margins for each side, used only while the background is auto-sized.
    int m_marginV = CCControlButtonMarginTB;
    int m_marginH = CCControlButtonMarginLR;
};

NS_CC_EXT_END

#endif
