#ifndef TALVOK_MAINSCREEN_H
#define TALVOK_MAINSCREEN_H

// The device screen as the platform's views measure it: the surface in pixels, the status
// bar orientation and the idiom. Points are pixels over the screen scale, which is 2 only
// for the device modes that the platform's frames in pixels were made for.

class MainScreen
{
public:
    MainScreen() = default;
    MainScreen(int pixelWidth, int pixelHeight, bool landscape, bool tablet)
        : m_pixelWidth(pixelWidth), m_pixelHeight(pixelHeight), m_landscape(landscape), m_tablet(tablet)
    {
    }

    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    // The status bar is landscape left or right.
    bool landscape() const { return m_landscape; }
    bool tablet() const { return m_tablet; }

    // 2 for the modes 640x960, 640x1136 and 1536x2048 in either orientation, else 1 (also
    // for a surface of no size).
    int scale() const;
    // The bounds in points, portrait-oriented: the shorter side is the width.
    float portraitWidth() const;
    float portraitHeight() const;

private:
    int m_pixelWidth = 640;
    int m_pixelHeight = 960;
    bool m_landscape = false;
    bool m_tablet = false;
};

#endif
