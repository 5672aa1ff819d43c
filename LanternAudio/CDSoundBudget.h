#ifndef LANTERN_AUDIO_CDSOUNDBUDGET_H
#define LANTERN_AUDIO_CDSOUNDBUDGET_H

// What the sound effects of one document may cost to decode, as its pictures have a budget of
// their own. A document (a layout and the layouts read for it) owns one; each effect it plays
// runs inside a Scope of it, and an effect decoded there for the first time is charged the
// bytes it decodes to, as it decodes them. Past the limit the budget is spent: one line says
// so, and every effect of the document not loaded yet is refused without another. An effect
// loaded outside any scope (a script's preload) is held to its own cap alone. Main thread
// only: the scope in force is the thread's.

#include <string>

namespace LanternAudio {

class CDSoundBudget
{
public:
    // A document may play what one effect may hold: 32 MiB, some three minutes of stereo at
    // 44.1 kHz, far more than the sounds of a screen, and decoded well within a second.
    static const unsigned long long kMaxDocumentBytes = 32ull << 20;

    // The name is what the log line calls the document.
    explicit CDSoundBudget(const std::string& name);

    // The effects loaded while it is open are charged to the budget; a null budget puts none
    // in force. Restores the scope it replaced.
    class Scope
    {
    public:
        explicit Scope(CDSoundBudget* budget);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CDSoundBudget* m_previous;
    };

    // Whether the budget in force is spent: its effects not loaded yet are refused unread.
    static bool spent();
    // Takes decoded bytes from the budget in force; false, the budget spent, past the limit.
    // True without one.
    static bool take(unsigned long long bytes);

    unsigned long long taken() const { return m_taken; }
    bool isSpent() const { return m_spent; }

private:
    std::string m_name;
    unsigned long long m_taken = 0;
    bool m_spent = false;

    static thread_local CDSoundBudget* s_current;
};

}

#endif
