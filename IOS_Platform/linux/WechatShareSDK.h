#ifndef TALVOK_WECHATSHARESDK_H
#define TALVOK_WECHATSHARESDK_H

// The messaging service's share SDK as this platform has it. There is no messaging
// application to hand a request to: each request is recorded, and answered on a later
// main-queue turn as not sent, through the delegate in place when the answer arrives.
// Main thread.

#include <string>
#include <vector>

struct WechatMediaMessage
{
    enum MediaKind
    {
        kNoMedia,
        kImage,
        kWebPage,
    };

    std::string title;
    std::string description;
    std::vector<unsigned char> thumbData;
    MediaKind kind = kNoMedia;
    // PNG bytes of an image object.
    std::vector<unsigned char> imageData;
    std::string webpageUrl;
};

struct WechatSendMessageRequest
{
    std::string text;
    bool bText = false;
    WechatMediaMessage message;
    int scene = 0;
};

struct WechatSendMessageResponse
{
    int errCode = 0;
    std::string errStr;
};

class WechatShareDelegate
{
public:
    virtual ~WechatShareDelegate() = default;
    virtual void onSendMessageResponse(const WechatSendMessageResponse& response) = 0;
};

class WechatShareSDK
{
public:
    // The service's code for a request that could not be sent.
    static constexpr int kErrCodeSentFail = -3;

    static WechatShareSDK& shared();

    void sendReq(const WechatSendMessageRequest& request);

    // Not owned; a delegate clears itself when it goes.
    void setDelegate(WechatShareDelegate* delegate) { m_delegate = delegate; }
    WechatShareDelegate* delegate() const { return m_delegate; }

    const std::vector<WechatSendMessageRequest>& sentRequests() const { return m_sent; }
    // Forgets the recorded requests (tests).
    void clearRecords() { m_sent.clear(); }

private:
    WechatShareDelegate* m_delegate = nullptr;
    std::vector<WechatSendMessageRequest> m_sent;
};

#endif
