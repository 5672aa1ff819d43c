/*
 * Keeps each playing video controller alive. playVideoForIOS first drops controllers whose window
 * has gone, then starts a new one and keeps it only if it opened a window. current returns the
 * newest controller still showing one.
 */
#include "IOSPlayVideo.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "IOSVideoController.h"

namespace {

std::vector<std::unique_ptr<IOSVideoController>>& controllers()
{
    static std::vector<std::unique_ptr<IOSVideoController>> s_controllers;
    return s_controllers;
}

// A controller whose window has gone has nothing left to do.
void dropEnded()
{
    std::vector<std::unique_ptr<IOSVideoController>>& all = controllers();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [](const std::unique_ptr<IOSVideoController>& c) { return !c->window(); }),
              all.end());
}

}

void IOSPlayVideo::playVideoForIOS(const char* name)
{
    dropEnded();
    std::unique_ptr<IOSVideoController> controller(new IOSVideoController);
    // A null name is played as an empty one.
    controller->playVideo(name ? name : "");
    // A controller with no window after playVideo is destroyed when the function returns.
    if (controller->window())
    {
        controllers().push_back(std::move(controller));
    }
}

const IOSVideoController* IOSPlayVideo::current()
{
    for (auto c = controllers().rbegin(); c != controllers().rend(); ++c)
    {
        if ((*c)->window())
        {
            return c->get();
        }
    }
    return nullptr;
}

void IOSPlayVideo::purge()
{
    controllers().clear();
}
