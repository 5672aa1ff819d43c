#include "PatchServer.h"

#include <filesystem>

#include "ZipFixtures.h"

namespace lantern_test {

namespace {

const char* const kPatchPrefix = "/patches/";

}

PatchServer::PatchServer(const std::map<std::string, std::string>& files, const std::vector<std::string>& faults)
    : m_folder(makeTemporaryFolder())
{
    const std::string patches = m_folder + "/patches";
    std::filesystem::create_directories(patches);
    for (const auto& file : files)
    {
        writeBytes(patches + "/" + file.first, file.second);
    }
    Json::Value config;
    config["update"]["folder"] = patches;
    config["update"]["patches"] = Json::Value(Json::arrayValue);
    writeWholeFile(m_folder + "/config.json", config.toStyledString());
    std::vector<std::string> arguments = {"--config", m_folder + "/config.json"};
    arguments.insert(arguments.end(), faults.begin(), faults.end());
    m_server = std::make_unique<AccountServerProcess>(arguments);
}

PatchServer::~PatchServer()
{
    m_server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::vector<std::string> PatchServer::ranges(const std::string& name) const
{
    std::vector<std::string> ranges;
    for (const Json::Value& record : m_server->journal())
    {
        if (record["path"].asString() == kPatchPrefix + name)
        {
            ranges.push_back(record["range"].asString());
        }
    }
    return ranges;
}

size_t PatchServer::patchRequests() const
{
    size_t count = 0;
    for (const Json::Value& record : m_server->journal())
    {
        count += record["path"].asString().rfind(kPatchPrefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

}
