#ifndef LANTERN_TEST_AUDIOTESTFIXTURE_H
#define LANTERN_TEST_AUDIOTESTFIXTURE_H

// A case of the audio engine on OpenAL Soft's null driver (it mixes in real time and plays
// to nowhere): a fresh director for the music's frame top-up, a temporary folder for the
// sound files the case writes, and the audio engine ended afterwards.

#include <functional>
#include <string>

#include "AudioFixtures.h"
#include "cocoa/CCObject.h"
#include "support/SceneTestFixture.h"

namespace lantern_test {

// Counts the notices of one name it observes, and whether each came on the main thread.
class NoticeCounter : public lantern::CCObject
{
public:
    explicit NoticeCounter(const char* name);
    ~NoticeCounter() override;
    void onNotice(lantern::CCObject*);
    int count = 0;
    int offMainThread = 0;
};

class AudioTest : public SceneTest
{
protected:
    // The OpenAL driver of the whole test process; the null driver unless overridden first.
    static void useDriver(const char* drivers);

    void SetUp() override;
    void TearDown() override;

    // A file under the case's folder.
    std::string path(const std::string& name) const { return m_folder + "/" + name; }
    std::string tone(const std::string& name, const Tone& tone);

    // Runs frames until the condition holds; the bound only stops a broken case.
    bool framesUntil(const std::function<bool()>& done, double limitSeconds = 30);

    std::string m_folder;
};

}

#endif
