/*
 * Holds one caller, created on the first shared request; destroy resets it, so the next request
 * builds a new one with empty texts.
 */
#include "TalvokPlatformCaller.h"

#include <memory>

namespace
{
std::unique_ptr<TalvokPlatformCaller>& sharedCaller()
{
    static std::unique_ptr<TalvokPlatformCaller> s_caller;
    return s_caller;
}
}

TalvokPlatformCaller* TalvokPlatformCaller::sharedTalvokPlatFormCaller()
{
    std::unique_ptr<TalvokPlatformCaller>& caller = sharedCaller();
    if (!caller)
    {
        caller.reset(new TalvokPlatformCaller());
    }
    return caller.get();
}

void TalvokPlatformCaller::destroy()
{
    sharedCaller().reset();
}
