/*
 * Lays out a carousel from its scroll view's content offset. setScrollViewChildren takes the
 * container's children into m_items, sorted by tag. scrollViewDidScroll gives each item a weight,
 * 1 at the centre and 0 spreadItems places away, and derives visibility, scale, position, opacity
 * and draw order from it. bestAt picks the heaviest item. getOffset turns that item into the
 * view's snap target, and it is reported to the scripts once the view is at rest.
 */
#include "PetScrollViewDelegate.h"

#include <cmath>

#include "CCLuaEngine.h"
#include "NodeOpacity.h"
#include "PetScrollView.h"
#include "cocoa/CCArray.h"
#include "script_support/CCScriptEngineManager.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace {

const char* const kSelectFunction = "UpdateSelectPet";

CCNode* itemAt(CCArray* items, unsigned int i)
{
    return static_cast<CCNode*>(items->objectAtIndex(i));
}

// A weight from 0 to 1 shows its item. One that is not a number (an offset a script set to
// NaN) hides it, as one out of range does, so no scale or opacity is made from it.
bool shownAt(float weight)
{
    return weight >= 0 && weight <= 1;
}

}

PetScrollViewDelegate::~PetScrollViewDelegate()
{
    if (m_items)
    {
        m_items->release();
    }
}

PetScrollViewDelegate* PetScrollViewDelegate::create()
{
    PetScrollViewDelegate* delegate = new PetScrollViewDelegate();
    if (!delegate->init())
    {
        delete delegate;
        return nullptr;
    }
    delegate->autorelease();
    return delegate;
}

bool PetScrollViewDelegate::init()
{
    if (!CCNode::init())
    {
        return false;
    }
    // CCArray::create returns an autoreleased array; the retain here is the one the destructor
    // drops.
    m_items = CCArray::create();
    m_items->retain();
    return true;
}

void PetScrollViewDelegate::setScrollViewChildren(CCScrollView* view)
{
    // Cleared first so each call rebuilds the list; a null view or container leaves it empty.
    m_items->removeAllObjects();
    CCArray* children = view && view->getContainer() ? view->getContainer()->getChildren() : nullptr;
    if (!children)
    {
        return;
    }
    for (unsigned int i = 0; i < children->count(); ++i)
    {
        CCObject* child = children->objectAtIndex(i);
        // Insertion sort by tag: equal tags keep the container's order.
        const int tag = static_cast<CCNode*>(child)->getTag();
        // Tags 5, 2, 5 give 2, 5, 5 with the first 5 ahead, because the walk back stops at a tag
        // that is not greater.
        unsigned int at = m_items->count();
        while (at > 0 && itemAt(m_items, at - 1)->getTag() > tag)
        {
            --at;
        }
        m_items->insertObject(child, at);
    }
}

float PetScrollViewDelegate::weightAt(float x, unsigned int i) const
{
    const float pos = x + static_cast<float>(i) * static_cast<float>(m_spacing);
    // With spacing 300 and spreadItems 3 at offset -600, item 2 weighs 1, item 3 (pos 300) 0.67,
    // and item 6 (pos 1200) -0.33, which is held at 0.
    const float u = pos / static_cast<float>(m_spreadItems * m_spacing);
    const float w = 1.0f - std::fabs(u);
    return shownAt(w) ? w : 0.0f;
}

unsigned int PetScrollViewDelegate::bestAt(float x) const
{
    unsigned int best = 0;
    float bestWeight = 0;
    for (unsigned int i = 0; i < m_items->count(); ++i)
    {
        const float w = weightAt(x, i);
        // Strictly greater, so ties keep the lower index; with no items or all weights 0 the
        // result is 0.
        if (w > bestWeight)
        {
            best = i;
            bestWeight = w;
        }
    }
    return best;
}

void PetScrollViewDelegate::scrollViewDidScroll(CCScrollView* view)
{
    if (!view)
    {
        return;
    }
    const float ox = view->getContentOffset().x;
    const float spread = static_cast<float>(m_spreadItems * m_spacing);
    const float spacing = static_cast<float>(m_spacing);
    for (unsigned int i = 0; i < m_items->count(); ++i)
    {
        CCNode* item = itemAt(m_items, i);
        const float pos = ox + static_cast<float>(i) * spacing;
        const float u = pos / spread;
        const float w = 1.0f - std::fabs(u);
        const bool shown = shownAt(w);
        item->setVisible(shown);
        const float s = shown ? w * m_scaleFactor : 0.0f;
        item->setScale(s);
        // At offset 0 item 1 has pos 300 and u 1/3, so it sits at x 600 - 106.7 = 493.3 and y 400
        // - 33.3 = 366.7.
        item->setPosition(CCPoint(static_cast<float>(i) * spacing + spacing - u * m_pullX,
                                  m_baseY + m_liftY - std::fabs(std::trunc(pos)) * m_liftY / spread));
        // At the centre s is 0.5, giving opacity 255 and depth 127; farther items fade and draw
        // behind it.
        setNodeOpacity(item, static_cast<GLubyte>(std::trunc(2.0f * 255.0f * s)));
        if (CCNode* parent = item->getParent())
        {
            parent->reorderChild(item, static_cast<int>(std::trunc(std::fabs(255.0f * s))));
        }
    }
    const int best = static_cast<int>(bestAt(ox));
    // Only a carousel tells its per-frame step; any other view counts as settled.
    PetScrollView* carousel = dynamic_cast<PetScrollView*>(view);
    const CCPoint step = carousel ? carousel->getScrollStep() : CCPointZero;
    if (best == m_selectedIdx || step.x != 0 || step.y != 0)
    {
        return;
    }
    // Stored before the script runs, so a call back to getShowIdx sees the new item.
    m_selectedIdx = best;
    if (auto* engine = dynamic_cast<CCLuaEngine*>(CCScriptEngineManager::sharedManager()->getScriptEngine()))
    {
        engine->executeGlobalFunction(kSelectFunction);
    }
}

void PetScrollViewDelegate::scrollViewDidZoom(CCScrollView* view)
{
    (void)view;
}

float PetScrollViewDelegate::getOffset(float x)
{
    // Same rule as scrollToIdx: item 2 at spacing 300 gives -600.
    return -static_cast<float>(bestAt(x)) * static_cast<float>(m_spacing);
}
