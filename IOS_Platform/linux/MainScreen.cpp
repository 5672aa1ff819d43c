/*
 * Derives the scale from the pixel size by matching the shorter and longer sides against the
 * double-scale modes, and gets points by dividing pixels by that scale.
 */
#include "MainScreen.h"

#include <algorithm>

namespace {

struct Mode
{
    int shortSide;
    int longSide;
};

// The device reports its mode in its native orientation; a surface may be turned.
const Mode kDoubleScaleModes[] = {{640, 960}, {640, 1136}, {1536, 2048}};

}

int MainScreen::scale() const
{
    const int shortSide = std::min(m_pixelWidth, m_pixelHeight);
    const int longSide = std::max(m_pixelWidth, m_pixelHeight);
    for (const Mode& mode : kDoubleScaleModes)
    {
        if (mode.shortSide == shortSide && mode.longSide == longSide)
        {
            return 2;
        }
    }
    return 1;
}

float MainScreen::portraitWidth() const
{
    // A 960x640 landscape surface gives scale 2 and a width of 320 points; 1080x1920 gives scale 1
    // and a width of 1080.
    return static_cast<float>(std::min(m_pixelWidth, m_pixelHeight)) / static_cast<float>(scale());
}

float MainScreen::portraitHeight() const
{
    return static_cast<float>(std::max(m_pixelWidth, m_pixelHeight)) / static_cast<float>(scale());
}
