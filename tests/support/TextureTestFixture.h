#ifndef LANTERN_TEST_TEXTURETESTFIXTURE_H
#define LANTERN_TEST_TEXTURETESTFIXTURE_H

// For cases that load and draw textures: the shared headless GL context with a pixel-exact
// projection (one unit a pixel, origin bottom left), the configuration's GPU limits, fresh
// bundle and Documents folders for image files, and the texture cache purged afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "support/FileTestFolders.h"
#include "support/GLPixels.h"

namespace lantern_test {

class TextureTest : public FileTestFolders
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An RGBA8 PNG under the bundle folder, rows top first; returns its full path.
    std::string writePngFile(const std::string& relativePath, int width, int height,
                             const std::vector<uint8_t>& rgba);
    // Binary bytes under the bundle folder; returns the full path.
    std::string writeBytes(const std::string& relativePath, const std::vector<uint8_t>& bytes);

public:
    // Projection and model-view for drawing in surface pixels.
    static void usePixelProjection();
    // Clears the surface to transparent black.
    static void clearSurface();
};

}

#endif
