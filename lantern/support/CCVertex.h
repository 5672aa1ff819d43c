#ifndef LANTERN_CCVERTEX_H
#define LANTERN_CCVERTEX_H

// Polyline helpers for strip geometry: turning a line of points into a triangle strip
// of a given width, as motion streaks draw it.

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

// points holds offset + nuPoints points and vertices room for two vertices per point;
// only the points from offset on are (re)computed, so a growing streak extends cheaply.
void ccVertexLineToPolygon(const CCPoint* points, float stroke, ccVertex2F* vertices,
                           unsigned int offset, unsigned int nuPoints);

// Where line CD crosses segment AB, as a fraction of AB in *T (which may be null).
// Fails for a degenerate segment or parallel lines.
bool ccVertexLineIntersect(float Ax, float Ay, float Bx, float By,
                           float Cx, float Cy, float Dx, float Dy, float* T);

NS_CC_END

#endif
