#ifndef TALVOK_SUPERANIMCOMMON_H
#define TALVOK_SUPERANIMCOMMON_H

// The values of a loaded .sam animation: transforms, colours, images, frames of objects
// and named sections, with the arithmetic that places and tints an object between two
// frames.

#include <string>
#include <vector>

namespace SuperAnim {

class SuperAnimSprite;
// Sprites are passed around by address; null means none.
typedef SuperAnimSprite* SuperAnimSpriteId;

struct SuperAnimMatrix3
{
    // Row-major; a point (x, y) maps to (m00 x + m01 y + m02, m10 x + m11 y + m12).
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    SuperAnimMatrix3 operator*(const SuperAnimMatrix3& other) const;
};

struct SuperAnimTransform
{
    SuperAnimMatrix3 matrix;

    // This × src over the top two rows; the bottom row stays (0, 0, 1).
    SuperAnimTransform TransformSrc(const SuperAnimTransform& src) const;
    SuperAnimTransform InterpolateTo(const SuperAnimTransform& next, float t) const;
};

struct Color
{
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;

    Color() = default;
    Color(int red, int green, int blue, int alpha) : r(red), g(green), b(blue), a(alpha) {}
    Color InterpolateTo(const Color& next, float t) const;
};

struct SuperAnimImage
{
    SuperAnimSpriteId sprite = nullptr;
    std::string name;
    int width = 0;
    int height = 0;
    SuperAnimTransform placement;
};

struct SuperAnimObject
{
    int objectId = 0;
    int imageIndex = 0;
    SuperAnimTransform transform;
    Color color;
};

struct SuperAnimFrame
{
    // Ascending objectId.
    std::vector<SuperAnimObject> objects;
};

struct SuperAnimLabel
{
    std::string name;
    int firstFrame = 0;
    int lastFrame = 0;
};

bool SuperAnimLabelLess(const SuperAnimLabel& a, const SuperAnimLabel& b);

struct SuperAnimMainDef
{
    std::vector<SuperAnimFrame> frames;
    int firstFrame = 0;
    int lastFrame = -1;
    int frameRate = 0;
    std::vector<SuperAnimLabel> labels;
    int boundsX = 0;
    int boundsY = 0;
    int boundsWidth = 0;
    int boundsHeight = 0;
    std::vector<SuperAnimImage> images;
};

struct SuperAnimObjDrawInfo
{
    SuperAnimSpriteId sprite = nullptr;
    SuperAnimTransform transform;
    Color color;
};

// Where one draw walk stands inside a definition's frame.
struct SuperAnimDrawWalk
{
    bool active = false;
    size_t index = 0;
};

// The next drawable object of the frame under the cursor, interpolated toward the next
// frame and placed by its image; false when none is left (the walk ends). Objects of an
// image the file does not have are passed over; a cursor outside the frames draws nothing.
bool NextDrawInfo(const SuperAnimMainDef& def, float frameCursor, SuperAnimDrawWalk& walk,
                  SuperAnimObjDrawInfo& info);

}

#endif
