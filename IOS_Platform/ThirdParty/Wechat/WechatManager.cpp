#include "WechatManager.h"

#include <exception>
#include <vector>

#include "WechatShareSDK.h"
#include "platform/CCCommon.h"
#include "platform/CCImageCodec.h"
#include "platform/linux/CCFileSystem.h"

namespace {

// Share pictures are icons and screenshots; a larger file or picture is no share image.
const size_t kMaxImageFileBytes = 32 * 1024 * 1024;
const size_t kMaxDecodedImageBytes = 64u * 1024u * 1024u;

// The PNG bytes of the picture in the file; none for a missing or undecodable file, as the
// service takes the request without the picture all the same.
std::vector<unsigned char> pngOfImageFile(const std::string& path)
{
    // A script names the file: only a regular one is opened, so a FIFO does not hold the share.
    std::string bytes;
    if (!lantern::CCFileSystem::readRegularFile(path, kMaxImageFileBytes, bytes))
    {
        return {};
    }
    lantern::CCDecodedImage image;
    const lantern::CCImageCodec& codec = lantern::CCImageCodec::platformCodec();
    std::vector<unsigned char> png;
    if (bytes.empty() ||
        !codec.decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), kMaxDecodedImageBytes, image) ||
        !codec.encodePng(image.pixels.get(), image.width, image.height, 4, png))
    {
        return {};
    }
    return png;
}

}

WechatManager* WechatManager::sharedInstance()
{
    static WechatManager s_manager;
    return &s_manager;
}

void WechatManager::shareForType(int type, const std::string& url, const std::string& icon, const std::string& title,
                                 const std::string& content, int scene)
{
    try
    {
        switch (type)
        {
        case kShareText:
            shareText(content, scene);
            break;
        case kShareImage:
            shareImg(icon, title, content, scene);
            break;
        case kShareWebPage:
            shareUrl(url, icon, title, content, scene);
            break;
        default:
            break;
        }
    }
    catch (const std::exception& e)
    {
        lantern::CCLog("share: request of type %d dropped: %s", type, e.what());
    }
}

void WechatManager::shareText(const std::string& text, int scene)
{
    WechatSendMessageRequest request;
    request.text = text;
    request.bText = true;
    request.scene = scene;
    WechatShareSDK::shared().sendReq(request);
}

void WechatManager::shareImg(const std::string& path, const std::string&, const std::string&, int scene)
{
    WechatSendMessageRequest request;
    request.message.kind = WechatMediaMessage::kImage;
    request.message.imageData = pngOfImageFile(path);
    request.scene = scene;
    WechatShareSDK::shared().sendReq(request);
}

void WechatManager::shareUrl(const std::string& url, const std::string& icon, const std::string& title,
                             const std::string& description, int scene)
{
    WechatSendMessageRequest request;
    request.message.title = title;
    request.message.description = description;
    request.message.thumbData = pngOfImageFile(icon);
    request.message.kind = WechatMediaMessage::kWebPage;
    request.message.webpageUrl = url;
    request.scene = scene;
    WechatShareSDK::shared().sendReq(request);
}
