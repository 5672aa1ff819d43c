/*
 * Does the matrix, colour and frame arithmetic that turns a loaded animation frame into draw
 * records. Transforms keep their data in the top two rows of a 3×3 matrix, and blending and
 * composing leave the bottom row at (0, 0, 1). NextDrawInfo returns one object per call through a
 * walk the caller owns, blends it toward the same object in the next frame, and composes in its
 * image's placement.
 */
#include "SuperAnimCommon.h"

#include <algorithm>

namespace SuperAnim {

SuperAnimMatrix3 SuperAnimMatrix3::operator*(const SuperAnimMatrix3& other) const
{
    SuperAnimMatrix3 product;
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
        {
            product.m[row][col] = m[row][0] * other.m[0][col] + m[row][1] * other.m[1][col] +
                                  m[row][2] * other.m[2][col];
        }
    }
    return product;
}

SuperAnimTransform SuperAnimTransform::TransformSrc(const SuperAnimTransform& src) const
{
    const auto& a = matrix.m;
    const auto& b = src.matrix.m;
    SuperAnimTransform result;
    // Affine composition: b's bottom row is taken as (0, 0, 1), so only a's translation column is
    // added. For example, a translating by (5, 0) and b scaling by 2 give x' = 2x + 5.
    for (int row = 0; row < 2; ++row)
    {
        result.matrix.m[row][0] = a[row][0] * b[0][0] + a[row][1] * b[1][0];
        result.matrix.m[row][1] = a[row][0] * b[0][1] + a[row][1] * b[1][1];
        result.matrix.m[row][2] = a[row][0] * b[0][2] + a[row][1] * b[1][2] + a[row][2];
    }
    return result;
}

SuperAnimTransform SuperAnimTransform::InterpolateTo(const SuperAnimTransform& next, float t) const
{
    SuperAnimTransform result;
    for (int row = 0; row < 2; ++row)
    {
        for (int col = 0; col < 3; ++col)
        {
            result.matrix.m[row][col] = (1 - t) * matrix.m[row][col] + t * next.matrix.m[row][col];
        }
    }
    return result;
}

namespace {

int blendChannel(int from, int to, float t)
{
    // The cast truncates toward zero, so blending 0 toward 255 at t = 0.5 gives 127.5, stored as
    // 127.
    return static_cast<int>((1 - t) * static_cast<float>(from) + t * static_cast<float>(to));
}

}

Color Color::InterpolateTo(const Color& next, float t) const
{
    return Color(blendChannel(r, next.r, t), blendChannel(g, next.g, t), blendChannel(b, next.b, t),
                 blendChannel(a, next.a, t));
}

bool SuperAnimLabelLess(const SuperAnimLabel& a, const SuperAnimLabel& b)
{
    return a.firstFrame < b.firstFrame;
}

namespace {

// The object of the frame with the id and the image, if any (objects ascend by id).
const SuperAnimObject* matchingObject(const SuperAnimFrame& frame, const SuperAnimObject& obj)
{
    // The binary search needs the objects in ascending objectId. An object with the same id but
    // another image does not match, so it is drawn unblended.
    auto found = std::lower_bound(frame.objects.begin(), frame.objects.end(), obj.objectId,
                                  [](const SuperAnimObject& o, int id) { return o.objectId < id; });
    if (found == frame.objects.end() || found->objectId != obj.objectId || found->imageIndex != obj.imageIndex)
    {
        return nullptr;
    }
    return &*found;
}

SuperAnimTransform translation(float x, float y)
{
    SuperAnimTransform t;
    t.matrix.m[0][2] = x;
    t.matrix.m[1][2] = y;
    return t;
}

}

bool NextDrawInfo(const SuperAnimMainDef& def, float frameCursor, SuperAnimDrawWalk& walk,
                  SuperAnimObjDrawInfo& info)
{
    // Compared as floats first: a cursor far outside the frames does not fit an int.
    if (!walk.active || !(frameCursor >= 0.0f) || frameCursor >= static_cast<float>(def.lastFrame + 1))
    {
        // Any failed test ends the walk. A NaN cursor fails the >= 0 test. Later calls return
        // false until the walk is begun again.
        walk.active = false;
        return false;
    }
    const int f = static_cast<int>(frameCursor);
    const SuperAnimFrame& frame = def.frames[static_cast<size_t>(f)];
    // Objects whose image index is past the image list are skipped. A negative index, cast to
    // size_t, becomes huge and is skipped too.
    while (walk.index < frame.objects.size() &&
           static_cast<size_t>(frame.objects[walk.index].imageIndex) >= def.images.size())
    {
        ++walk.index;
    }
    if (walk.index >= frame.objects.size())
    {
        walk.active = false;
        return false;
    }
    const SuperAnimObject& obj = frame.objects[walk.index];
    const SuperAnimImage& image = def.images[static_cast<size_t>(obj.imageIndex)];
    info.sprite = image.sprite;
    info.transform = obj.transform;
    info.color = obj.color;
    if (f != def.lastFrame)
    {
        if (const SuperAnimObject* next = matchingObject(def.frames[static_cast<size_t>(f) + 1], obj))
        {
            // For example, cursor 3.25 gives f = 3 and t = 0.25: three quarters of frame 3 and one
            // quarter of frame 4.
            const float t = frameCursor - static_cast<float>(f);
            info.transform = obj.transform.InterpolateTo(next->transform, t);
            info.color = obj.color.InterpolateTo(next->color, t);
        }
    }
    // The result is object × placement × translation by half the image size. A point is first
    // shifted by (width/2, height/2), then placed, then moved by the object's transform.
    info.transform = info.transform.TransformSrc(image.placement);
    info.transform.matrix = info.transform.matrix *
                            translation(image.width * 0.5f, image.height * 0.5f).matrix;
    ++walk.index;
    return true;
}

}
