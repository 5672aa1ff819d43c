/*
 * Keeps one process-wide orientation value, portrait at start, that set replaces and get returns.
 */
#include "platform/linux/StatusBarOrientation.h"

NS_CC_BEGIN

namespace {

int s_orientation = kStatusBarOrientationPortrait;

}

int StatusBarOrientation::get()
{
    return s_orientation;
}

void StatusBarOrientation::set(int orientation)
{
    s_orientation = orientation;
}

NS_CC_END
