// Immediate drawing primitives: the vertices each one hands GL, the draw calls it counts, the
// shapes refused before they reach GL, the colour and point-size state, and pixels.

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "actions/CCPointArray.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "support/EffectsTestFixture.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "support/CountingGL.h"

using namespace lantern;
using lantern_test::CountingGL;
using lantern_test::EffectsTest;
using lantern_test::RGBAImage;
using lantern_test::pixelNear;

namespace {

// Copies the client-memory positions of every draw-arrays call before GL draws them.
class VertexCapture
{
public:
    // Copies the driver's table and replaces only drawArrays. The lambda captures nothing so that
    // it converts to a plain function pointer, which is why it reaches this object through
    // s_active.
    VertexCapture()
    {
        s_active = this;
        m_table = ccGLDriverCalls();
        m_table.drawArrays = [](GLenum mode, GLint first, GLsizei count) {
            GLvoid* pointer = nullptr;
            // The primitives hand GL positions from client memory, so the attribute pointer is
            // read back and taken as CCPoint pairs. Under GL this is an address only while no
            // array buffer is bound.
            glGetVertexAttribPointerv(kCCVertexAttrib_Position, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            const CCPoint* points = static_cast<const CCPoint*>(pointer);
            // The vertices are copied before forwarding, because the client array may be reused
            // once the call returns.
            s_active->m_draws.push_back(Draw{mode, std::vector<CCPoint>(points + first, points + first + count)});
            // Forwards to the real driver so that the shape is still drawn.
            ccGLDriverCalls().drawArrays(mode, first, count);
        };
        ccGLSetCallTable(&m_table);
    }
    // Not copyable, because s_active and the installed table point into this object. Only one
    // capture can be live at a time.
    VertexCapture(const VertexCapture&) = delete;
    VertexCapture& operator=(const VertexCapture&) = delete;
    ~VertexCapture()
    {
        // The table is taken out before s_active is cleared, so the lambda never runs with a null
        // capture.
        ccGLSetCallTable(nullptr);
        s_active = nullptr;
    }

    struct Draw
    {
        GLenum mode;
        std::vector<CCPoint> vertices;
    };
    const std::vector<Draw>& draws() const { return m_draws; }

private:
    static VertexCapture* s_active;
    ccGLCallTable m_table;
    std::vector<Draw> m_draws;
};

VertexCapture* VertexCapture::s_active = nullptr;

class DrawingPrimitivesTest : public EffectsTest
{
protected:
    void TearDown() override
    {
        // Draw colour and point size are shared state, so they are put back to white and 1 before
        // the base teardown, for the next case.
        ccDrawColor4F(1, 1, 1, 1);
        ccPointSize(1);
        EffectsTest::TearDown();
    }

    static CCPointArray* fourPoints()
    {
        CCPointArray* points = CCPointArray::create(4);
        points->addControlPoint(CCPoint(0, 0));
        points->addControlPoint(CCPoint(100, 0));
        points->addControlPoint(CCPoint(100, 100));
        points->addControlPoint(CCPoint(0, 100));
        return points;
    }
};

::testing::AssertionResult pointNear(const CCPoint& got, float x, float y, float tolerance = 1e-4f)
{
    // The tolerance applies to each axis separately; a tolerance of 0 demands exact equality.
    if (std::fabs(got.x - x) > tolerance || std::fabs(got.y - y) > tolerance)
        return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") is not (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

}

TEST_F(DrawingPrimitivesTest, EachPrimitiveIsOneDrawOfItsVertices)
{
    const CCPoint three[3] = {CCPoint(1, 1), CCPoint(5, 1), CCPoint(5, 5)};
    CCPointArray* spline = fourPoints();
    // calls is the number of drawArrays calls and lastCount is the vertex count of the last one. A
    // rect is four GL_LINES calls of 2 vertices. A circle of 10 segments has 11 vertices, plus 1
    // for the line to its centre. Beziers and splines have segments + 1 vertices: 8 → 9, 10 → 11,
    // 6 → 7.
    const struct
    {
        const char* name;
        std::function<void()> draw;
        int calls;
        GLenum mode;
        int lastCount;
    } cases[] = {
        {"point", [] { ccDrawPoint(CCPoint(3, 3)); }, 1, GL_POINTS, 1},
        {"points", [&] { ccDrawPoints(three, 3); }, 1, GL_POINTS, 3},
        {"line", [] { ccDrawLine(CCPoint(0, 0), CCPoint(9, 9)); }, 1, GL_LINES, 2},
        {"rect", [] { ccDrawRect(CCPoint(0, 0), CCPoint(9, 9)); }, 4, GL_LINES, 2},
        {"solid rect", [] { ccDrawSolidRect(CCPoint(0, 0), CCPoint(9, 9), ccc4f(1, 0, 0, 1)); }, 1,
         GL_TRIANGLE_FAN, 4},
        {"closed poly", [&] { ccDrawPoly(three, 3, true); }, 1, GL_LINE_LOOP, 3},
        {"open poly", [&] { ccDrawPoly(three, 3, false); }, 1, GL_LINE_STRIP, 3},
        {"solid poly", [&] { ccDrawSolidPoly(three, 3, ccc4f(0, 1, 0, 1)); }, 1, GL_TRIANGLE_FAN, 3},
        {"circle to centre", [] { ccDrawCircle(CCPoint(50, 50), 10, 0, 10, true); }, 1, GL_LINE_STRIP, 12},
        {"circle", [] { ccDrawCircle(CCPoint(50, 50), 10, 0, 10, false, 2, 1); }, 1, GL_LINE_STRIP, 11},
        {"quad bezier", [] { ccDrawQuadBezier(CCPoint(0, 0), CCPoint(5, 9), CCPoint(9, 0), 8); }, 1,
         GL_LINE_STRIP, 9},
        {"cubic bezier",
         [] { ccDrawCubicBezier(CCPoint(0, 0), CCPoint(2, 9), CCPoint(7, 9), CCPoint(9, 0), 8); }, 1,
         GL_LINE_STRIP, 9},
        {"cardinal spline", [&] { ccDrawCardinalSpline(spline, 0.2f, 10); }, 1, GL_LINE_STRIP, 11},
        {"catmull-rom", [&] { ccDrawCatmullRom(spline, 6); }, 1, GL_LINE_STRIP, 7},
    };
    for (const auto& c : cases)
    {
        CountingGL gl;
        // Reset so that the global draw counter can be checked against the drawArrays calls, one
        // for each call.
        g_uNumberOfDraws = 0;
        c.draw();
        EXPECT_EQ(gl.counts().drawArrays, c.calls) << c.name;
        EXPECT_EQ(gl.counts().lastDrawArraysMode, static_cast<int>(c.mode)) << c.name;
        EXPECT_EQ(gl.counts().lastDrawArraysCount, c.lastCount) << c.name;
        EXPECT_EQ(g_uNumberOfDraws, static_cast<unsigned int>(c.calls)) << c.name;
    }
}

TEST_F(DrawingPrimitivesTest, ShapesWithoutVerticesOrWithTooManySegmentsDrawNothing)
{
    // Room for 0 points and none added, for the spline primitives to refuse.
    CCPointArray* empty = CCPointArray::create(0);
    const CCPoint one(1, 1);
    // Each case must be refused before GL. A circle of 2^32 − 1 segments plus its closing point
    // and centre would need 2^32 + 1 vertices, which wraps to 1 in an unsigned 32-bit count.
    const struct
    {
        const char* name;
        std::function<void()> draw;
    } cases[] = {
        {"no points", [] { ccDrawPoints(nullptr, 3); }},
        {"zero points", [&] { ccDrawPoints(&one, 0); }},
        {"no poly", [] { ccDrawPoly(nullptr, 4, true); }},
        {"no solid poly", [] { ccDrawSolidPoly(nullptr, 4, ccc4f(1, 1, 1, 1)); }},
        {"circle of 0 segments", [] { ccDrawCircle(CCPoint(0, 0), 5, 0, 0, true); }},
        {"circle of 2^32-1 segments", [] { ccDrawCircle(CCPoint(0, 0), 5, 0, 4294967295u, true); }},
        {"bezier of 0 segments", [] { ccDrawQuadBezier(CCPoint(0, 0), CCPoint(1, 1), CCPoint(2, 0), 0); }},
        {"cubic of too many segments",
         [] { ccDrawCubicBezier(CCPoint(0, 0), CCPoint(1, 1), CCPoint(2, 1), CCPoint(3, 0), kMaxDrawSegments + 1); }},
        {"no spline", [] { ccDrawCardinalSpline(nullptr, 0.5f, 10); }},
        {"empty spline", [&] { ccDrawCatmullRom(empty, 10); }},
        {"spline of 0 segments", [] { ccDrawCatmullRom(fourPoints(), 0); }},
    };
    for (const auto& c : cases)
    {
        CountingGL gl;
        g_uNumberOfDraws = 0;
        c.draw();
        // No draw call of any kind counted by CountingGL, and the global counter is left
        // untouched.
        EXPECT_EQ(gl.counts().drawCalls(), 0) << c.name;
        EXPECT_EQ(g_uNumberOfDraws, 0u) << c.name;
    }
}

TEST_F(DrawingPrimitivesTest, CurvesEndExactlyOnTheirLastPoint)
{
    VertexCapture capture;
    ccDrawCircle(CCPoint(50, 40), 10, 0, 10, true, 2, 1);
    // The end points 10.1 and 0.3 are not exact as float sums, so the exact comparisons below show
    // that the last vertex is the given end point itself.
    ccDrawQuadBezier(CCPoint(0, 0), CCPoint(3, 7), CCPoint(10.1f, 0.3f), 7);
    ccDrawCubicBezier(CCPoint(0, 0), CCPoint(1, 9), CCPoint(8, 9), CCPoint(10.1f, 0.3f), 7);
    ccDrawCardinalSpline(fourPoints(), 0, 8);

    ASSERT_EQ(capture.draws().size(), 4u);
    const std::vector<CCPoint>& circle = capture.draws()[0].vertices;
    // With x scaled by 2, the first point is 50 + 10·2 = 70. Vertex 10, after the full turn,
    // matches it only to 1e-3 because it comes from cos and sin of 2π. Vertex 11 is exactly the
    // centre.
    EXPECT_TRUE(pointNear(circle[0], 70, 40)) << "radius 10 stretched twice along x";
    EXPECT_TRUE(pointNear(circle[10], 70, 40, 1e-3f)) << "the strip closes the circle";
    EXPECT_TRUE(pointNear(circle[11], 50, 40, 0)) << "and ends at the centre";
    for (size_t i = 1; i <= 2; ++i)
    {
        const std::vector<CCPoint>& curve = capture.draws()[i].vertices;
        EXPECT_TRUE(pointNear(curve.front(), 0, 0, 0));
        EXPECT_EQ(curve.back().x, 10.1f);
        EXPECT_EQ(curve.back().y, 0.3f);
    }
    // Tension 0 through four points: a section starts at each point, the last one repeated.
    const std::vector<CCPoint>& spline = capture.draws()[3].vertices;
    // Eight segments over four sections give two segments each, so vertices 0, 2, 4 and 6 land on
    // the control points and vertex 8 repeats the last one.
    EXPECT_TRUE(pointNear(spline[0], 0, 0));
    EXPECT_TRUE(pointNear(spline[2], 100, 0));
    EXPECT_TRUE(pointNear(spline[4], 100, 100));
    EXPECT_TRUE(pointNear(spline[6], 0, 100));
    EXPECT_TRUE(pointNear(spline[8], 0, 100));
}

TEST_F(DrawingPrimitivesTest, ColourAndPointSizeAreSharedState)
{
    ccDrawColor4B(255, 0, 127, 255);
    const ccColor4F bytes = ccDrawCurrentColor();
    EXPECT_FLOAT_EQ(bytes.r, 1.0f);
    EXPECT_FLOAT_EQ(bytes.g, 0.0f);
    // Byte colours are kept as floats over 255 and read back that way.
    EXPECT_FLOAT_EQ(bytes.b, 127 / 255.0f);
    EXPECT_FLOAT_EQ(bytes.a, 1.0f);

    ccDrawColor4F(0.5f, 0.25f, 0, 1);
    ccDrawSolidRect(CCPoint(0, 0), CCPoint(1, 1), ccc4f(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(ccDrawCurrentColor().r, 0.5f) << "the solid rectangle's colour is its own";
    EXPECT_FLOAT_EQ(ccDrawCurrentColor().g, 0.25f);

    director()->setContentScaleFactor(2);
    ccPointSize(2);
    // The point size is multiplied by the content scale: 2·2 = 4.
    EXPECT_FLOAT_EQ(ccDrawCurrentPointSize(), 4.0f);
}

TEST_F(DrawingPrimitivesTest, ShapesLandOnTheirPixels)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The rect from (10, 10) to (30, 20) fills pixels 10..29 by 10..19. (30, 15) and (20, 20) lie
    // just past its right and top edges.
    ccDrawSolidRect(CCPoint(10, 10), CCPoint(30, 20), ccc4f(1, 0, 0, 1));
    ccDrawColor4B(0, 255, 0, 255);
    ccPointSize(4);
    // A point 4 pixels wide at (100, 100) covers 98..101 on each axis, so 97 and 102 stay black.
    ccDrawPoint(CCPoint(100, 100));
    ccDrawColor4F(0, 0, 1, 1);
    // A line at y = 50.5 runs through the centres of row 50, so it lights that row and not row 52.
    ccDrawLine(CCPoint(200, 50.5f), CCPoint(260, 50.5f));

    const RGBAImage frame = lantern_test::readFrame();
    auto at = [&](int x, int y) { return frame.at(x, 959 - y); };  // GL y to rows from the top
    EXPECT_TRUE(pixelNear(at(10, 10), 255, 0, 0, 255));
    EXPECT_TRUE(pixelNear(at(29, 19), 255, 0, 0, 255));
    EXPECT_TRUE(pixelNear(at(30, 15), 0, 0, 0, 255));
    EXPECT_TRUE(pixelNear(at(20, 20), 0, 0, 0, 255));
    EXPECT_TRUE(pixelNear(at(98, 98), 0, 255, 0, 255)) << "a 4-pixel point";
    EXPECT_TRUE(pixelNear(at(101, 101), 0, 255, 0, 255));
    EXPECT_TRUE(pixelNear(at(97, 100), 0, 0, 0, 255));
    EXPECT_TRUE(pixelNear(at(102, 100), 0, 0, 0, 255));
    EXPECT_TRUE(pixelNear(at(230, 50), 0, 0, 255, 255));
    EXPECT_TRUE(pixelNear(at(230, 52), 0, 0, 0, 255));
}

TEST_F(DrawingPrimitivesTest, FreeingLetsGoOfTheProgramUntilTheNextShape)
{
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    ASSERT_NE(program, nullptr);
    ccDrawLine(CCPoint(0, 0), CCPoint(1, 1));
    // held counts the primitives' retain together with any others, so the cases check only the
    // difference of one.
    const unsigned int held = program->retainCount();

    ccDrawFree();
    EXPECT_EQ(program->retainCount(), held - 1);

    CountingGL gl;
    ccDrawLine(CCPoint(0, 0), CCPoint(1, 1));
    EXPECT_EQ(gl.counts().drawArrays, 1);
    EXPECT_EQ(program->retainCount(), held);
}
