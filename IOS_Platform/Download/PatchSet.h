#ifndef TALVOK_PATCHSET_H
#define TALVOK_PATCHSET_H

// The patch archives of one update, applied over Documents whole or not at all: every
// archive is checked before anything is written (entry names, entries that share or overlap
// data, declared against inflated sizes, CRCs, all within the update's budget), then they
// are unpacked in order into the staging folder, a later patch's file taking the place of an
// earlier one's, and moved over Documents with "res/version" last. The update's worker
// applies the downloads through it, and so does the archives' fuzz harness.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FramePace;

class PatchSet
{
public:
    // What one update may unpack at most, all archives together.
    static const uint64_t kMaxEntries = 100000;
    static const uint64_t kMaxUnpackedBytes = 2ull * 1024 * 1024 * 1024;

    // Hears, for the archive at index, the share of its entries unpacked (0 to 100).
    typedef std::function<void(int index, int percent)> Progress;

    PatchSet(const std::string& documents, const std::vector<std::string>& archives);

    // Empty when every archive reached Documents, else why not. A set cancel flag ends it
    // between archives, before Documents is touched. A pace, when given, holds the unpacking
    // and the move to its steps.
    std::string apply(const Progress& progress, const std::atomic<bool>* cancel = nullptr, FramePace* pace = nullptr);
    // The index of the archive the last apply refused as unreadable, or -1.
    int refusedArchive() const { return m_refused; }

    // Hears every step of the move into Documents (tests stop the process there).
    void setStepObserver(std::function<void()> observer) { m_stepObserver = std::move(observer); }
    // Hears every step of the unpacking into the staging folder, before the move.
    void setUnpackStepObserver(std::function<void()> observer) { m_unpackStepObserver = std::move(observer); }

private:
    std::string m_documents;
    std::vector<std::string> m_archives;
    int m_refused = -1;
    std::function<void()> m_stepObserver;
    std::function<void()> m_unpackStepObserver;
};

#endif
