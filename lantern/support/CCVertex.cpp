#include "support/CCVertex.h"

#include "support/CCPointExtension.h"

#include <cmath>
#include <utility>

NS_CC_BEGIN

namespace {

// Below this angle between the neighbours a joint gets a mitre across the bisector,
// above kStraightJoint the line counts as straight.
const float kSharpJoint = 1.2217305f;     // 70 degrees
const float kStraightJoint = 2.9670596f;  // 170 degrees

// The unit offset of the strip's edges from point i.
CCPoint jointDirection(const CCPoint* points, unsigned int i, unsigned int n)
{
    const CCPoint& p = points[i];
    if (i == 0)
        return ccpPerp(ccpNormalize(p - points[1]));
    if (i == n - 1)
        return ccpPerp(ccpNormalize(points[n - 2] - p));

    const CCPoint u = ccpNormalize(points[i + 1] - p);
    const CCPoint w = ccpNormalize(points[i - 1] - p);
    const float angle = std::acos(ccpDot(u, w));
    if (angle < kSharpJoint)
        return ccpPerp(ccpNormalize(ccpMidpoint(u, w)));
    if (angle < kStraightJoint)
        return ccpNormalize(ccpMidpoint(u, w));
    return ccpPerp(ccpNormalize(points[i + 1] - points[i - 1]));
}

ccVertex2F toVertex(const CCPoint& p)
{
    return ccVertex2F{p.x, p.y};
}

// The two edge vertices of a segment's end must not cross those of its start.
void untwistSegment(ccVertex2F* vertices, unsigned int i)
{
    const ccVertex2F& p1 = vertices[2 * i];
    const ccVertex2F& p2 = vertices[2 * i + 1];
    const ccVertex2F& p3 = vertices[2 * i + 2];
    const ccVertex2F& p4 = vertices[2 * i + 3];
    float fraction = 0.0f;
    const bool crosses = ccVertexLineIntersect(p1.x, p1.y, p4.x, p4.y, p2.x, p2.y, p3.x, p3.y,
                                               &fraction);
    if (!crosses || fraction < 0.0f || fraction > 1.0f)
        std::swap(vertices[2 * i + 2], vertices[2 * i + 3]);
}

}  // namespace

void ccVertexLineToPolygon(const CCPoint* points, float stroke, ccVertex2F* vertices,
                           unsigned int offset, unsigned int nuPoints)
{
    const unsigned int n = offset + nuPoints;
    if (n <= 1 || !points || !vertices)
        return;

    const float half = stroke * 0.5f;
    for (unsigned int i = offset; i < n; ++i)
    {
        const CCPoint perp = jointDirection(points, i, n) * half;
        vertices[2 * i] = toVertex(points[i] + perp);
        vertices[2 * i + 1] = toVertex(points[i] - perp);
    }

    // The segment before offset is rechecked too: its end vertices were just rewritten.
    for (unsigned int i = offset == 0 ? 0 : offset - 1; i < n - 1; ++i)
        untwistSegment(vertices, i);
}

bool ccVertexLineIntersect(float Ax, float Ay, float Bx, float By,
                           float Cx, float Cy, float Dx, float Dy, float* T)
{
    if ((Ax == Bx && Ay == By) || (Cx == Dx && Cy == Dy))
        return false;

    // Move A to the origin and turn the plane so that B lies on the positive x axis.
    Bx -= Ax;
    By -= Ay;
    Cx -= Ax;
    Cy -= Ay;
    Dx -= Ax;
    Dy -= Ay;

    const float length = std::sqrt(Bx * Bx + By * By);
    const float cosA = Bx / length;
    const float sinA = By / length;

    const float cx = Cx * cosA + Cy * sinA;
    const float cy = Cy * cosA - Cx * sinA;
    const float dx = Dx * cosA + Dy * sinA;
    const float dy = Dy * cosA - Dx * sinA;

    if (cy == dy)
        return false;

    if (T)
        *T = (dx + (cx - dx) * dy / (dy - cy)) / length;
    return true;
}

NS_CC_END
