// The address page fetch against a local HTTP peer.

#include <gtest/gtest.h>

#include <string>

#include "HttpTestPeer.h"
#include "NetUtils.h"

namespace
{

TEST(NetUtilsTest, TheAddressPageIsTheTextOfASuccessfulFetchElseEmpty)
{
    lantern_test::HttpTestPeer peer;
    ASSERT_TRUE(peer.running());
    struct Case
    {
        std::string page;
        std::string text;
    };
    // Only a fetch that succeeds, directly or through a redirect, gives the page text; an error
    // status, a body one byte over kMaxAddressPageBytes, a file URL and a port with nothing
    // listening all give empty text.
    const Case cases[] = {
        {peer.url("/address"), "ok"},
        {peer.url("/redirect?to=" + peer.url("/after")), "ok"},
        {peer.url("/status/404"), ""},
        {peer.url("/big?bytes=" + std::to_string(NetUtils::kMaxAddressPageBytes + 1)), ""},
        {"file:///etc/hostname", ""},
        {"http://127.0.0.1:1/address", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NetUtils::getCurrentIP(c.page), c.text) << c.page;
    }
}

}
