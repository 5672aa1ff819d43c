#ifndef LANTERN_CCSAXPARSER_H
#define LANTERN_CCSAXPARSER_H

// Streams XML to a delegate as start-element, end-element and text events, in document
// order; the tile-map reader uses it for TMX maps and TSX tile sets.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

// Receives the events of a parse. The context is the parser.
class CC_DLL CCSAXDelegator
{
public:
    virtual ~CCSAXDelegator() {}
    // atts alternates attribute names and values in document order and ends with null;
    // it is valid only during the call.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // The whole text of one text node and its byte length; entities are resolved and
    // white space is kept.
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

class CC_DLL CCSAXParser
{
public:
    CCSAXParser();
    ~CCSAXParser();

    // The encoding is not used; always true.
    bool init(const char* pszEncoding);

    // Reads the file through the file utilities (descrambled when that is on) and parses
    // it. False, with no event, when the file can not be read, is empty or is not
    // well-formed XML.
    bool parse(const char* pszFile);
    // Parses exactly uiLength bytes. False, with no event, when they are not well-formed XML.
    bool parse(const char* pXMLData, unsigned int uiLength);

    // Not retained.
    void setDelegator(CCSAXDelegator* pDelegator);

    // Event relays used while walking a parsed document.
    static void startElement(void* ctx, const char* name, const char** atts);
    static void endElement(void* ctx, const char* name);
    static void textHandler(void* ctx, const char* name, int len);

private:
    CCSAXDelegator* m_pDelegator;
};

NS_CC_END

#endif
