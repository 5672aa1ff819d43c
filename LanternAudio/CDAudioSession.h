#ifndef LANTERN_AUDIO_CDAUDIOSESSION_H
#define LANTERN_AUDIO_CDAUDIOSESSION_H

// The process's audio session: the category the audio manager chose, whether the session is
// active, and the interruptions that reach its delegate. Linux has no session service, so
// this is plain state: nothing else ever plays, activation succeeds, and tests set other
// audio playing, make activations fail and drive interruptions.

#include <string>

namespace LanternAudio {

class CDAudioSessionDelegate
{
public:
    virtual ~CDAudioSessionDelegate() = default;
    virtual void beginInterruption() = 0;
    virtual void endInterruption() = 0;
};

class CDAudioSession
{
public:
    static const char* const kCategoryAmbient;
    static const char* const kCategorySoloAmbient;
    static const char* const kCategoryPlayback;
    static const char* const kCategoryPlayAndRecord;

    static CDAudioSession* sharedSession();

    // False with the reason in error when refused.
    bool setCategory(const std::string& category, std::string* error);
    bool setActive(bool active, std::string* error);

    const std::string& category() const { return m_category; }
    bool isActive() const { return m_active; }
    bool isOtherAudioPlaying() const { return m_otherAudioPlaying; }
    // Empty when the device has no route; a desktop always plays through its speakers.
    std::string audioRoute() const { return "Speaker"; }

    void setDelegate(CDAudioSessionDelegate* delegate) { m_delegate = delegate; }
    CDAudioSessionDelegate* delegate() const { return m_delegate; }

    // For tests: another application's audio, the next count activations refused, and
    // interruptions as the system would send them.
    void setOtherAudioPlaying(bool playing) { m_otherAudioPlaying = playing; }
    void failNextActivations(int count) { m_failingActivations = count; }
    void beginInterruption();
    void endInterruption();
    // Back to the state of a new process.
    void reset();

private:
    std::string m_category;
    bool m_active = false;
    bool m_otherAudioPlaying = false;
    int m_failingActivations = 0;
    CDAudioSessionDelegate* m_delegate = nullptr;
};

}

#endif
