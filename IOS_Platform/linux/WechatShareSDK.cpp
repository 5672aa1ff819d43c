/*
 * Records each share request in m_sent and answers it on a later main-queue turn as not sent, with
 * kErrCodeSentFail and the kNotSent text, through the delegate set when the answer runs.
 */
#include "WechatShareSDK.h"

#include "MainQueue.h"
#include "platform/CCCommon.h"

namespace {

const char* const kNotSent = "no messaging application on this system";

}

WechatShareSDK& WechatShareSDK::shared()
{
    static WechatShareSDK s_sdk;
    return s_sdk;
}

void WechatShareSDK::sendReq(const WechatSendMessageRequest& request)
{
    m_sent.push_back(request);
    lantern::CCLog("share: request kept, %s", kNotSent);
    // The answer comes later, as the messaging application's would.
    MainQueue::sharedQueue()->post([] {
        // The delegate is read when the task runs, not when the request was sent. A delegate
        // cleared in between gets no call, and the answer is only logged.
        WechatShareDelegate* delegate = WechatShareSDK::shared().delegate();
        if (!delegate)
        {
            lantern::CCLog("share: the answer has no receiver");
            return;
        }
        WechatSendMessageResponse response;
        response.errCode = kErrCodeSentFail;
        response.errStr = kNotSent;
        delegate->onSendMessageResponse(response);
    });
}
