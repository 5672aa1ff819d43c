/*
 * Reads the update information out of a login reply. The text under "gameVersionInfos" is parsed
 * as JSON, and its members are then read leniently. The member helper returns one shared null
 * value for a missing key or a non-object, so absent members read as defaults. Only two cases
 * throw: unparseable or non-object text, and a CSJson exception raised while reading.
 */
#include "UpdateInfo.h"

#include "JSONUtils.h"
#include "PlatformException.h"

namespace {

const char* const kInfoKey = "gameVersionInfos";
const char* const kJsonError = "json error";

const CSJson::Value& member(const CSJson::Value& object, const char* key)
{
    // The null value is static and returned by reference. This lets chained lookups such as
    // member(member(info, "updateTips"), "contents") work when "updateTips" is absent.
    static const CSJson::Value s_none;
    return object.isObject() && object.isMember(key) ? object[key] : s_none;
}

bool readFlag(const CSJson::Value& value)
{
    if (value.isBool())
    {
        return value.asBool();
    }
    // True for boolean true or any nonzero number. For example, 1 and 0.5 read as true, while 0,
    // the string "true" and a missing member read as false.
    return value.isNumeric() && value.asDouble() != 0.0;
}

HUpdateInfo readUpdateInfo(const CSJson::Value& config)
{
    return HUpdateInfo{JSONUtils::readText(member(config, "updatePackageUrl")),
                       JSONUtils::readText(member(config, "updateFileName"))};
}

UpdateInfo readInfo(const CSJson::Value& info)
{
    UpdateInfo read;
    read.appNeedUpdate = readFlag(member(info, "appNeedUpdate"));
    read.appUpdateRequired = readFlag(member(info, "appUpdateRequired"));
    read.resourceNeedUpdate = readFlag(member(info, "resourceNeedUpdate"));
    read.resourceUpdateRequired = readFlag(member(info, "resourceUpdateRequired"));
    read.appVerCode = JSONUtils::readInteger(member(info, "appVerCode"));
    read.appVerDesc = JSONUtils::readText(member(info, "appVerDesc"));
    read.appVerName = JSONUtils::readText(member(info, "appVerName"));
    // Read only when appNeedUpdate is set; otherwise appUpdateInfo stays empty.
    if (read.appNeedUpdate)
    {
        read.appUpdateInfo = readUpdateInfo(member(info, "appUpdateConfig"));
    }
    const CSJson::Value& patches = member(info, "resourceUpdateConfigs");
    // Checking isArray inside the loop condition means a missing or non-array value yields an
    // empty list.
    for (CSJson::ArrayIndex i = 0; patches.isArray() && i < patches.size(); ++i)
    {
        read.patchList.push_back(readUpdateInfo(patches[i]));
    }
    const CSJson::Value& tips = member(member(info, "updateTips"), "contents");
    for (CSJson::ArrayIndex i = 0; tips.isArray() && i < tips.size(); ++i)
    {
        read.tipList.push_back(JSONUtils::readText(tips[i]));
    }
    return read;
}

}

UpdateInfo UpdateInfo::read(const CSJson::Value& loginReply)
{
    if (!loginReply.isObject() || !loginReply.isMember(kInfoKey))
    {
        return UpdateInfo();
    }
    const CSJson::Value& text = loginReply[kInfoKey];
    // A non-string value is never parsed and fails just like unparseable text.
    const std::optional<CSJson::Value> info =
        text.isString() ? JSONUtils::buildWithString(text.asString()) : std::nullopt;
    if (!info || !info->isObject())
    {
        throw PlatformException(kJsonError, kJsonError);
    }
    try
    {
        return readInfo(*info);
    }
    catch (const CSJson::Exception&)
    {
        throw PlatformException(kJsonError, kJsonError);
    }
}
