#ifndef LANTERN_TEST_LAYOUTFIXTURES_H
#define LANTERN_TEST_LAYOUTFIXTURES_H

// Layout documents that the tests and the fuzz seeds share.

#include <cstdint>
#include <string>
#include <vector>

namespace lantern_test {

// A document touching most of the format: sequences with callback and sound channels,
// timelines of several property types and easings, node properties of many types, custom
// properties, bindings, a menu and a placeholder whose sub-document does not exist. Its
// classes need no GL context.
std::vector<uint8_t> richLayoutDocument();

// A document whose autoplayed timeline plays each file as a sound keyframe, one after the
// other spacing seconds apart.
std::vector<uint8_t> effectsDocument(const std::vector<std::string>& files, float spacing);

// Layouts of the kind that once cost the client gigabytes or seconds to read: a root of
// count placeholders all naming the sub-document file; a root of labels whose boxes are
// boxSide pixels square; a label whose box is set again and again, changes times.
std::vector<uint8_t> placeholdersDocument(const std::string& file, int count);
// A root node of children nodes, nothing else.
std::vector<uint8_t> treeDocument(int children);
std::vector<uint8_t> boxedLabelsDocument(int labels, float boxSide);
// A root of sprites, one showing each picture file as named.
std::vector<uint8_t> spritesDocument(const std::vector<std::string>& files);
std::vector<uint8_t> changingBoxLabelDocument(int changes, float boxSide);
// A root of count bitmap-font labels in the font file, each showing the text.
std::vector<uint8_t> bitmapFontLabelsDocument(int count, const std::string& fntFile, const std::string& text);
// A bitmap-font label in the font file whose text is set that many times over.
std::vector<uint8_t> bitmapFontTextSetAgainDocument(const std::string& fntFile, const std::string& text, int times);
// A root of count multi-colour labels (the game's class), each of that many colour segments.
std::vector<uint8_t> colourSegmentLabelsDocument(int count, int segments);

// Five-letter words of the letter and a space, length characters in all.
std::string wordsOf(char letter, int length);

// What a TTF label's document changes again and again.
enum class LabelChange
{
    Text,
    FontSize,
    Box
};
// A TTF label in an 8 x 8 box showing a text of length characters (five-letter words), whose
// text (between two such texts), font size or box is then set that many times, each setting
// differing from the one before.
std::vector<uint8_t> labelChangedAgainDocument(LabelChange change, int length, int times);
// A TTF label of the font size (12 unless given) in a box of that size (0: unlimited) whose
// text is set to the first text, then that many times more, alternating between the second
// and the first.
std::vector<uint8_t> labelTextsSetAgainDocument(const std::string& first, const std::string& second, float boxWidth,
                                                float boxHeight, int times, float fontSize = 12);
// A root of count TTF labels, each showing the text in the font at the font size in a box of
// that size (0: unlimited).
std::vector<uint8_t> textLabelsDocument(int count, const std::string& text, float boxWidth, float boxHeight,
                                        float fontSize = 12, const std::string& font = "Helvetica");
// A TTF label without a box showing the text in Helvetica, whose font size is then set to
// each of the sizes in turn.
std::vector<uint8_t> labelFontSizesDocument(const std::string& text, const std::vector<float>& sizes);
// A root of TTF labels showing the text in Helvetica in a box that wide (unlimited height),
// one at each of the font sizes.
std::vector<uint8_t> labelsAtFontSizesDocument(const std::string& text, const std::vector<float>& sizes, float boxWidth);
// A TTF label of a layout without a box: its font, size and text.
struct TTFLabelSpec
{
    std::string font;
    float size;
    std::string text;
};
// A root of the TTF labels.
std::vector<uint8_t> ttfLabelsDocument(const std::vector<TTFLabelSpec>& labels);
// A bitmap-font label in the font file showing the text, with a timeline of the property
// ("color", "opacity" or "scale") that the document plays as it is read: keyframes of
// alternating values, one every spacing seconds from time 0 (all at 0 when spacing is 0).
std::vector<uint8_t> bitmapFontTimelineDocument(const std::string& fntFile, const std::string& text,
                                                const std::string& property, int keyframes, float spacing);
// A node of the class whose sprite-frame property is set that many times, to the picture file.
std::vector<uint8_t> frameSetAgainDocument(const std::string& className, const std::string& property,
                                           const std::string& file, int times);
// A root of control buttons, each with its titles, fonts, sizes, colours and backgrounds (in the
// picture file) in another record order: the editor's, a state's size last, each state's in
// turn, disabled first, the label anchored first, the content size last.
std::vector<uint8_t> buttonsInRecordOrdersDocument(const std::string& picture);
// A menu of that many control buttons in the editor's order, each with a title, font, size,
// background (the picture file) and colour for each of its three states.
std::vector<uint8_t> threeStateButtonMenuDocument(int buttons, const std::string& picture);
// A button whose normal state's title of that many characters and font are followed by that
// many sizes of the normal state, each followed by a label anchor when anchored.
std::vector<uint8_t> buttonWaitingSizesDocument(int titleCharacters, int sizes, bool anchored);
// A root of TTF labels, then of multi-colour labels, each with its text, font, size, box,
// alignments, place, content size, anchor, colour and blending in another record order: the
// editor's, the content size after the text, the box or the font size after the content size,
// anchored first, blending after the text, a font or the text written again, a font or a size
// written again after the text, a box written again on either side of the text.
std::vector<uint8_t> labelsInRecordOrdersDocument();
// A particle system whose particle count is set that many times, growing by step each time.
std::vector<uint8_t> growingParticlesDocument(int times, int step);
// A root of that many particle systems, each set to that count.
std::vector<uint8_t> particleSystemsDocument(int systems, int count);
// A root of that many systems of count particles in the picture file, each emitting all of
// them in its first frame and keeping them for ten seconds.
std::vector<uint8_t> fillingParticleSystemsDocument(int systems, int count, const std::string& texture);

}

#endif
