/*
 * Provides immediate-mode drawing helpers that send vertex lists from client memory to the GPU,
 * one draw call each. All of them use a single colour shader, fetched and retained on first use. A
 * current colour and point size are module state, set by ccDrawColor4B, ccDrawColor4F and
 * ccPointSize. ccDrawSolidPoly and ccDrawSolidRect instead take their colour as an argument.
 * Curves and circles are sampled into a temporary point list and drawn as one line strip, and
 * ccDrawFree drops the shader so the next draw fetches it again.
 */
#include "draw_nodes/CCDrawingPrimitives.h"

#include <cmath>
#include <vector>

#include "CCDirector.h"
#include "actions/CCCardinalSplineTo.h"
#include "actions/CCPointArray.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

NS_CC_BEGIN

namespace {

const float kTwoPi = 6.2831855f;

bool s_bInitialized = false;
CCGLProgram* s_pColorProgram = nullptr;
// Both locations stay −1 until lazyInit looks them up in the program.
GLint s_nColorUniform = -1;
GLint s_nPointSizeUniform = -1;
ccColor4F s_tCurrentColor = {1.0f, 1.0f, 1.0f, 1.0f};
float s_fCurrentPointSize = 1.0f;

bool lazyInit()
{
    if (s_bInitialized)
    {
        return true;
    }
    // When the program is missing the module stays uninitialised: each later draw retries and
    // draws nothing until the lookup succeeds.
    s_pColorProgram = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    if (!s_pColorProgram)
    {
        return false;
    }
    // This module holds its own reference to the program; ccDrawFree gives it back.
    s_pColorProgram->retain();
    s_nColorUniform = glGetUniformLocation(s_pColorProgram->getProgram(), "u_color");
    s_nPointSizeUniform = glGetUniformLocation(s_pColorProgram->getProgram(), "u_pointSize");
    s_bInitialized = true;
    return true;
}

bool validSegments(unsigned int segments)
{
    // Zero is refused because the sampling steps divide by segments.
    return segments > 0 && segments <= kMaxDrawSegments;
}

// One draw call of vertices (x, y pairs in client memory) in the colour.
void drawVertices(GLenum mode, const GLfloat* vertices, unsigned int count, const ccColor4F& color,
                  bool setsPointSize)
{
    if (!vertices || count == 0 || !lazyInit())
    {
        return;
    }
    s_pColorProgram->use();
    s_pColorProgram->setUniformsForBuiltins();
    // &color.r passes the four consecutive components as one vec4.
    s_pColorProgram->setUniformLocationWith4fv(s_nColorUniform, &color.r, 1);
    if (setsPointSize)
    {
        s_pColorProgram->setUniformLocationWith1f(s_nPointSizeUniform, s_fCurrentPointSize);
    }
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    // Stride 0 means tightly packed x, y pairs read from client memory at the draw call, so each
    // caller's local array only has to live until drawArrays returns.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    ccGLCalls().drawArrays(mode, 0, static_cast<GLsizei>(count));
    ++g_uNumberOfDraws;
}

// CCPoint holds two floats: a point list is a vertex list as it stands.
const GLfloat* asVertices(const CCPoint* points)
{
    static_assert(sizeof(CCPoint) == 2 * sizeof(GLfloat), "CCPoint is two packed floats");
    return reinterpret_cast<const GLfloat*>(points);
}

void drawStrip(const std::vector<CCPoint>& points)
{
    drawVertices(GL_LINE_STRIP, asVertices(points.data()), static_cast<unsigned int>(points.size()),
                 s_tCurrentColor, false);
}

// A Bezier strip: t grows by 1 / segments per vertex, and the last vertex is the
// destination itself, whatever rounding t gathered.
template <typename Curve>
void drawCurve(unsigned int segments, const CCPoint& destination, Curve pointAt)
{
    if (!validSegments(segments))
    {
        return;
    }
    std::vector<CCPoint> vertices(segments + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i)
    {
        vertices[i] = pointAt(t);
        // Example: with 4 segments, t takes 0, 0.25, 0.5 and 0.75, and vertex 4 is the
        // destination.
        t += 1.0f / segments;
    }
    vertices[segments] = destination;
    drawStrip(vertices);
}

}

void ccDrawPoint(const CCPoint& point)
{
    drawVertices(GL_POINTS, asVertices(&point), 1, s_tCurrentColor, true);
}

void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints)
{
    drawVertices(GL_POINTS, asVertices(points), numberOfPoints, s_tCurrentColor, true);
}

void ccDrawLine(const CCPoint& origin, const CCPoint& destination)
{
    const CCPoint vertices[2] = {origin, destination};
    drawVertices(GL_LINES, asVertices(vertices), 2, s_tCurrentColor, false);
}

void ccDrawRect(CCPoint origin, CCPoint destination)
{
    ccDrawLine(CCPoint(origin.x, origin.y), CCPoint(destination.x, origin.y));
    ccDrawLine(CCPoint(destination.x, origin.y), CCPoint(destination.x, destination.y));
    ccDrawLine(CCPoint(destination.x, destination.y), CCPoint(origin.x, destination.y));
    ccDrawLine(CCPoint(origin.x, destination.y), CCPoint(origin.x, origin.y));
}

void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color)
{
    const CCPoint vertices[4] = {origin, CCPoint(destination.x, origin.y), destination,
                                 CCPoint(origin.x, destination.y)};
    ccDrawSolidPoly(vertices, 4, color);
}

void ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon)
{
    drawVertices(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, asVertices(vertices), numOfVertices,
                 s_tCurrentColor, false);
}

void ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color)
{
    drawVertices(GL_TRIANGLE_FAN, asVertices(poli), numberOfPoints, color, false);
}

void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                  float scaleX, float scaleY)
{
    if (!validSegments(segments))
    {
        return;
    }
    // Holds segments + 1 rim points, the first and last one full turn apart so the outline closes,
    // plus the centre. With 4 segments the rim sits at angle + 0°, 90°, 180°, 270° and 360°.
    std::vector<CCPoint> vertices(segments + 2);
    const float step = kTwoPi / segments;
    for (unsigned int i = 0; i <= segments; ++i)
    {
        const float a = step * i + angle;
        vertices[i] = CCPoint(center.x + (radius * cosf(a)) * scaleX, center.y + (radius * sinf(a)) * scaleY);
    }
    vertices[segments + 1] = center;
    if (!drawLineToCenter)
    {
        // Without the line to the centre, the strip ends back at its starting rim point.
        vertices.pop_back();
    }
    drawStrip(vertices);
}

void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter)
{
    ccDrawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f);
}

void ccDrawQuadBezier(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                      unsigned int segments)
{
    drawCurve(segments, destination, [&](float t) {
        // Quadratic Bernstein weights (1 − t)², 2(1 − t)t and t²; at t = 0.5 they are 0.25, 0.5
        // and 0.25.
        const float u = 1 - t;
        return CCPoint(u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x,
                       u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y);
    });
}

void ccDrawCubicBezier(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                       const CCPoint& destination, unsigned int segments)
{
    drawCurve(segments, destination, [&](float t) {
        const float u = 1 - t;
        // Cubic Bernstein weights; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
        const float a = powf(u, 3);
        const float b = 3.0f * u * u * t;
        const float c = 3.0f * u * t * t;
        const float d = t * t * t;
        return CCPoint(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                       a * origin.y + b * control1.y + c * control2.y + d * destination.y);
    });
}

void ccDrawCatmullRom(CCPointArray* points, unsigned int segments)
{
    ccDrawCardinalSpline(points, 0.5f, segments);
}

void ccDrawCardinalSpline(CCPointArray* config, float tension, unsigned int segments)
{
    if (!config || config->count() == 0 || !validSegments(segments))
    {
        return;
    }
    const unsigned int n = config->count();
    // Each control point owns an equal share deltaT of the parameter range: p picks the share and
    // lt is the position within it.
    const float deltaT = 1.0f / n;
    std::vector<CCPoint> vertices(segments + 1);
    for (unsigned int i = 0; i <= segments; ++i)
    {
        const float dt = static_cast<float>(i) / static_cast<float>(segments);
        unsigned int p = n - 1;
        float lt = 1.0f;
        // dt = 1 would give p = n, so the end is pinned to p = n − 1 with lt = 1. Example: with n
        // = 4, segments = 8 and i = 3, dt = 0.375, p = 1 and lt = (0.375 − 0.25) / 0.25 = 0.5.
        if (dt != 1.0f)
        {
            p = static_cast<unsigned int>(dt / deltaT);
            lt = (dt - deltaT * p) / deltaT;
        }
        // Indexes past either end read the last point, as the array answers them.
        CCPoint pp0 = config->getControlPointAtIndex(p - 1);
        CCPoint pp1 = config->getControlPointAtIndex(p);
        CCPoint pp2 = config->getControlPointAtIndex(p + 1);
        CCPoint pp3 = config->getControlPointAtIndex(p + 2);
        vertices[i] = ccCardinalSplineAt(pp0, pp1, pp2, pp3, tension, lt);
    }
    drawStrip(vertices);
}

void ccDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    // Bytes map onto 0 to 1: 255 gives 1.0, and 128 gives about 0.502.
    s_tCurrentColor = ccColor4F{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void ccDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    s_tCurrentColor = ccColor4F{r, g, b, a};
}

void ccPointSize(GLfloat pointSize)
{
    // Stored already multiplied by the director's content scale factor; a size of 2 at a factor of
    // 2 stores 4.
    s_fCurrentPointSize = pointSize * CCDirector::sharedDirector()->getContentScaleFactor();
}

void ccDrawFree()
{
    CC_SAFE_RELEASE(s_pColorProgram);
    s_pColorProgram = nullptr;
    // Clearing the flag makes the next draw fetch and retain the program again.
    s_bInitialized = false;
}

ccColor4F ccDrawCurrentColor()
{
    return s_tCurrentColor;
}

float ccDrawCurrentPointSize()
{
    return s_fCurrentPointSize;
}

NS_CC_END
