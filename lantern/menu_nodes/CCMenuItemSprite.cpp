/*
 * Holds up to three image nodes as children, each under its own tag, and shows one at a time. The
 * disabled image shows while disabled if there is one, the selected image while touched if there
 * is one, and the normal image otherwise. Setters go through replaceImage and then
 * updateImagesVisibility, and the item's size follows the normal image. selected and unselected
 * set visibility directly and do nothing without a normal image.
 */
#include "menu_nodes/CCMenuItemSprite.h"

#include "platform/CCCommon.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

namespace {

// The tags tell the three children apart.
const int kNormalTag = 0x1;
const int kSelectedTag = 0x2;
const int kDisableTag = 0x3;

// Tolerates null, since the selected and disabled images are optional.
void showNode(CCNode* node, bool visible)
{
    if (node)
    {
        node->setVisible(visible);
    }
}

}

CCMenuItemSprite::CCMenuItemSprite()
    : m_pNormalImage(nullptr)
    , m_pSelectedImage(nullptr)
    , m_pDisabledImage(nullptr)
{
}

CCMenuItemSprite::~CCMenuItemSprite()
{
    // Releases the references replaceImage kept.
    CC_SAFE_RELEASE(m_pNormalImage);
    CC_SAFE_RELEASE(m_pSelectedImage);
    CC_SAFE_RELEASE(m_pDisabledImage);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite)
{
    return create(normalSprite, selectedSprite, disabledSprite, nullptr, nullptr);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite, CCObject* target,
                                           SEL_MenuHandler selector)
{
    return create(normalSprite, selectedSprite, nullptr, target, selector);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                           CCObject* target, SEL_MenuHandler selector)
{
    CCMenuItemSprite* item = new CCMenuItemSprite();
    item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector);
    item->autorelease();
    return item;
}

bool CCMenuItemSprite::initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                            CCObject* target, SEL_MenuHandler selector)
{
    CCMenuItem::initWithTarget(target, selector);
    // The normal image must be set first, because the selected and disabled setters refuse a node
    // equal to it.
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (m_pNormalImage)
    {
        setContentSize(m_pNormalImage->getContentSize());
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenuItemSprite::replaceImage(CCNode** slot, CCNode* pImage, int tag)
{
    if (pImage)
    {
        // Anchor (0,0) lines the image's lower-left corner up with the item's origin.
        addChild(pImage, 0, tag);
        pImage->setAnchorPoint(ccp(0, 0));
    }
    if (*slot)
    {
        // The old node leaves with cleanup after the new one has joined.
        removeChild(*slot, true);
    }
    // Kept with a reference of its own: a script may take the image out of the item.
    ccReplaceRetained(*slot, pImage);
}

void CCMenuItemSprite::setNormalImage(CCNode* pImage)
{
    // Setting the same node again would add it twice and then remove it; this check avoids that.
    if (pImage == m_pNormalImage)
    {
        return;
    }
    if (!pImage && m_pNormalImage)
    {
        CCLog("CCMenuItemSprite: a null normal image is ignored");
        return;
    }
    // Past the two checks pImage is never null, so the next line can read m_pNormalImage.
    replaceImage(&m_pNormalImage, pImage, kNormalTag);
    setContentSize(m_pNormalImage->getContentSize());
    updateImagesVisibility();
}

void CCMenuItemSprite::setSelectedImage(CCNode* pImage)
{
    // A null image with no normal image returns here. With a normal image set, a null image clears
    // the selected image.
    if (pImage == m_pNormalImage || pImage == m_pSelectedImage)
    {
        return;
    }
    replaceImage(&m_pSelectedImage, pImage, kSelectedTag);
    updateImagesVisibility();
}

void CCMenuItemSprite::setDisabledImage(CCNode* pImage)
{
    if (pImage == m_pNormalImage || pImage == m_pDisabledImage)
    {
        return;
    }
    replaceImage(&m_pDisabledImage, pImage, kDisableTag);
    updateImagesVisibility();
}

void CCMenuItemSprite::selected()
{
    CCMenuItem::selected();
    if (!m_pNormalImage)
    {
        return;
    }
    // Without a selected image, the normal image stays visible while touched.
    showNode(m_pDisabledImage, false);
    if (m_pSelectedImage)
    {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    }
    else
    {
        m_pNormalImage->setVisible(true);
    }
}

void CCMenuItemSprite::unselected()
{
    CCMenuItem::unselected();
    if (!m_pNormalImage)
    {
        return;
    }
    m_pNormalImage->setVisible(true);
    showNode(m_pSelectedImage, false);
    showNode(m_pDisabledImage, false);
}

void CCMenuItemSprite::setEnabled(bool bEnabled)
{
    // Only a real change updates the visibility.
    if (m_bEnabled != bEnabled)
    {
        CCMenuItem::setEnabled(bEnabled);
        updateImagesVisibility();
    }
}

void CCMenuItemSprite::updateImagesVisibility()
{
    // Example: disabled with no disabled image leaves the normal image showing. The selected image
    // is always hidden here, so a setter called mid-touch hides it until the next selected().
    bool showDisabled = !m_bEnabled && m_pDisabledImage;
    showNode(m_pNormalImage, !showDisabled);
    showNode(m_pSelectedImage, false);
    showNode(m_pDisabledImage, showDisabled);
}

NS_CC_END
