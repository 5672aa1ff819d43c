#ifndef LANTERN_CCDECODEBUDGET_H
#define LANTERN_CCDECODEBUDGET_H

// What the pictures of one document may cost to decode: the bytes of the images it loads and
// the JPEG scans their decoders walk. A reader of a document (a layout, a map, a .sam
// animation, a particle list) holds a Scope while it reads; a scope opened while another is
// open on the same thread joins it, so sub-documents and each image file read inside share
// the outermost budget. An image read outside any document has a budget of its own. Past
// either bound the budget is spent: one line says so, and every image the document loads
// after that is refused without another.

#include <string>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCDecodeBudget
{
    struct Account;

public:
    // Decoded bytes of the distinct images one document loads: eight 2048 x 2048 atlases (the
    // largest texture the game's devices took), fifty-five full-screen pictures; more than
    // one screen of those devices could hold, and two pictures at the image cap.
    static constexpr unsigned long long kMaxImageBytes = 128ull << 20;
    // JPEG scans of one document, or of one image file outside any: a baseline JPEG tile or
    // strip is one scan, and the largest picture in tiles of 32 x 32 is 16,384 of them, as
    // are 256 progressive streams of the most scans one may hold (64). Each scan costs its
    // set-up however little it holds, so a file of many tiles sharing one stream of many
    // scans would otherwise cost seconds.
    static constexpr unsigned long kMaxScans = 16384;

    class CC_DLL Scope
    {
    public:
        // The name is what the log line calls the document.
        explicit Scope(const std::string& name);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Account* m_pAccount;
        bool m_bOwner;
    };

    // Whether the budget open on this thread is spent: its images are refused unread.
    static bool spent();
    // Takes the bytes an image will decode to, as its decoder reads them from its header
    // before allocating them; false, the budget spent, past kMaxImageBytes. Without a scope
    // open nothing is counted.
    static bool takeImageBytes(unsigned long long bytes);
    // Takes scans a JPEG decoder meets; false, the budget spent, past kMaxScans.
    static bool takeScans(unsigned long count);

private:
    // Adds the amount to one of the open account's counts; past the limit the account is
    // spent, with its one line naming the units counted. Without an account, true.
    static bool take(unsigned long long Account::*counter, unsigned long long limit, unsigned long long amount,
                     const char* units);

    // The outermost scope's account on this thread, or null.
    static thread_local Account* s_pCurrent;
};

NS_CC_END

#endif
