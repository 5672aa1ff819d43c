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

}

#endif
