#ifndef TALVOK_MOVIEWINDOWVIEW_H
#define TALVOK_MOVIEWINDOWVIEW_H

// The intro movie's window in the platform overlay. Nothing is decoded, so it draws nothing;
// while it is up it takes every touch, as the window of a playing movie does, and a tap
// anywhere on it is a tap on the movie's invisible skip button. Main thread.

#include <functional>

#include "ZVViewController.h"

class MovieWindowView : public ZVViewController
{
public:
    typedef std::function<void()> Skip;

    explicit MovieWindowView(Skip skip) : m_skip(std::move(skip)) {}

protected:
    void backgroundTapped(const lantern::CCPoint& world) override;

private:
    Skip m_skip;
};

#endif
