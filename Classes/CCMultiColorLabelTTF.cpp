#include "CCMultiColorLabelTTF.h"

#include <cstdio>
#include <string>

#include "cocoa/CCArray.h"

USING_NS_CC;

namespace {

const size_t kColourDigits = 6;

// The colour of the six characters after a "#c"; a component that can not be read stays
// 255. Read from those six only: a component that does not fill them does not reach on.
ccColor3B colourOf(const std::string& digits)
{
    unsigned int rgb[3] = {255, 255, 255};
    sscanf(digits.c_str(), "%2x%2x%2x", &rgb[0], &rgb[1], &rgb[2]);
    return ccc3(static_cast<GLubyte>(rgb[0]), static_cast<GLubyte>(rgb[1]), static_cast<GLubyte>(rgb[2]));
}

}

CCMultiColorLabelTTF* CCMultiColorLabelTTF::create()
{
    CCMultiColorLabelTTF* label = new CCMultiColorLabelTTF();
    if (!label->init())
    {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

CCMultiColorLabelTTF* CCMultiColorLabelTTF::create(const char* text, const char* fontName, float fontSize)
{
    CCMultiColorLabelTTF* label = new CCMultiColorLabelTTF();
    if (!label->initWithString("", fontName, fontSize))
    {
        delete label;
        return nullptr;
    }
    label->setString(text);
    label->autorelease();
    return label;
}

void CCMultiColorLabelTTF::setString(const char* text)
{
    removeAllChildrenWithCleanup(true);
    CCLabelTTF::setString("");
    const std::string whole = text ? text : "";
    std::string buffer;
    CCLabelTTF* target = this;
    float x = 0;
    // The label's own segment is set through the base: this class's setString rebuilds.
    auto give = [this, &target](const std::string& segment) {
        if (target == this)
        {
            CCLabelTTF::setString(segment.c_str());
        }
        else
        {
            target->setString(segment.c_str());
        }
    };
    size_t i = 0;
    while (i < whole.size())
    {
        if (whole[i] != '#' || i + 1 >= whole.size() || whole[i + 1] != 'c')
        {
            buffer += whole[i++];
            continue;
        }
        give(buffer);
        x += target->getContentSize().width;
        buffer.clear();
        i += 2;
        if (whole.size() - i < kColourDigits)
        {
            continue;
        }
        CCLabelTTF* segment = CCLabelTTF::create("", getFontName(), getFontSize());
        segment->setAnchorPoint(CCPoint(0, 0));
        segment->setPosition(CCPoint(x, 0));
        addChild(segment);
        segment->setColor(colourOf(whole.substr(i, kColourDigits)));
        target = segment;
        i += kColourDigits;
    }
    if (!buffer.empty())
    {
        give(buffer);
    }
}

const char* CCMultiColorLabelTTF::getString()
{
    return "";
}

template <typename Apply>
void CCMultiColorLabelTTF::forEachSegment(Apply apply)
{
    CCArray* children = getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i)
    {
        if (CCLabelTTF* segment = dynamic_cast<CCLabelTTF*>(children->objectAtIndex(i)))
        {
            apply(segment);
        }
    }
}

void CCMultiColorLabelTTF::setFontSize(float size)
{
    CCLabelTTF::setFontSize(size);
    forEachSegment([size](CCLabelTTF* segment) { segment->setFontSize(size); });
}

void CCMultiColorLabelTTF::setFontName(const char* name)
{
    CCLabelTTF::setFontName(name);
    forEachSegment([name](CCLabelTTF* segment) { segment->setFontName(name); });
}
