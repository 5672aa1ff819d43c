#ifndef TALVOK_WECHATMANAGER_H
#define TALVOK_WECHATMANAGER_H

// Turns the game's share request, as chosen in the share sheet, into a message request of
// the messaging service's share SDK: 1 a web page, 2 an image, 3 a text; other types send
// nothing. The outcome comes back through the application delegate. Main thread.

#include <string>

class WechatManager
{
public:
    enum ShareType
    {
        kShareWebPage = 1,
        kShareImage = 2,
        kShareText = 3,
    };

    static WechatManager* sharedInstance();

    // Anything thrown while building or sending is dropped.
    void shareForType(int type, const std::string& url, const std::string& icon, const std::string& title,
                      const std::string& content, int scene);
    void shareText(const std::string& text, int scene);
    // Only the image goes: the service's image message carries no title or description.
    void shareImg(const std::string& path, const std::string& title, const std::string& description, int scene);
    void shareUrl(const std::string& url, const std::string& icon, const std::string& title,
                  const std::string& description, int scene);
};

#endif
