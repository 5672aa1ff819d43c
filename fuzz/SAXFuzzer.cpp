// Parses the input as XML with the SAX parser; the delegate reads everything each event
// hands it and checks that elements close in the order they opened.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/CCSAXParser.h"

namespace {

class CheckingDelegator : public lantern::CCSAXDelegator
{
public:
    void startElement(void*, const char* name, const char** atts) override
    {
        m_open.push_back(name);
        for (const char** att = atts; att && *att; att += 2)
        {
            m_bytes += strlen(att[0]) + (att[1] ? strlen(att[1]) : 0);
        }
    }

    void endElement(void*, const char* name) override
    {
        if (m_open.empty() || m_open.back() != name)
        {
            abort();
        }
        m_open.pop_back();
    }

    void textHandler(void*, const char* s, int len) override
    {
        if (len < 0)
        {
            abort();
        }
        if (len > 0)
        {
            m_bytes += static_cast<unsigned char>(s[len - 1]);
        }
    }

private:
    std::vector<std::string> m_open;
    size_t m_bytes = 0;
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
    {
        return 0;
    }
    // An exact-size copy, so a read past the given length is caught.
    std::vector<char> text(data, data + size);
    CheckingDelegator delegator;
    lantern::CCSAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&delegator);
    parser.parse(text.data(), static_cast<unsigned int>(size));
    return 0;
}
