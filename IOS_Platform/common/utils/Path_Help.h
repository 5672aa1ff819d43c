#ifndef TALVOK_PATH_HELP_H
#define TALVOK_PATH_HELP_H

// The bundle's resource folder and the Documents folder, as paths the platform layer
// appends names to.

#include <string>

class Path_Help
{
public:
    static std::string GetAppPath(const std::string& name);
    static std::string GetDocPath(const std::string& name);
    static std::string GetAppRootPath();
    // The Documents folder followed by "/"; callers append "/res/version" and the like,
    // and the doubled separator reads as one.
    static std::string GetDocmentPath();
};

#endif
