#ifndef LANTERN_CCPATHNORMALIZER_H
#define LANTERN_CCPATHNORMALIZER_H

// The one spelling of a path that the caches of files key by, so that "t.png", "./t.png" and
// "a//../t.png" load one texture, one sound and one list: "." components and repeated "/"
// dropped, each ".." taking away the component before it. Nothing is looked up on disk.

#include <string>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCPathNormalizer
{
public:
    // A relative path keeps the ".." that climb above its start ("a/../../t" is "../t"), so a
    // name that leaves its folder still does and is refused where it was; above the root of
    // an absolute path ".." stays at the root, as the system reads it. A trailing "/" stays;
    // a relative path of nothing left is ".". Links are not read: two spellings through a
    // link stay two.
    static std::string normalized(const std::string& path);
};

NS_CC_END

#endif
