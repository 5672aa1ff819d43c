#ifndef LANTERN_CCPRETTYPRINTER_H
#define LANTERN_CCPRETTYPRINTER_H

// Renders a value tree (boxed values, strings, arrays, dictionaries, sets) as text
// indented with tabs; the configuration dump uses it.

#include <string>

#include "cocoa/CCDataVisitor.h"

NS_CC_BEGIN

class CC_DLL CCPrettyPrinter : public CCDataVisitor
{
public:
    explicit CCPrettyPrinter(int indentLevel = 0);

    virtual void clear();
    virtual std::string getResult();

    void visitObject(const CCObject* p) override;
    void visit(const CCBool* p) override;
    void visit(const CCInteger* p) override;
    void visit(const CCFloat* p) override;
    void visit(const CCDouble* p) override;
    void visit(const CCString* p) override;
    void visit(const CCArray* p) override;
    void visit(const CCDictionary* p) override;
    void visit(const CCSet* p) override;

    // The indent text becomes indentLevel tab characters.
    void setIndentLevel(int indentLevel);

private:
    void openBlock(const char* tag);
    void closeBlock(const char* tag);
    // A line break unless first, the prefix, then pObject as printed by a printer
    // at the current (raised) level.
    void appendMember(bool isFirst, const std::string& prefix, CCObject* pObject);

    int m_nIndentLevel;
    std::string m_sIndentStr;
    std::string m_sResult;
};

NS_CC_END

#endif
