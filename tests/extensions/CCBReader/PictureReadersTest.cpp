// A TIFF whose JPEG strip libjpeg would spend gigabytes on, through every reader the game
// loads pictures with: the texture cache's addImage, a layout's sprite, a particle list's
// embedded picture and a map's tileset. Each refuses it with a line saying why, and loads the
// same frame in baseline mode, a last strip padded to its rows per strip.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "LayoutTestSupport.h"
#include "TMXFixtures.h"
#include "cocoa/CCPoolManager.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "sprite_nodes/CCSprite.h"
#include "support/FixtureBytes.h"
#include "support/LayoutFixtures.h"
#include "support/LogLines.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"

using namespace lantern;
using lantern_test::LayoutTextureTest;
using lantern_test::LogLines;

namespace {

const unsigned int kPictureWidth = 4096;

enum class Reader
{
    AddImage,
    LayoutSprite,
    ParticleList,
    Tileset,
};

const char* nameOf(Reader reader)
{
    switch (reader)
    {
    case Reader::AddImage:
        return "addImage";
    case Reader::LayoutSprite:
        return "a layout's sprite";
    case Reader::ParticleList:
        return "a particle list's embedded picture";
    default:
        return "a map's tileset";
    }
}

float widthOf(CCTexture2D* texture)
{
    return texture ? static_cast<float>(texture->getPixelsWide()) : 0;
}

class PictureReadersTest : public LayoutTextureTest
{
protected:
    // The width of the picture the reader loaded from the bundle file, 0 when none; the
    // lines logged meanwhile go to lines.
    float load(Reader reader, const std::string& file, std::vector<std::string>& lines)
    {
        if (reader == Reader::LayoutSprite)
        {
            return layoutSprite(file, lines);
        }
        LogLines log;
        float width = 0;
        if (reader == Reader::AddImage)
        {
            width = widthOf(CCTextureCache::sharedTextureCache()->addImage(file.c_str()));
        }
        else
        {
            width = reader == Reader::ParticleList ? particleList(file) : tileset(file);
        }
        lines = log.lines();
        return width;
    }

private:
    float layoutSprite(const std::string& file, std::vector<std::string>& lines)
    {
        writeLayout("picture.ccbi", lantern_test::spritesDocument({file}));
        CCNode* root = readFile("picture.ccbi", &lines);
        if (!root || root->getChildrenCount() != 1)
        {
            return -1;
        }
        return static_cast<CCSprite*>(root->getChildren()->objectAtIndex(0))->getTextureRect().size.width;
    }

    // A particle list whose picture is the file, gzip and base64 inside it.
    float particleList(const std::string& file)
    {
        const std::string bytes = FileTestFolders::readFile(m_bundle + "/" + file);
        const std::string texture = lantern_test::base64Encode(
            lantern_test::deflateBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), true));
        writeBundleFile("picture.plist",
                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key><integer>20"
                        "</integer><key>particleLifespan</key><real>1</real><key>emitterType</key><integer>0"
                        "</integer><key>textureFileName</key><string>embedded-" + file + "</string>"
                        "<key>textureImageData</key><string>" + texture + "</string></dict></plist>");
        CCParticleSystemQuad* particles = CCParticleSystemQuad::create("picture.plist");
        return particles ? widthOf(particles->getTexture()) : 0;
    }

    // A map of one cell whose tileset's picture is the file.
    float tileset(const std::string& file)
    {
        writeBundleFile("picture.tmx",
                        lantern_test::tmxMap("orthogonal", 1, 1, 8, 1,
                                             lantern_test::tmxTileset(1, "t", 8, 1, file) +
                                                 lantern_test::tmxLayer("l", 1, 1, {1}, "zlib")));
        CCTMXTiledMap* map = CCTMXTiledMap::create("picture.tmx");
        CCTMXLayer* layer = map ? map->layerNamed("l") : nullptr;
        return layer ? widthOf(layer->getTexture()) : 0;
    }
};

}  // namespace

TEST_F(PictureReadersTest, ATiffOfAJpegFrameThatCostsGigabytesIsRefusedByEveryReaderAndItsBaselineTwinLoads)
{
    const struct
    {
        const char* colours;
        uint16_t photometric;
    } pictures[] = {{"grey", 1}, {"RGB", 2}, {"YCbCr", 6}};
    for (const auto& picture : pictures)
    {
        // 4096 x 1 in a strip of one row holding a progressive frame of 4096 x 65,500, and the
        // frame in baseline mode in a strip of 65,500 rows.
        const image_test::Bytes hostile = image_test::tallJpegFrameTiffBytes({picture.photometric, 0xC2, 1, false, 4096});
        const image_test::Bytes twin = image_test::tallJpegFrameTiffBytes({picture.photometric, 0xC0, 65500, false, 4096});
        const std::string hostileName = std::string("hostile-") + picture.colours + ".tif";
        const std::string twinName = std::string("twin-") + picture.colours + ".tif";
        writeBundleFile(hostileName, std::string(hostile.begin(), hostile.end()));
        writeBundleFile(twinName, std::string(twin.begin(), twin.end()));
        for (Reader reader : {Reader::AddImage, Reader::LayoutSprite, Reader::ParticleList, Reader::Tileset})
        {
            SCOPED_TRACE(std::string(picture.colours) + " through " + nameOf(reader));
            CCTextureCache::sharedTextureCache()->removeAllTextures();
            std::vector<std::string> lines;
            EXPECT_EQ(load(reader, hostileName, lines), 0);
            EXPECT_TRUE(lantern_test::anyLineHas(lines, "strip 0 holds a JPEG frame in progressive mode"));
            EXPECT_EQ(load(reader, twinName, lines), kPictureWidth);
        }
    }
    CCPoolManager::sharedPoolManager()->pop();
}
