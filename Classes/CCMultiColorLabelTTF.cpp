#include "CCMultiColorLabelTTF.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "platform/CCImageTextRenderer.h"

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

// Walks the markup: every "#c" ends the run of text before it (ended(run, true)), and one
// followed by its six digits starts a segment in that colour (started(digits)); the text
// after the last marker, when there is any, is the last run (ended(run, false)).
template <typename Ended, typename Started>
void walkMarkup(const std::string& whole, Ended ended, Started started)
{
    std::string buffer;
    size_t i = 0;
    while (i < whole.size())
    {
        if (whole[i] != '#' || i + 1 >= whole.size() || whole[i + 1] != 'c')
        {
            buffer += whole[i++];
            continue;
        }
        ended(buffer, true);
        buffer.clear();
        i += 2;
        if (whole.size() - i < kColourDigits)
        {
            continue;
        }
        started(whole.substr(i, kColourDigits));
        i += kColourDigits;
    }
    if (!buffer.empty())
    {
        ended(buffer, false);
    }
}

// The directions each segment's first and last paragraphs read in: those of the paragraphs of
// the label's whole text they lie in, as the text reads when it is one paragraph's. None (each
// reads as its own text says) for a label of one segment, or of nothing read right to left.
std::vector<CCParagraphDirections> segmentDirectionsOf(const std::string& whole)
{
    // The first marker starts a segment when its digits fit; one after it would not.
    const size_t marker = whole.find("#c");
    if (marker == std::string::npos || whole.size() - marker - 2 < kColourDigits
        || !CCImageTextRenderer::mayReadRightToLeft(whole))
    {
        return {};
    }
    // What each segment shows in the end: a marker too short to start one replaces the text of
    // the segment before it.
    std::vector<std::string> shown(1);
    walkMarkup(whole, [&shown](const std::string& run, bool) { shown.back() = run; },
               [&shown](const std::string&) { shown.emplace_back(); });
    return CCImageTextRenderer::directionsOfParts(shown);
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
    const std::string whole = text ? text : "";
    removeAllChildrenWithCleanup(true);
    CCLabelTTF::setString("");
    // Set before each segment's text, so that it renders once.
    const std::vector<CCParagraphDirections> directions = segmentDirectionsOf(whole);
    auto directionsOf = [&directions](size_t segment) {
        return segment < directions.size() ? directions[segment] : CCParagraphDirections();
    };
    setParagraphDirections(directionsOf(0));
    size_t segments = 0;
    CCLabelTTF* target = this;
    float x = 0;
    auto ended = [this, &target, &x](const std::string& run, bool atMarker) {
        // The label's own segment is set through the base: this class's setString rebuilds.
        if (target == this)
        {
            CCLabelTTF::setString(run.c_str());
        }
        else
        {
            target->setString(run.c_str());
        }
        if (atMarker)
        {
            x += target->getContentSize().width;
        }
    };
    auto started = [this, &target, &x, &directionsOf, &segments](const std::string& digits) {
        CCLabelTTF* segment = CCLabelTTF::create("", getFontName(), getFontSize());
        segment->setParagraphDirections(directionsOf(++segments));
        segment->setAnchorPoint(CCPoint(0, 0));
        segment->setPosition(CCPoint(x, 0));
        addChild(segment);
        segment->setColor(colourOf(digits));
        target = segment;
    };
    walkMarkup(whole, ended, started);
    standSegmentsOnBaseline();
}

size_t CCMultiColorLabelTTF::segmentsIn(const char* text)
{
    size_t segments = 0;
    walkMarkup(text ? text : "", [](const std::string&, bool) {}, [&segments](const std::string&) { ++segments; });
    return segments;
}

CCLabelTTF::TextCount CCMultiColorLabelTTF::textCountIn(const char* text)
{
    CCLabelTTF::TextCount count;
    walkMarkup(text ? text : "",
               [&count](const std::string& run, bool) {
                   const CCLabelTTF::TextCount runCount = CCLabelTTF::countOf(run.c_str());
                   count.characters += runCount.characters;
                   count.wide += runCount.wide;
               },
               [](const std::string&) {});
    return count;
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
    standSegmentsOnBaseline();
}

void CCMultiColorLabelTTF::setFontName(const char* name)
{
    CCLabelTTF::setFontName(name);
    forEachSegment([name](CCLabelTTF* segment) { segment->setFontName(name); });
    standSegmentsOnBaseline();
}

void CCMultiColorLabelTTF::standSegmentsOnBaseline()
{
    // A segment grown below its line by ink (an Arabic descender) has its baseline that much
    // higher than one that did not grow.
    const float below = getGrownBelow();
    forEachSegment([below](CCLabelTTF* segment) {
        segment->setPositionY(below - segment->getGrownBelow());
    });
}
