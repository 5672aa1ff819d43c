#include "platform/linux/SDLMessageBox.h"

#include <SDL2/SDL.h>

#include <string>
#include <thread>

NS_CC_BEGIN

bool showSDLMessageBox(const char* pszTitle, const char* pszMsg)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        return false;
    }
    const std::string title = pszTitle ? pszTitle : "";
    const std::string message = pszMsg ? pszMsg : "";
    // SDL's box is modal; the alert it stands for is not, so it waits on a thread of its own.
    std::thread([title, message] {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), nullptr);
    }).detach();
    return true;
}

NS_CC_END
