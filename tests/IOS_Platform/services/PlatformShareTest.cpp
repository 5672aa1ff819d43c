/*
 * Follows a share from Platform_Manager's action sheet through WechatManager to the shared
 * WechatShareSDK, which records each sent request and answers its delegate on the next main turn.
 * The fixture installs a RecordingShareDelegate and clears the SDK's records around each test,
 * because the shared instance would otherwise carry requests and the delegate pointer into the
 * next test. writePicture encodes a 3x2 picture with the platform codec, and isPngOfThreeByTwo
 * decodes payloads back, so image and thumbnail data can be checked to be PNG of that size
 * whatever the source format. The last two tests cover reporting a successful share to the account
 * server, with and without a server listening.
 */
#include <json/value.h>

#include <fstream>

#include "BackgroundQueue.h"
#include "BusinessManager.h"
#include "PlatForm_Manager.h"
#include "PlatformRoadFixture.h"
#include "Platform_CallBack.h"
#include "WechatManager.h"
#include "WechatShareSDK.h"
#include "ZVCommonData.h"
#include "ZVUserSession.h"
#include "platform/CCImageCodec.h"
#include "support/LogLines.h"

using lantern::CCDecodedImage;
using lantern::CCImageCodec;
using namespace lantern_test;

namespace {

// The signature every PNG file starts with. It is checked before decoding, so JPEG data fails even
// though the codec can decode it.
const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

class RecordingShareDelegate : public WechatShareDelegate
{
public:
    // Responses are kept in arrival order so tests can count them and read their error fields.
    void onSendMessageResponse(const WechatSendMessageResponse& response) override { responses.push_back(response); }
    std::vector<WechatSendMessageResponse> responses;
};

class PlatformShareTest : public PlatformRoadTest
{
protected:
    void SetUp() override
    {
        PlatformRoadTest::SetUp();
        writeBundle();
        WechatShareSDK::shared().clearRecords();
        WechatShareSDK::shared().setDelegate(&m_delegate);
    }

    // The delegate is unset before the fixture is torn down, because m_delegate goes away with the
    // fixture while the SDK's shared instance remains.
    void TearDown() override
    {
        WechatShareSDK::shared().setDelegate(nullptr);
        WechatShareSDK::shared().clearRecords();
        PlatformRoadTest::TearDown();
    }

    // A 3x2 picture, as PNG or JPEG bytes.
    std::string writePicture(const std::string& name, bool jpeg)
    {
        // Three pixels per row, two rows, three bytes per pixel: 18 bytes.
        const unsigned char rgb[3 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 90, 90, 90, 200, 200, 200};
        std::vector<unsigned char> bytes;
        const CCImageCodec& codec = CCImageCodec::platformCodec();
        EXPECT_TRUE(jpeg ? codec.encodeJpeg(rgb, 3, 2, 90, bytes) : codec.encodePng(rgb, 3, 2, 3, bytes));
        const std::string path = m_root + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static bool isPngOfThreeByTwo(const std::vector<unsigned char>& data)
    {
        // The size check comes first, so std::equal never reads past the end of short data.
        if (data.size() < sizeof(kPngSignature) || !std::equal(kPngSignature, kPngSignature + 8, data.begin()))
        {
            return false;
        }
        CCDecodedImage image;
        return CCImageCodec::platformCodec().decode(data.data(), data.size(), 1024, image) && image.width == 3 &&
               image.height == 2;
    }

    const std::vector<WechatSendMessageRequest>& sent() const { return WechatShareSDK::shared().sentRequests(); }
    Platform_Manager* manager() { return Platform_Manager::sharePlatformManager(); }

    RecordingShareDelegate m_delegate;
};

TEST_F(PlatformShareTest, TheShareRequestIsKeptAndTheSheetOffersTheThreeScenes)
{
    // Calling onShareType only stores the share on the manager and shows sheet 11; nothing is sent
    // until a button is chosen.
    manager()->onShareType(1, "http://game/page", "/icons/a.png", "标题", "内容");
    EXPECT_EQ(m_screens.last(), "sheet 11 分享到： [会话|朋友圈|收藏|取消]");
    EXPECT_EQ(manager()->shareType(), 1);
    EXPECT_EQ(manager()->shareUrl(), "http://game/page");
    EXPECT_EQ(manager()->shareIcon(), "/icons/a.png");
    EXPECT_EQ(manager()->shareTitle(), "标题");
    EXPECT_EQ(manager()->shareContent(), "内容");
    EXPECT_TRUE(sent().empty());
}

struct SheetCase
{
    const char* name;
    int button;
    bool sends;
};

TEST_F(PlatformShareTest, TheChosenButtonIsTheSceneAndCancelSendsNothing)
{
    // Indexes 0 to 2 are passed through as the scene. Index 3, the cancel button, and -1, a sheet
    // dismissed without a button, send nothing.
    const SheetCase cases[] = {
        {"会话", 0, true},
        {"朋友圈", 1, true},
        {"收藏", 2, true},
        {"取消, or the sheet dismissed", 3, false},
        {"no button", -1, false},
    };
    for (const SheetCase& c : cases)
    {
        WechatShareSDK::shared().clearRecords();
        manager()->onShareType(3, "", "", "", "a text");
        ASSERT_TRUE(m_screens.answer(c.button)) << c.name;
        ASSERT_EQ(sent().size(), c.sends ? 1u : 0u) << c.name;
        if (c.sends)
        {
            EXPECT_EQ(sent()[0].scene, c.button) << c.name;
            EXPECT_EQ(sent()[0].text, "a text") << c.name;
        }
    }
    // Only the share sheet's tag counts.
    WechatShareSDK::shared().clearRecords();
    // An answer under kTagNone is ignored even for button 0, which under tag 11 would send.
    manager()->actionSheetClickedButtonAtIndex(Platform_Manager::kTagNone, 0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(PlatformShareTest, TheGamesShareCallReachesTheSheet)
{
    BusinessManager::Init_PlatformCallBack();
    Json::Value share(Json::objectValue);
    // The type arrives as a JSON string and is still taken as share type 3, a text share.
    share["type"] = "3";
    share["url"] = "";
    share["icon"] = "";
    share["title"] = "t";
    share["content"] = "来玩";
    Platform_CallBack::weixinShare(&share);
    // Button 1 of the sheet becomes scene 1 of the request.
    ASSERT_TRUE(m_screens.answer(1));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].scene, 1);
    EXPECT_EQ(sent()[0].text, "来玩");
}

struct TypeCase
{
    const char* name;
    int type;
    const char* icon;  // a file of the test folder, or one that is not there
    bool sends;
    bool bText;
    WechatMediaMessage::MediaKind kind;
    const char* title;
    const char* description;
    bool imagePng;
    bool thumbPng;
};

TEST_F(PlatformShareTest, EachShareTypeBuildsItsRequest)
{
    writePicture("icon.png", false);
    writePicture("shot.jpg", true);
    // Type 1 builds a web page with title, description and URL plus a PNG thumbnail made from the
    // icon. Type 2 sends only image data, re-encoded as PNG even from a JPEG. Type 3 is a text
    // request, and types 0 and 4 send nothing. A missing file still sends the request, with the
    // image or thumbnail left empty.
    const TypeCase cases[] = {
        {"web page", 1, "icon.png", true, false, WechatMediaMessage::kWebPage, "标题", "内容", false, true},
        {"web page without its thumbnail", 1, "none.png", true, false, WechatMediaMessage::kWebPage, "标题", "内容",
         false, false},
        {"image: no title, no description", 2, "icon.png", true, false, WechatMediaMessage::kImage, "", "", true,
         false},
        {"image from a JPEG, sent as PNG", 2, "shot.jpg", true, false, WechatMediaMessage::kImage, "", "", true,
         false},
        {"image missing: sent without it", 2, "none.png", true, false, WechatMediaMessage::kImage, "", "", false,
         false},
        {"text", 3, "icon.png", true, true, WechatMediaMessage::kNoMedia, "", "", false, false},
        {"type 4: nothing", 4, "icon.png", false, false, WechatMediaMessage::kNoMedia, "", "", false, false},
        {"type 0: nothing", 0, "icon.png", false, false, WechatMediaMessage::kNoMedia, "", "", false, false},
    };
    for (const TypeCase& c : cases)
    {
        WechatShareSDK::shared().clearRecords();
        // The scene argument 2 is passed unchanged into each request that is sent.
        WechatManager::sharedInstance()->shareForType(c.type, "http://game/page", m_root + "/" + c.icon, "标题",
                                                      "内容", 2);
        ASSERT_EQ(sent().size(), c.sends ? 1u : 0u) << c.name;
        if (!c.sends)
        {
            continue;
        }
        const WechatSendMessageRequest& request = sent()[0];
        EXPECT_EQ(request.scene, 2) << c.name;
        EXPECT_EQ(request.bText, c.bText) << c.name;
        EXPECT_EQ(request.text, c.bText ? "内容" : "") << c.name;
        EXPECT_EQ(request.message.kind, c.kind) << c.name;
        EXPECT_EQ(request.message.title, c.title) << c.name;
        EXPECT_EQ(request.message.description, c.description) << c.name;
        EXPECT_EQ(request.message.webpageUrl, c.kind == WechatMediaMessage::kWebPage ? "http://game/page" : "")
            << c.name;
        EXPECT_EQ(isPngOfThreeByTwo(request.message.imageData), c.imagePng) << c.name;
        // Together with the PNG check, this requires the data in each case to be either a
        // decodable 3x2 PNG or empty.
        EXPECT_EQ(request.message.imageData.empty(), !c.imagePng) << c.name;
        EXPECT_EQ(isPngOfThreeByTwo(request.message.thumbData), c.thumbPng) << c.name;
        EXPECT_EQ(request.message.thumbData.empty(), !c.thumbPng) << c.name;
    }
}

TEST_F(PlatformShareTest, AFileThatIsNoPictureGivesNoImage)
{
    const std::string path = m_root + "/notes.png";
    ASSERT_TRUE(writeWholeFile(path, "not a picture"));
    // Neither bytes that are not a picture nor a directory path stops the request; both requests
    // go out without image data.
    WechatManager::sharedInstance()->shareForType(2, "", path, "", "", 0);
    WechatManager::sharedInstance()->shareForType(2, "", m_root, "", "", 0);
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_TRUE(sent()[0].message.imageData.empty());
    EXPECT_TRUE(sent()[1].message.imageData.empty());
}

TEST_F(PlatformShareTest, ThisSystemAnswersEveryRequestAsNotSentOnTheNextTurn)
{
    WechatManager::sharedInstance()->shareText("hello", 0);
    EXPECT_TRUE(m_delegate.responses.empty());
    // The answer comes on the next main turn, not inside shareText. Here it reports
    // kErrCodeSentFail with a non-empty message.
    runFrames(1);
    ASSERT_EQ(m_delegate.responses.size(), 1u);
    EXPECT_EQ(m_delegate.responses[0].errCode, WechatShareSDK::kErrCodeSentFail);
    EXPECT_FALSE(m_delegate.responses[0].errStr.empty());

    // Without a receiver the answer is dropped.
    WechatShareSDK::shared().setDelegate(nullptr);
    WechatManager::sharedInstance()->shareText("hello", 0);
    runFrames(1);
    EXPECT_EQ(m_delegate.responses.size(), 1u);
}

TEST_F(PlatformShareTest, ASuccessfulShareIsReportedToTheAccountServer)
{
    startServer();
    registerAccount("sharer");
    ZVCommonData::sharedInstance()->initData();
    // The role id set on the session is what the report carries; the test reads it back from the
    // params in the server's journal.
    ZVUserSession::sharedInstance()->setRoleId(std::string("77"));
    manager()->onShareSuccess();
    // The report is sent on the background queue, so the test waits for that queue to go idle
    // before counting requests.
    BackgroundQueue::sharedQueue()->waitUntilIdle();
    ASSERT_EQ(requestCount("/game/share"), 1);
    EXPECT_EQ(m_server->journal().back()["params"]["roleId"].asString(), "77");
}

TEST_F(PlatformShareTest, AFailedShareReportIsLoggedAndDropped)
{
    LogLines log;
    // Nothing listens on the bundle's port.
    ZVCommonData::sharedInstance()->initData();
    manager()->onShareSuccess();
    BackgroundQueue::sharedQueue()->waitUntilIdle();
    // One frame is run after the background queue goes idle, so anything it posted to the main
    // turn has also run before the log is read.
    runFrames(1);
    bool logged = false;
    for (const std::string& line : log.lines())
    {
        // Any line mentioning Exception counts, so the test does not depend on the exact wording.
        logged = logged || line.find("Exception") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

}
