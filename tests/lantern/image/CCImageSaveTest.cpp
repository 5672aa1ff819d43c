/*
 * Tests CCImage::saveToFile by saving decoded images into a scratch folder that is installed as
 * the client's folders. Each test then inspects the written bytes or reloads them through
 * initWithImageFile. The file name's extension selects PNG or JPEG, and an optional flag drops
 * alpha for PNG. The tests also check failure on missing folders, empty images or a null path.
 * Further checks cover overwriting without leftover files and owner-only file permissions.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ImageFixtures.h"
#include "platform/CCImage.h"
#include "support/ScopedClientFolders.h"

using namespace lantern;
using namespace image_test;

namespace {

// IHDR data begins at byte 16 with width, height and bit depth, so the colour type byte sits at 16
// + 4 + 4 + 1 = 25.
const size_t kPngColourTypeOffset = 25;

bool isPng(const Bytes& file)
{
    // Matches only the first four bytes of the PNG signature, which is enough to tell it from a
    // JPEG.
    return file.size() > 8 && file[0] == 0x89 && file[1] == 'P' && file[2] == 'N' && file[3] == 'G';
}

bool isJpeg(const Bytes& file)
{
    // A JPEG starts with the FF D8 start-of-image marker, and the next segment begins with FF.
    return file.size() > 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF;
}

// 2 × 2, premultiplied after decoding: opaque red, half-covered blue, clear, opaque grey.
void loadTranslucentImage(CCImage& image)
{
    PngSpec spec;
    spec.colorType = 6;
    spec.width = 2;
    spec.height = 2;
    spec.samples = {255, 0, 0, 255, 0, 0, 255, 128, 0, 0, 0, 0, 90, 90, 90, 255};
    Bytes png = pngBytes(spec);
    ASSERT_TRUE(image.initWithImageData(png.data(), static_cast<int>(png.size()), CCImage::kFmtPng));
}

CCImage* reload(const std::string& path)
{
    // Heap-allocated, so the caller must call release(). A failed load is reported but still
    // returns the object.
    CCImage* image = new CCImage();
    EXPECT_TRUE(image->initWithImageFile(path.c_str()));
    return image;
}

// Each case saves into a scratch folder installed as the client's Documents: the image
// writer writes nowhere else.
class ImageSave : public ::testing::Test
{
protected:
    TempFolder folder;
    // Declared after folder, so it is constructed from an existing path and destroyed before the
    // folder.
    lantern_test::ScopedClientFolders clientFolders{folder.path()};
};

TEST_F(ImageSave, PngWithAlphaRoundTrips)
{
    CCImage image;
    loadTranslucentImage(image);
    const std::string path = folder.path() + "/out.png";
    ASSERT_TRUE(image.saveToFile(path.c_str(), false));
    const Bytes file = readFile(path);
    ASSERT_TRUE(isPng(file));
    // Colour type 6 is RGBA, so alpha was kept.
    EXPECT_EQ(6, file[kPngColourTypeOffset]);

    CCImage* again = reload(path);
    EXPECT_EQ(2, again->getWidth());
    EXPECT_EQ(2, again->getHeight());
    EXPECT_TRUE(again->isPremultipliedAlpha());
    for (int i = 0; i < 16; ++i)
    {
        // Premultiplied bytes may differ by one after a store and reload round trip.
        EXPECT_NEAR(image.getData()[i], again->getData()[i], 1) << "byte " << i;
    }
    again->release();
}

TEST_F(ImageSave, PngConvertedToRgbDropsAlpha)
{
    CCImage image;
    loadTranslucentImage(image);
    const std::string path = folder.path() + "/out.png";
    ASSERT_TRUE(image.saveToFile(path.c_str(), true));
    const Bytes file = readFile(path);
    ASSERT_TRUE(isPng(file));
    // Colour type 2 is RGB without alpha.
    EXPECT_EQ(2, file[kPngColourTypeOffset]);

    CCImage* again = reload(path);
    EXPECT_FALSE(again->isPremultipliedAlpha());
    // Pixel 1 of a 2-wide image, at column 1 of row 0, is the half-covered blue. Premultiplied,
    // its blue is 255 * 128 / 255 = 128.
    const Rgba blue = pixelAt(again->getData(), 2, 1, 0);
    // The stored (premultiplied) colour is kept, made opaque.
    EXPECT_EQ(0, blue.r);
    EXPECT_EQ(128, blue.b);
    EXPECT_EQ(255, blue.a);
    again->release();
}

TEST_F(ImageSave, JpegRoundTripsWithoutAlpha)
{
    Bytes rgb;
    for (int i = 0; i < 16 * 16; ++i)
    {
        rgb.insert(rgb.end(), {200, 120, 40});
    }
    Bytes jpeg = jpegBytes(rgb, 16, 16, 3, 100);
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(jpeg.data(), static_cast<int>(jpeg.size()), CCImage::kFmtJpg));
    const std::string path = folder.path() + "/out.jpg";
    ASSERT_TRUE(image.saveToFile(path.c_str()));
    ASSERT_TRUE(isJpeg(readFile(path)));

    CCImage* again = reload(path);
    EXPECT_EQ(16, again->getWidth());
    EXPECT_EQ(16, again->getHeight());
    EXPECT_FALSE(again->isPremultipliedAlpha());
    const Rgba p = pixelAt(again->getData(), 16, 7, 9);
    EXPECT_NEAR(200, p.r, 3);
    EXPECT_NEAR(120, p.g, 3);
    EXPECT_NEAR(40, p.b, 3);
    EXPECT_EQ(255, p.a);
    again->release();
}

TEST_F(ImageSave, RgbaImageSavedAsJpegDropsTheAlphaBytes)
{
    CCImage image;
    loadTranslucentImage(image);
    const std::string path = folder.path() + "/out.jpeg";
    ASSERT_TRUE(image.saveToFile(path.c_str(), false));
    ASSERT_TRUE(isJpeg(readFile(path)));
}

struct FormatCase
{
    const char* relativePath;
    bool png;
};

TEST_F(ImageSave, TheFileNameExtensionChoosesTheFormat)
{
    // Only the final extension of the last path component counts, ignoring case. A .png folder
    // name, a trailing .bak or no extension at all gives JPEG.
    const FormatCase cases[] = {
        {"a.png", true},
        {"SHOT.PNG", true},
        {"folder.png/shot.jpg", false},
        {"shot.png.bak", false},
        {"shot", false},
    };
    CCImage image;
    loadTranslucentImage(image);
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.relativePath);
        const std::string path = folder.path() + "/" + c.relativePath;
        // Creates the parent folder so the folder.png case has somewhere to write.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(image.saveToFile(path.c_str(), false));
        const Bytes file = readFile(path);
        EXPECT_EQ(c.png, isPng(file));
        EXPECT_EQ(!c.png, isJpeg(file));
    }
}

TEST_F(ImageSave, OverwritesAndLeavesNoTemporaryFile)
{
    CCImage image;
    loadTranslucentImage(image);
    // A 5-byte file is already present. After saving it must be a PNG, and the folder must hold
    // only that one entry.
    const std::string path = folder.write("out.png", Bytes(5, 'x'));
    ASSERT_TRUE(image.saveToFile(path.c_str(), false));
    EXPECT_TRUE(isPng(readFile(path)));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(1, entries);
}

TEST_F(ImageSave, TheSavedFileIsTheOwnersOnly)
{
    CCImage image;
    loadTranslucentImage(image);
    const std::string path = folder.path() + "/out.jpg";
    ASSERT_TRUE(image.saveToFile(path.c_str()));
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    // Only the owner's read and write bits may be set in the permission bits.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
}

TEST_F(ImageSave, AMissingFolderGivesFalse)
{
    CCImage image;
    loadTranslucentImage(image);
    const std::string path = folder.path() + "/no/such/folder/out.png";
    EXPECT_FALSE(image.saveToFile(path.c_str(), false));
    // Both the PNG and the JPEG writers must fail when the parent folder is absent, and no file
    // may appear.
    EXPECT_FALSE(image.saveToFile((folder.path() + "/no/such/folder/out.jpg").c_str()));
    EXPECT_FALSE(fileExists(path));
}

TEST_F(ImageSave, AnEmptyImageOrNoPathGivesFalse)
{
    CCImage empty;
    const std::string path = folder.path() + "/out.png";
    // An image that was never loaded has no data to write, so no file is created.
    EXPECT_FALSE(empty.saveToFile(path.c_str()));
    EXPECT_FALSE(fileExists(path));
    CCImage image;
    loadTranslucentImage(image);
    EXPECT_FALSE(image.saveToFile(nullptr));
}

}  // namespace
