#ifndef TALVOK_OVERLAYSTYLE_H
#define TALVOK_OVERLAYSTYLE_H

// The look the platform's views share: one font that holds Latin and CJK glyphs alike, and
// the sizes and colours of text, panels and dimmed backdrops.

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

namespace OverlayStyle {

extern const char* const kFontName;
// The login screens are laid out in points of a phone screen 320 points across.
const float kReferenceWidth = 320.0f;
// Pixels per point of those layouts on a surface: its shorter side over the reference, so
// that a layout fits the surface in portrait and in landscape alike.
float layoutScale(const lantern::CCSize& surface);
// Text sizes in pixels of a 640-pixel-wide surface.
const float kTextSize = 28.0f;
const float kTitleSize = 32.0f;
const float kButtonHeight = 88.0f;
// Behind a modal panel.
const lantern::ccColor4B kBackdrop = {0, 0, 0, 102};
const lantern::ccColor4B kPanel = {245, 245, 245, 255};
const lantern::ccColor4B kSeparator = {200, 200, 200, 255};
const lantern::ccColor3B kText = {0, 0, 0};
// The tips' dark box.
const lantern::ccColor4B kTipBox = {0, 0, 0, 204};

}

#endif
