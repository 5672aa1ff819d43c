#ifndef TALVOK_CCMULTICOLORLABELTTF_H
#define TALVOK_CCMULTICOLORLABELTTF_H

// A system-font label whose text may change colour in mid-line: "#c" and six hexadecimal
// digits RRGGBB end the current segment and start one in that colour. The first segment
// is the label's own text; each later one is a child label placed after the one before.
// getString gives "" whatever was set, as scripts expect.

#include "label_nodes/CCLabelTTF.h"

class CCMultiColorLabelTTF : public lantern::CCLabelTTF
{
public:
    // Empty text in Helvetica 12.
    static CCMultiColorLabelTTF* create();
    static CCMultiColorLabelTTF* create(const char* text, const char* fontName, float fontSize);

    void setString(const char* text) override;
    // The child labels setting the text makes: one a colour marker with its digits.
    static size_t segmentsIn(const char* text);
    // The characters the label and its segments show for the text, markup left out.
    static lantern::CCLabelTTF::TextCount textCountIn(const char* text);
    const char* getString() override;

    // On the label and on every segment.
    void setFontSize(float size);
    void setFontName(const char* name);

private:
    template <typename Apply>
    void forEachSegment(Apply apply);
    // Lifts or lowers each segment so that its baseline stands on the label's own.
    void standSegmentsOnBaseline();
};

#endif
