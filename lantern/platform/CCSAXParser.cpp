/*
 * Parses a whole XML buffer with tinyxml2 into a document tree, then walks that tree with a
 * visitor that turns each element's entry and exit and each text node into calls on the static
 * relays, which forward them to the delegator when one is set. Events start only after the whole
 * buffer has parsed, so malformed XML gives none. The file form reads the bytes through
 * CCFileUtils and passes them to the buffer form.
 */
#include "platform/CCSAXParser.h"

#include <tinyxml2.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

NS_CC_BEGIN

namespace {

// Turns each node of a parsed document into a delegate call through the parser.
class XmlSaxHander : public tinyxml2::XMLVisitor
{
public:
    explicit XmlSaxHander(CCSAXParser* parser) : m_ccsaxParserImp(parser) {}

    // Each visit returns true, so the walk goes on through every node of the document.
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override
    {
        // The name and value pointers point into the document, which stays alive until parse
        // returns, so they hold for the whole delegate call.
        std::vector<const char*> atts;
        for (const tinyxml2::XMLAttribute* attrib = firstAttribute; attrib; attrib = attrib->Next())
        {
            atts.push_back(attrib->Name());
            atts.push_back(attrib->Value());
        }
        atts.push_back(nullptr);
        CCSAXParser::startElement(m_ccsaxParserImp, element.Value(), atts.data());
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        CCSAXParser::endElement(m_ccsaxParserImp, element.Value());
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override
    {
        const char* value = text.Value();
        CCSAXParser::textHandler(m_ccsaxParserImp, value, static_cast<int>(strlen(value)));
        return true;
    }

    // Unknown constructs are passed over with no event.
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    CCSAXParser* m_ccsaxParserImp;
};

}

CCSAXParser::CCSAXParser() : m_pDelegator(nullptr)
{
}

CCSAXParser::~CCSAXParser()
{
}

bool CCSAXParser::init(const char* pszEncoding)
{
    CC_UNUSED_PARAM(pszEncoding);
    return true;
}

bool CCSAXParser::parse(const char* pXMLData, unsigned int uiLength)
{
    if (!pXMLData || uiLength == 0)
    {
        CCLog("SAX parser: no XML data");
        return false;
    }
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // Parse is given the length, so the buffer needs no terminating null and is read no further.
    if (document.Parse(pXMLData, uiLength) != tinyxml2::XML_SUCCESS)
    {
        CCLog("SAX parser: malformed XML: %s", document.ErrorStr());
        return false;
    }
    // The handler and every string it passes on live only for this walk; the document is freed
    // when parse returns.
    XmlSaxHander handler(this);
    document.Accept(&handler);
    return true;
}

bool CCSAXParser::parse(const char* pszFile)
{
    if (!pszFile)
    {
        return false;
    }
    unsigned long size = 0;
    // Owning the buffer frees it with delete[] on every return path below.
    std::unique_ptr<unsigned char[]> data(
        CCFileUtils::sharedFileUtils()->getFileData(pszFile, "rt", &size, true));
    if (!data)
    {
        // Not there: getFileData has told the debug log.
        return false;
    }
    // An empty file would also fail the buffer form, but it is caught here so the log names the
    // file.
    if (size == 0)
    {
        CCLog("SAX parser: %s is empty", pszFile);
        return false;
    }
    return parse(reinterpret_cast<const char*>(data.get()), static_cast<unsigned int>(size));
}

void CCSAXParser::startElement(void* ctx, const char* name, const char** atts)
{
    // ctx is the parser the handler was built with; with no delegator set the event is dropped.
    CCSAXDelegator* delegator = static_cast<CCSAXParser*>(ctx)->m_pDelegator;
    if (delegator)
    {
        delegator->startElement(ctx, name, atts);
    }
}

void CCSAXParser::endElement(void* ctx, const char* name)
{
    CCSAXDelegator* delegator = static_cast<CCSAXParser*>(ctx)->m_pDelegator;
    if (delegator)
    {
        delegator->endElement(ctx, name);
    }
}

void CCSAXParser::textHandler(void* ctx, const char* name, int len)
{
    CCSAXDelegator* delegator = static_cast<CCSAXParser*>(ctx)->m_pDelegator;
    if (delegator)
    {
        delegator->textHandler(ctx, name, len);
    }
}

void CCSAXParser::setDelegator(CCSAXDelegator* pDelegator)
{
    // The delegator is read at each event, so a change made during a parse takes effect from the
    // next event.
    m_pDelegator = pDelegator;
}

NS_CC_END
