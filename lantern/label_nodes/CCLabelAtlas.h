#ifndef LANTERN_CCLABELATLAS_H
#define LANTERN_CCLABELATLAS_H

// A label drawn from a char-map image: each character is one fixed-size cell, chosen by its
// code less the first character's code (taken to 8 bits), read across the rows of the
// image; a character past the image's rows draws nothing. One quad per character in the
// atlas node's texture atlas. Main thread only.

#include <string>

#include "base_nodes/CCAtlasNode.h"
#include "label_nodes/CCLabelProtocol.h"

NS_CC_BEGIN

class CC_DLL CCLabelAtlas : public CCAtlasNode, public CCLabelProtocol
{
public:
    CCLabelAtlas();
    ~CCLabelAtlas() override;

    // Null when the image gives no texture or the cells do not fit it.
    static CCLabelAtlas* create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);
    // From a char-map property list ("textureFilename", "itemWidth", "itemHeight", "firstChar",
    // "version"); null when the list or one of its keys is missing.
    static CCLabelAtlas* create(const char* string, const char* fntFile);

    bool initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap);
    bool initWithString(const char* string, const char* fntFile);
    // False when no cell of the size fits the texture.
    bool initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);

    void updateAtlasValues() override;
    // A text longer than the atlas can ever hold is refused and the old one kept (logged).
    void setString(const char* label) override;
    const char* getString() override;

protected:
    std::string m_sString;
    unsigned int m_uMapStartChar;
};

NS_CC_END

#endif
