#ifndef TALVOK_HUPDATEINFO_H
#define TALVOK_HUPDATEINFO_H

// Where one download comes from and the file name it takes in Documents.

#include <string>

struct HUpdateInfo
{
    std::string updatePackageUrl;
    std::string updateFileName;
};

#endif
