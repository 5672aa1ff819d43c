#ifndef LANTERN_EXT_CCCOLOR3BWAPPER_H
#define LANTERN_EXT_CCCOLOR3BWAPPER_H

// A boxed colour value of a layout document; scripts know the class by this spelling.

#include "cocoa/CCObject.h"
#include "include/ccTypes.h"

NS_CC_EXT_BEGIN

class CC_DLL ccColor3BWapper : public lantern::CCObject
{
public:
    static ccColor3BWapper* create(const lantern::ccColor3B& color)
    {
        ccColor3BWapper* box = new ccColor3BWapper();
        box->m_color = color;
        box->autorelease();
        return box;
    }

    const lantern::ccColor3B& getColor() const { return m_color; }

private:
    lantern::ccColor3B m_color;
};

NS_CC_EXT_END

#endif
