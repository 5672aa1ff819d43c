#ifndef TALVOK_TALVOKPLATFORMCALLER_H
#define TALVOK_TALVOKPLATFORMCALLER_H

// A holder of three texts for the game side's platform calls: the area list, the resource
// path and the locale. Its call hooks do nothing on this platform. Main thread.

#include <string>

class TalvokPlatformCaller
{
public:
    // Made on first use with the three texts empty.
    static TalvokPlatformCaller* sharedTalvokPlatFormCaller();
    // Drops the shared one; the next call makes a fresh one.
    static void destroy();

    const char* getGameAreas() const { return m_gameAreas.c_str(); }
    const char* getResPath() const { return m_resPath.c_str(); }
    const char* getLocaleInfo() const { return m_localeInfo.c_str(); }

    void onOpenMemberCenter() {}
    void onAreaSelected(int) {}
    void onPromoteCode(int) {}

    const std::string& gameAreas() const { return m_gameAreas; }
    void setGameAreas(const std::string& text) { m_gameAreas = text; }
    const std::string& resPath() const { return m_resPath; }
    void setResPath(const std::string& text) { m_resPath = text; }
    const std::string& localeInfo() const { return m_localeInfo; }
    void setLocaleInfo(const std::string& text) { m_localeInfo = text; }

private:
    std::string m_gameAreas;
    std::string m_resPath;
    std::string m_localeInfo;
};

#endif
