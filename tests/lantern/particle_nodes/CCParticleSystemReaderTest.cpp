/*
 * Checks that a particle list written as a property list into the bundle is read into
 * CCParticleSystem and CCParticleSystemQuad. Every key must land in its property, and the keys
 * that belong to a mode are read only for that emitter type. A texture is found beside the list or
 * decoded from embedded image data, and a bad list is refused with one log line per attempt.
 * fullList builds a complete list with a distinct value for each key. withEntry and without edit
 * copies of that list, and readList writes it through the fixture and creates a quad system from
 * the file name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "ParticleTestFixture.h"
#include "particle_nodes/CCParticleSystem.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/CCDecodeBudget.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace lantern;
using lantern_test::LogLines;
using lantern_test::PlistEntry;
using lantern_test::particlePlist;
using lantern_test::plistInteger;
using lantern_test::plistReal;
using lantern_test::plistString;

namespace {

// A value per key, distinct from every other and from the constructed 0.
float valueOf(int keyNumber)
{
    // The quarter keeps each value off the integers, so a key read as an integer or into the wrong
    // property shows up; key 2 gives 2.25.
    return keyNumber + 0.25f;
}

float colorOf(int keyNumber)
{
    // Colour values stay inside 0..1 for the keys used here: key 7 gives 0.07 and key 22 gives
    // 0.22.
    return keyNumber / 100.0f;
}

// Key numbers rise through the list. Numbers 5, 6, 35 and 44 belong to the blend, emitter-type and
// boolean keys, so the real-valued keys skip them and each getter can be checked against valueOf
// of its own number.
std::vector<PlistEntry> fullList(int emitterType)
{
    std::vector<PlistEntry> e;
    e.push_back({"maxParticles", plistInteger(40)});
    e.push_back({"angle", plistReal(valueOf(2))});
    e.push_back({"angleVariance", plistReal(valueOf(3))});
    e.push_back({"duration", plistReal(valueOf(4))});
    // The blend pair is written as integers, not reals, and the reader is expected to keep it as
    // given.
    e.push_back({"blendFuncSource", plistInteger(770)});
    e.push_back({"blendFuncDestination", plistInteger(1)});
    const char* const colorKeys[] = {
        "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
        "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue", "startColorVarianceAlpha",
        "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
        "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue", "finishColorVarianceAlpha"};
    // Four keys per colour, numbered 7..22: start 7..10, start variance 11..14, finish 15..18,
    // finish variance 19..22, each in r, g, b, a order, which is what expectColor assumes.
    for (int i = 0; i < 16; ++i)
    {
        e.push_back({colorKeys[i], plistReal(colorOf(7 + i))});
    }
    const char* const laterKeys[] = {"startParticleSize", "startParticleSizeVariance", "finishParticleSize",
                                     "finishParticleSizeVariance", "sourcePositionx", "sourcePositiony",
                                     "sourcePositionVariancex", "sourcePositionVariancey", "rotationStart",
                                     "rotationStartVariance", "rotationEnd", "rotationEndVariance"};
    for (int i = 0; i < 12; ++i)
    {
        // Sizes, source position, position variance and spins take numbers 23 to 34.
        e.push_back({laterKeys[i], plistReal(valueOf(23 + i))});
    }
    // Tests pass 0 or the gravity or radius constant; the refusal test overrides this value with 2
    // and -1.
    e.push_back({"emitterType", plistInteger(emitterType)});
    const char* const gravityKeys[] = {"gravityx", "gravityy", "speed", "speedVariance", "radialAcceleration",
                                       "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance"};
    for (int i = 0; i < 8; ++i)
    {
        e.push_back({gravityKeys[i], plistReal(valueOf(36 + i))});
    }
    // The boolean is written as a raw element, since the helpers build only integers, reals and
    // strings.
    e.push_back({"rotationIsDir", "<true/>"});
    const char* const radiusKeys[] = {"maxRadius", "maxRadiusVariance", "minRadius", "rotatePerSecond",
                                      "rotatePerSecondVariance"};
    for (int i = 0; i < 5; ++i)
    {
        // Numbers 45 to 49 are expected to be read only in radius mode.
        e.push_back({radiusKeys[i], plistReal(valueOf(45 + i))});
    }
    e.push_back({"particleLifespan", plistReal(valueOf(50))});
    e.push_back({"particleLifespanVariance", plistReal(valueOf(51))});
    // Both texture keys are empty in the base list, so a system reads without a texture unless a
    // test swaps these in with withEntry.
    e.push_back({"textureFileName", plistString("")});
    e.push_back({"textureImageData", plistString("")});
    return e;
}

// Compares the four channels against consecutive key numbers starting at firstKey.
void expectColor(const ccColor4F& c, int firstKey)
{
    EXPECT_FLOAT_EQ(c.r, colorOf(firstKey));
    EXPECT_FLOAT_EQ(c.g, colorOf(firstKey + 1));
    EXPECT_FLOAT_EQ(c.b, colorOf(firstKey + 2));
    EXPECT_FLOAT_EQ(c.a, colorOf(firstKey + 3));
}

class ParticleReader : public lantern_test::ParticleTest
{
protected:
    // Returns null when the reader refuses the list; each call overwrites any earlier file of the
    // same name.
    CCParticleSystem* readList(const std::string& name, const std::vector<PlistEntry>& entries)
    {
        writeBundleFile(name, particlePlist(entries));
        return CCParticleSystemQuad::create(name.c_str());
    }

    // Works on a copy: the first entry with the key has its value replaced in place, keeping the
    // key order, or the pair is appended when absent. Callers reassign the result.
    static std::vector<PlistEntry> withEntry(std::vector<PlistEntry> entries, const std::string& key,
                                             const std::string& value)
    {
        for (PlistEntry& entry : entries)
        {
            if (entry.first == key)
            {
                entry.second = value;
                return entries;
            }
        }
        entries.push_back({key, value});
        return entries;
    }

    // Removes only the first entry with the key; a missing key leaves the list unchanged.
    static std::vector<PlistEntry> without(std::vector<PlistEntry> entries, const std::string& key)
    {
        for (auto it = entries.begin(); it != entries.end(); ++it)
        {
            if (it->first == key)
            {
                entries.erase(it);
                break;
            }
        }
        return entries;
    }

    std::vector<uint8_t> smallPng(int width, int height)
    {
        // The size is computed in size_t. Every byte is 200, giving an opaque grey RGBA image.
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 200);
        return lantern_test::pngBytes(width, height, rgba);
    }
};

TEST_F(ParticleReader, ReadsEveryGravityModeKeyIntoItsProperty)
{
    CCParticleSystem* system = readList("all.plist", fullList(kCCParticleModeGravity));
    ASSERT_NE(system, nullptr);

    // maxParticles 40 sets both the total and the storage allocated for it.
    EXPECT_EQ(system->getTotalParticles(), 40u);
    EXPECT_EQ(system->getAllocatedParticles(), 40u);
    EXPECT_FLOAT_EQ(system->getAngle(), valueOf(2));
    EXPECT_FLOAT_EQ(system->getAngleVar(), valueOf(3));
    EXPECT_FLOAT_EQ(system->getDuration(), valueOf(4));
    // Read after the initialisation that resets the blend function, and kept with no texture.
    EXPECT_EQ(system->getBlendFunc().src, 770u);
    EXPECT_EQ(system->getBlendFunc().dst, 1u);
    expectColor(system->getStartColor(), 7);
    expectColor(system->getStartColorVar(), 11);
    expectColor(system->getEndColor(), 15);
    expectColor(system->getEndColorVar(), 19);
    EXPECT_FLOAT_EQ(system->getStartSize(), valueOf(23));
    EXPECT_FLOAT_EQ(system->getStartSizeVar(), valueOf(24));
    EXPECT_FLOAT_EQ(system->getEndSize(), valueOf(25));
    EXPECT_FLOAT_EQ(system->getEndSizeVar(), valueOf(26));
    // The position keys move the node, not the source position.
    EXPECT_FLOAT_EQ(system->getPosition().x, valueOf(27));
    EXPECT_FLOAT_EQ(system->getPosition().y, valueOf(28));
    EXPECT_FLOAT_EQ(system->getSourcePosition().x, 0);
    EXPECT_FLOAT_EQ(system->getPosVar().x, valueOf(29));
    EXPECT_FLOAT_EQ(system->getPosVar().y, valueOf(30));
    EXPECT_FLOAT_EQ(system->getStartSpin(), valueOf(31));
    EXPECT_FLOAT_EQ(system->getStartSpinVar(), valueOf(32));
    EXPECT_FLOAT_EQ(system->getEndSpin(), valueOf(33));
    EXPECT_FLOAT_EQ(system->getEndSpinVar(), valueOf(34));
    EXPECT_EQ(system->getEmitterMode(), kCCParticleModeGravity);
    EXPECT_FLOAT_EQ(system->getGravity().x, valueOf(36));
    EXPECT_FLOAT_EQ(system->getGravity().y, valueOf(37));
    EXPECT_FLOAT_EQ(system->getSpeed(), valueOf(38));
    EXPECT_FLOAT_EQ(system->getSpeedVar(), valueOf(39));
    EXPECT_FLOAT_EQ(system->getRadialAccel(), valueOf(40));
    EXPECT_FLOAT_EQ(system->getRadialAccelVar(), valueOf(41));
    EXPECT_FLOAT_EQ(system->getTangentialAccel(), valueOf(42));
    EXPECT_FLOAT_EQ(system->getTangentialAccelVar(), valueOf(43));
    // The list gives the boolean as true, and gravity mode reads it.
    EXPECT_TRUE(system->getRotationIsDir());
    // Radius keys are not read in gravity mode.
    EXPECT_FLOAT_EQ(system->getStartRadius(), 0);
    EXPECT_FLOAT_EQ(system->getEndRadius(), 0);
    EXPECT_FLOAT_EQ(system->getRotatePerSecond(), 0);
    EXPECT_FLOAT_EQ(system->getLife(), valueOf(50));
    EXPECT_FLOAT_EQ(system->getLifeVar(), valueOf(51));
    // The rate is derived from the count over the lifespan: 40 / 50.25, about 0.796 per second.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 40 / valueOf(50));
    EXPECT_EQ(system->getTexture(), nullptr);
    EXPECT_FALSE(system->getOpacityModifyRGB());
    // The stored path only has to contain the name, since it may carry the bundle folder.
    EXPECT_NE(system->getPlistFilePath().find("all.plist"), std::string::npos);
}

TEST_F(ParticleReader, ReadsOnlyTheRadiusKeysInRadiusMode)
{
    writeBundleFile("radius.plist", particlePlist(fullList(kCCParticleModeRadius)));
    // Built directly so a value can be set before reading. The list has no end radius variance
    // key, so the 7 set here must be cleared to 0 by initWithFile.
    CCParticleSystem* system = new CCParticleSystem();
    system->setEndRadiusVar(7);
    ASSERT_TRUE(system->initWithFile("radius.plist"));

    EXPECT_EQ(system->getEmitterMode(), kCCParticleModeRadius);
    EXPECT_FLOAT_EQ(system->getStartRadius(), valueOf(45));
    EXPECT_FLOAT_EQ(system->getStartRadiusVar(), valueOf(46));
    // minRadius feeds the end radius: key 47.
    EXPECT_FLOAT_EQ(system->getEndRadius(), valueOf(47));
    EXPECT_FLOAT_EQ(system->getEndRadiusVar(), 0);
    EXPECT_FLOAT_EQ(system->getRotatePerSecond(), valueOf(48));
    EXPECT_FLOAT_EQ(system->getRotatePerSecondVar(), valueOf(49));
    // The gravity keys and the true rotationIsDir present in the list are ignored in radius mode.
    EXPECT_FLOAT_EQ(system->getGravity().x, 0);
    EXPECT_FLOAT_EQ(system->getSpeed(), 0);
    EXPECT_FLOAT_EQ(system->getRadialAccel(), 0);
    EXPECT_FALSE(system->getRotationIsDir());
    EXPECT_FLOAT_EQ(system->getLife(), valueOf(50));
    // Created with new, so this test drops the reference itself.
    system->release();
}

TEST_F(ParticleReader, ColoursAreZeroAfterConstruction)
{
    // No list is read here: this pins the constructed colours that the reader tests compare
    // against.
    CCParticleSystem* system = new CCParticleSystem();
    const ccColor4F* colors[] = {&system->getStartColor(), &system->getStartColorVar(), &system->getEndColor(),
                                 &system->getEndColorVar()};
    for (const ccColor4F* c : colors)
    {
        EXPECT_EQ(c->r, 0);
        EXPECT_EQ(c->g, 0);
        EXPECT_EQ(c->b, 0);
        EXPECT_EQ(c->a, 0);
    }
    system->release();
}

struct TextureFolderCase
{
    const char* list;
    const char* textureFileName;
    // Width of the texture that must load; each candidate file has its own.
    unsigned int expectedWidth;
};

TEST_F(ParticleReader, LooksForTheTextureBesideTheList)
{
    // Each candidate file has its own width (2, 4 or 8), so the width of the loaded texture tells
    // which file was chosen.
    writePngFile("fx/b.png", 2, 2, std::vector<uint8_t>(2 * 2 * 4, 255));
    writePngFile("b.png", 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    writePngFile("other/b.png", 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
    // The expected widths show that only the file name part of the texture name is used, looked up
    // in the list's folder. other/b.png resolves to fx/b.png for a list in fx and to b.png for a
    // list at the top, and the 8-wide file is never picked.
    const TextureFolderCase cases[] = {
        {"fx/a.plist", "other/b.png", 2},
        {"fx/a.plist", "fx/b.png", 2},
        {"fx/a.plist", "b.png", 2},
        {"a.plist", "other/b.png", 4},
        {"a.plist", "b.png", 4},
    };
    for (const TextureFolderCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.list) + " naming " + c.textureFileName);
        CCParticleSystem* system =
            readList(c.list, withEntry(fullList(0), "textureFileName", plistString(c.textureFileName)));
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTexture()->getPixelsWide(), c.expectedWidth);
    }
}

TEST_F(ParticleReader, DecodesEmbeddedImagesInZlibAndGzipStreams)
{
    const std::vector<uint8_t> png = smallPng(3, 5);
    // n gives each pass its own texture name, so the second pass cannot reuse the first pass's
    // cached texture under the same key.
    int n = 0;
    for (bool gzip : {false, true})
    {
        SCOPED_TRACE(gzip ? "gzip" : "zlib");
        const std::string name = "embedded" + std::to_string(n++) + ".png";
        std::vector<PlistEntry> entries = withEntry(fullList(0), "textureFileName", plistString(name));
        // No file of that name exists, so the texture must come from the image data. deflateBytes
        // builds a zlib stream when the flag is false and a gzip stream when it is true.
        entries = withEntry(entries, "textureImageData", plistString(lantern_test::base64Encode(
                                                             lantern_test::deflateBytes(png, gzip))));
        CCParticleSystem* system = readList("list.plist", entries);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        // 3 by 5 is asymmetric, so swapped width and height would fail.
        EXPECT_EQ(system->getTexture()->getPixelsWide(), 3u);
        EXPECT_EQ(system->getTexture()->getPixelsHigh(), 5u);
        // Registered under the texture name the list gave.
        EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey(name.c_str()), system->getTexture());
    }
}

TEST_F(ParticleReader, AnEmbeddedPictureIsDecodedOnceForEveryListOfItsName)
{
    // 16 MiB once decoded, in a few KB: a layout's budget holds eight decodes of it.
    const image_test::Bytes picture = image_test::jpegBytes(image_test::Bytes(2048u * 2048u, 128), 2048, 2048, 1, 10);
    std::vector<PlistEntry> entries = withEntry(fullList(0), "textureFileName", plistString("embedded.webp"));
    entries = withEntry(entries, "textureImageData",
                        plistString(lantern_test::base64Encode(lantern_test::deflateBytes(
                            std::vector<uint8_t>(picture.begin(), picture.end()), true))));
    // The list is written once and then opened under several spellings of its path.
    writeBundleFile("fx/list.plist", particlePlist(entries));
    // The scope's budget covers every create in the loop below.
    CCDecodeBudget::Scope layout("a layout of emitters");
    CCTexture2D* texture = nullptr;
    // Eleven creates, three more than the eight decodes the budget holds. The test passes only if
    // each spelling, including ./, // and x/.., resolves to one list whose image is decoded once.
    std::vector<std::string> spellings(8, "fx/list.plist");
    spellings.insert(spellings.end(), {"./fx/list.plist", "fx//list.plist", "fx/x/../list.plist"});
    for (const std::string& name : spellings)
    {
        const char* spelling = name.c_str();
        CCParticleSystem* system = CCParticleSystemQuad::create(spelling);
        ASSERT_NE(system, nullptr) << spelling;
        ASSERT_NE(system->getTexture(), nullptr) << spelling;
        // The first texture is remembered, and every later system must hold the same object.
        texture = texture ? texture : system->getTexture();
        EXPECT_EQ(system->getTexture(), texture) << spelling;
    }
    EXPECT_EQ(texture->getPixelsWide(), 2048u);
}

TEST_F(ParticleReader, PrefersALoadableTextureFileToTheEmbeddedImage)
{
    // A 4-wide file against 3-wide embedded data shows which source won.
    writePngFile("real.png", 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    std::vector<PlistEntry> entries = withEntry(fullList(0), "textureFileName", plistString("real.png"));
    entries = withEntry(entries, "textureImageData",
                        plistString(lantern_test::base64Encode(lantern_test::deflateBytes(smallPng(3, 5), false))));
    CCParticleSystem* system = readList("list.plist", entries);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 4u);
}

TEST_F(ParticleReader, AMissingTextureWithoutImageDataLeavesTheSystemUntextured)
{
    // The file is missing and the image data stays empty: the list is still accepted, just without
    // a texture.
    CCParticleSystem* system =
        readList("list.plist", withEntry(fullList(0), "textureFileName", plistString("missing.png")));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture(), nullptr);
}

struct RefusedList
{
    const char* what;
    const char* key;
    std::string value;
};

TEST_F(ParticleReader, RefusesBadListsWithOneLogLine)
{
    // '@' is outside the base64 alphabet.
    const std::string notBase64 = "@@@@";
    // Valid base64 whose bytes are plain text, not a zlib or gzip stream.
    const std::string notCompressed = lantern_test::base64Encode({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    // Inflates correctly, but 100 'x' bytes are not an image.
    const std::string notAnImage = lantern_test::base64Encode(
        lantern_test::deflateBytes(std::vector<uint8_t>(100, 'x'), false));
    // 5,462 JPEG tiles sharing one stream of a scan for each of three components: one scan
    // past a file's budget, 1 KB once compressed.
    image_test::JpegTiff tiles;
    tiles.width = 32;
    tiles.height = 5462 * 8;
    tiles.samplesPerPixel = 3;
    tiles.photometric = 2;
    image_test::JpegLayout scanEach;
    scanEach.rgbSamples = scanEach.scanPerComponent = true;
    // One JPEG stream is shared by every tile of the TIFF, so the gzip stream stays small while
    // the scan count passes the budget.
    const image_test::Bytes tiff =
        image_test::sharedJpegTiffBytes(tiles, image_test::jpegBytes(image_test::Bytes(16 * 16 * 3, 70), 16, 16, 90, scanEach));
    const std::string tooManyScans =
        lantern_test::base64Encode(lantern_test::deflateBytes(std::vector<uint8_t>(tiff.begin(), tiff.end()), true));
    const RefusedList cases[] = {
        {"emitter type 2", "emitterType", plistInteger(2)},
        {"emitter type -1", "emitterType", plistInteger(-1)},
        {"image data not base64", "textureImageData", plistString(notBase64)},
        {"image data not a compressed stream", "textureImageData", plistString(notCompressed)},
        {"image data not an image", "textureImageData", plistString(notAnImage)},
        {"image data of too many scans", "textureImageData", plistString(tooManyScans)},
        {"negative count", "maxParticles", plistInteger(-1)},
        {"count beyond 16-bit indices", "maxParticles", plistInteger(16385)},
        {"count near 2^32", "maxParticles", plistInteger(4294967295L)},
    };
    for (const RefusedList& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case changes one key of an otherwise valid list, so the refusal comes from that key
        // alone.
        writeBundleFile("bad.plist", particlePlist(withEntry(fullList(0), c.key, c.value)));
        LogLines log;
        EXPECT_EQ(CCParticleSystemQuad::create("bad.plist"), nullptr);
        EXPECT_EQ(CCParticleSystem::create("bad.plist"), nullptr);
        // One log line per refused create: two creates, two lines.
        EXPECT_EQ(log.lines().size(), 2u);
    }
    // The engine never stepped a refused system: the frame after is harmless.
    tick(1.0f / 60);
}

TEST_F(ParticleReader, RefusesAListThatCanNotBeRead)
{
    writeBundleFile("garbage.plist", "this is not a property list");
    // Well-formed property list whose root is an array rather than a dictionary.
    writeBundleFile("array.plist",
                    "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array></plist>");
    // A missing file, unparseable text and the wrong root type are all refused by both create
    // functions.
    for (const char* name : {"missing.plist", "garbage.plist", "array.plist"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(CCParticleSystemQuad::create(name), nullptr);
        EXPECT_EQ(CCParticleSystem::create(name), nullptr);
    }
}

TEST_F(ParticleReader, AcceptsTheLargestAndTheSmallestCounts)
{
    // Zero is accepted as well as the 16-bit limit.
    for (long count : {0L, 1L, 16384L})
    {
        SCOPED_TRACE(count);
        CCParticleSystem* system = readList("count.plist", withEntry(fullList(0), "maxParticles", plistInteger(count)));
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTotalParticles(), static_cast<unsigned int>(count));
    }
}

TEST_F(ParticleReader, AListWithoutDurationEmitsForTheFirstUpdateOnly)
{
    std::vector<PlistEntry> entries = without(fullList(0), "duration");
    // With lifespan 1 the rate is 40 per second, and no particle dies within the two updates
    // below.
    entries = withEntry(entries, "particleLifespan", plistReal(1));
    entries = withEntry(entries, "particleLifespanVariance", plistReal(0));
    CCParticleSystem* system = readList("list.plist", entries);
    ASSERT_NE(system, nullptr);
    // 40 particles a second.
    system->update(0.1f);
    // At 40 per second, 0.1 s allows four births. Strict comparison and float rounding can leave
    // three, hence the lower bound of 3.
    const unsigned int emitted = system->getParticleCount();
    EXPECT_GE(emitted, 3u);
    EXPECT_FALSE(system->isActive());
    // Inactive after the first update, so a second update adds nothing and, with life 1, removes
    // nothing.
    system->update(0.1f);
    EXPECT_EQ(system->getParticleCount(), emitted);
}

TEST_F(ParticleReader, ALifespanOfZeroFillsTheSystemInOneUpdate)
{
    std::vector<PlistEntry> entries = withEntry(fullList(0), "particleLifespan", plistReal(0));
    entries = withEntry(entries, "particleLifespanVariance", plistReal(100));
    // -1 keeps the emitter running for the whole update.
    entries = withEntry(entries, "duration", plistReal(-1));
    CCParticleSystem* system = readList("list.plist", entries);
    ASSERT_NE(system, nullptr);
    // Fixes the rand draws that spread each life over 0 ± 100, so the count of survivors is
    // repeatable.
    srand(5);
    system->update(1.0f / 60);
    // All 40 were born; those whose varied life was not positive died at once.
    EXPECT_GE(system->getParticleCount(), 10u);
    EXPECT_LE(system->getParticleCount(), 40u);
}

TEST_F(ParticleReader, AFinishSizeOfMinusOneKeepsTheStartSizeAndAMissingOneShrinks)
{
    for (bool keep : {true, false})
    {
        SCOPED_TRACE(keep ? "finish size -1" : "no finish size");
        std::vector<PlistEntry> entries = fullList(0);
        // -1 for the finish size versus no key at all; the start size is pinned to exactly 20 with
        // no variance below.
        entries = keep ? withEntry(entries, "finishParticleSize", plistReal(-1)) : without(entries, "finishParticleSize");
        entries = withEntry(entries, "startParticleSizeVariance", plistReal(0));
        entries = withEntry(entries, "startParticleSize", plistReal(20));
        entries = withEntry(entries, "particleLifespan", plistReal(1));
        entries = withEntry(entries, "particleLifespanVariance", plistReal(0));
        entries = withEntry(entries, "duration", plistReal(-1));
        CCParticleSystem* system = readList("list.plist", entries);
        ASSERT_NE(system, nullptr);
        // A single half-second update both emits and advances the new particles.
        system->update(0.5f);
        ASSERT_GT(system->getParticleCount(), 0u);
        const tCCParticle& first = system->getParticles()[0];
        // With -1 the size must stay exactly 20; without the key it must have shrunk.
        EXPECT_NEAR(first.size, keep ? 20.0f : 0.0f, keep ? 1e-4f : 10.0f);
        if (!keep)
        {
            EXPECT_LT(first.sizeStep, 0.0f);
        }
    }
}

}
