#ifndef LANTERN_CCDRAWINGPRIMITIVES_H
#define LANTERN_CCDRAWINGPRIMITIVES_H

// Immediate untextured shapes, drawn at once in the calling node's space with one shared
// colour program, a process-wide current colour and point size; one draw call each.
// Nothing is drawn or counted for a null or empty point list, or for a segment count of 0
// or above kMaxDrawSegments.

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CCPointArray;

// Curves and circles allocate segments + 2 vertices; this bounds what a script may ask.
const unsigned int kMaxDrawSegments = 65536;

void CC_DLL ccDrawPoint(const CCPoint& point);
void CC_DLL ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints);
void CC_DLL ccDrawLine(const CCPoint& origin, const CCPoint& destination);
void CC_DLL ccDrawRect(CCPoint origin, CCPoint destination);
// The given colour; the current colour stays as it was.
void CC_DLL ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color);
void CC_DLL ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon);
void CC_DLL ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color);
void CC_DLL ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments,
                         bool drawLineToCenter, float scaleX, float scaleY);
void CC_DLL ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments,
                         bool drawLineToCenter);
void CC_DLL ccDrawQuadBezier(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                             unsigned int segments);
void CC_DLL ccDrawCubicBezier(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                              const CCPoint& destination, unsigned int segments);
void CC_DLL ccDrawCatmullRom(CCPointArray* arrayOfControlPoints, unsigned int segments);
void CC_DLL ccDrawCardinalSpline(CCPointArray* config, float tension, unsigned int segments);
void CC_DLL ccDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
void CC_DLL ccDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
// In points: the pixel size follows the content scale factor.
void CC_DLL ccPointSize(GLfloat pointSize);
// Lets go of the shared program; the next primitive fetches it again.
void CC_DLL ccDrawFree();

// The current colour and point size (in pixels), as the primitives use them.
ccColor4F CC_DLL ccDrawCurrentColor();
float CC_DLL ccDrawCurrentPointSize();

NS_CC_END

#endif
