// Writes the layout bundle's files: res/ui/panel.ccbi, a nine-slice panel holding a title and
// a button that slides in from the left on the document's autoplay timeline, and
// res/images/panel.png, the rounded frame the panel and the button are drawn from. The
// layout bundle's test runs it too, into a fresh copy of the bundle.
//
//     make-demo-layout [BUNDLE]     (default: demo-layout)

#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/CCBWriter.h"

using namespace lantern_test;
using namespace lantern_test::ccbvalue;

namespace {

// Property and position types of the document format.
enum
{
    // Only the codes this layout uses are listed, and the values are the format's own, so the
    // entries are not contiguous.
    kPosition = 0,
    kSize = 1,
    kPoint = 2,
    kFloat = 7,
    kText = 18,
    kFontTTF = 19,
    kSpriteFrame = 10,
    kColor3 = 13,
    kString = 24,
    kFloatScale = 26,
};
const int kBottomLeft = 0;
const int kAbsoluteSize = 0;
const int kOwner = 2;
const int kLinear = 1;
const int kEaseOut = 3;

// kCorner is both the corner radius of the image and the nine-slice inset of the panel. The middle
// band that stretches is therefore 48 - 2 * 14 = 20 px, and it never contains a rounded corner.
const int kImageSide = 48;
const int kCorner = 14;
const char kImage[] = "res/images/panel.png";

// A light frame with rounded corners, a border and a darker inside, straight alpha.
std::vector<unsigned char> panelPixels()
{
    std::vector<unsigned char> pixels(kImageSide * kImageSide * 4);
    for (int y = 0; y < kImageSide; ++y)
    {
        for (int x = 0; x < kImageSide; ++x)
        {
            // Distance outside the rounded rectangle's inner corner square, in pixels.
            const float cx = std::fmax(0.0f, std::fabs(x + 0.5f - kImageSide / 2.0f) - (kImageSide / 2.0f - kCorner));
            const float cy = std::fmax(0.0f, std::fabs(y + 0.5f - kImageSide / 2.0f) - (kImageSide / 2.0f - kCorner));
            // edge is the distance inside the rounded outline. For the pixel (0, 24), cx = 13.5
            // and cy = 0, so edge = 0.5, alpha is 0.5, stored as 128, and the colour is the border
            // colour.
            const float edge = kCorner - std::sqrt(cx * cx + cy * cy);
            unsigned char* p = &pixels[(y * kImageSide + x) * 4];
            // Pixels beyond the outline get alpha 0, and the one-pixel band across the outline
            // gets partial alpha, which smooths the edge.
            const float alpha = std::fmin(1.0f, std::fmax(0.0f, edge));
            // Pixels less than 4 px inside the outline take the light colour, which gives a 4 px
            // border around the dark inside.
            const bool border = edge < 4;
            p[0] = border ? 240 : 40;
            p[1] = border ? 200 : 70;
            p[2] = border ? 90 : 120;
            p[3] = static_cast<unsigned char>(std::lround(alpha * 255));
        }
    }
    return pixels;
}

bool makeFolderOf(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return !error;
}

bool writePng(const std::string& path, const std::vector<unsigned char>& pixels, int side)
{
    // The file is opened only if its folder could be created, and either failure returns false
    // without writing.
    FILE* file = makeFolderOf(path) ? std::fopen(path.c_str(), "wb") : nullptr;
    if (!file)
    {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, and both paths free the structs and
    // close the file.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < side; ++y)
    {
        // Rows are packed with no padding, at 4 bytes per pixel, so row y starts at y * side * 4.
        png_write_row(png, &pixels[y * side * 4]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A failing fclose means buffered bytes were not written, so it counts as a failure.
    return std::fclose(file) == 0;
}

CCBPropertySpec prop(int type, const char* name, CCBValueWriter value)
{
    return CCBPropertySpec{type, name, std::move(value)};
}

// Marks the node as assigned to the document's owner under the given member name.
CCBNodeSpec member(CCBNodeSpec node, const char* name)
{
    node.assignmentType = kOwner;
    node.memberName = name;
    return node;
}

std::vector<uint8_t> panelDocument()
{
    CCBNodeSpec title = member(CCBNodeSpec{"CCLabelTTF",
                                           {prop(kPosition, "position", position(200, 220, kBottomLeft)),
                                            prop(kText, "string", cachedString("Lantern layouts")),
                                            prop(kFontTTF, "fontName", cachedString("Helvetica")),
                                            prop(kFloatScale, "fontSize", floatScale(36, 0)),
                                            prop(kColor3, "color", color3(255, 230, 160))}},
                               "title");
    CCBNodeSpec button = member(CCBNodeSpec{"CCControlButton",
                                            {prop(kPosition, "position", position(200, 90, kBottomLeft)),
                                             prop(kString, "title|1", cachedString("Play")),
                                             prop(kFontTTF, "titleTTF|1", cachedString("Helvetica")),
                                             prop(kFloatScale, "titleTTFSize|1", floatScale(30, 0)),
                                             prop(kColor3, "titleColor|1", color3(255, 255, 255)),
                                             prop(kSpriteFrame, "backgroundSpriteFrame|1", cachedStrings("", kImage)),
                                             prop(kSize, "preferedSize", size(180, 70, kAbsoluteSize))}},
                                "button");
    // With anchor (0.5, 0.5), the position (320, 480) centres the 400 x 300 panel in the 640 x 960
    // root. The start keyframe at x = -220 puts its right edge at -220 + 200 = -20, just out of
    // view.
    CCBNodeSpec panel = member(CCBNodeSpec{"CCScale9Sprite",
                                           {prop(kPosition, "position", position(320, 480, kBottomLeft)),
                                            prop(kPoint, "anchorPoint", point(0.5f, 0.5f)),
                                            prop(kSpriteFrame, "spriteFrame", cachedStrings("", kImage)),
                                            prop(kFloat, "insetLeft", floatValue(kCorner)),
                                            prop(kFloat, "insetTop", floatValue(kCorner)),
                                            prop(kFloat, "insetRight", floatValue(kCorner)),
                                            prop(kFloat, "insetBottom", floatValue(kCorner)),
                                            prop(kSize, "preferedSize", size(400, 300, kAbsoluteSize))},
                                           {title, button}},
                               "panel");
    // The panel slides in from beyond the left edge, slowing as it arrives.
    panel.timelines = {CCBTimelineSpec{
        0, {CCBAnimatedPropertySpec{"position", kPosition,
                                    {CCBKeyframeSpec{0, kEaseOut, 2, floatPair(-220, 480)},
                                     CCBKeyframeSpec{1, kLinear, 0, floatPair(320, 480)}}}}}};
    CCBNodeSpec root{"CCNode", {prop(kSize, "contentSize", size(640, 960, kAbsoluteSize))}, {panel}};

    CCBWriter writer;
    writer.writeSequences({CCBSequenceSpec{1, "slideIn", 0, -1, {}, {}}}, 0);
    writer.writeNode(root);
    return writer.document();
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (!makeFolderOf(path))
    {
        return false;
    }
    // The stream goes into a failed state if the file can't be opened or the write fails, and the
    // return value reports that.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}

int main(int argc, char** argv)
{
    // A bundle path given as the first argument overrides the default folder.
    const std::string bundle = argc > 1 ? argv[1] : "demo-layout";
    const std::string document = bundle + "/res/ui/panel.ccbi";
    const std::string image = bundle + "/" + kImage;
    // The document is written before the image, so a failure writing the image leaves the document
    // already in place.
    if (!writeFile(document, panelDocument()))
    {
        std::fprintf(stderr, "can not write %s\n", document.c_str());
        return 1;
    }
    if (!writePng(image, panelPixels(), kImageSide))
    {
        std::fprintf(stderr, "can not write %s\n", image.c_str());
        return 1;
    }
    std::printf("wrote %s and %s\n", document.c_str(), image.c_str());
    return 0;
}
