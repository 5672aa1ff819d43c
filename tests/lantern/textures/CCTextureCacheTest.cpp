/*
 * Exercises the shared texture cache: synchronous loads that fold many spellings of a file name
 * into one key, asynchronous loads that decode on a loader thread and are handed out on the test's
 * thread one texture per scheduler frame, and removal by key, by object and by use. The fixture
 * looks up the shared cache on every call, ticks the director's scheduler by one sixtieth of a
 * second, and waits a bounded time for the loader. deliverOne chains these in the order delivery
 * needs: decodes finished, then one frame to start the delivery timer and one to deliver. Retain
 * counts on targets and on the cache show who holds what while requests are pending.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <thread>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "platform/CCImage.h"
#include "support/LifetimeProbe.h"
#include "support/TextureTestFixture.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace lantern;

namespace {

// Receives asynchronous textures and notes the thread each arrived on.
class TextureReceiver : public CCObject
{
public:
    // Callback given to addImageAsync; the static_cast relies on the cache passing the loaded
    // texture as the argument. Recording the thread lets tests check that delivery ran on the
    // test's own thread.
    void loaded(CCObject* texture)
    {
        textures.push_back(static_cast<CCTexture2D*>(texture));
        threads.push_back(std::this_thread::get_id());
    }

    // Parallel to threads: entry i of each belongs to the i-th callback, in arrival order.
    std::vector<CCTexture2D*> textures;
    std::vector<std::thread::id> threads;
};

// Counts this process's threads as the entries of /proc/self/task on Linux, skipping the "." and
// ".." entries; comparing counts before and after a call shows whether a loader thread was
// started.
int threadCount()
{
    int count = 0;
    DIR* dir = opendir("/proc/self/task");
    while (dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] != '.')
        {
            ++count;
        }
    }
    closedir(dir);
    return count;
}

// The delta each frame() passes to the scheduler, one frame at 60 frames per second.
const float kFrame = 1.0f / 60;
const float kDecodeTimeout = 10.0f;

class TextureCache : public lantern_test::TextureTest
{
protected:
    // Looked up on every call, so after purgeSharedTextureCache the tests reach the replacement
    // cache.
    static CCTextureCache* cache() { return CCTextureCache::sharedTextureCache(); }
    static void frame() { CCDirector::sharedDirector()->getScheduler()->update(kFrame); }
    // ASSERT_TRUE inside a helper returns only from the helper, so the calling test keeps running
    // after a timeout.
    static void waitForDecodes() { ASSERT_TRUE(cache()->waitForAsyncDecodes(kDecodeTimeout)); }
    // Waits for the loader, then runs the frame that starts the delivery timer and the
    // frame that delivers.
    static void deliverOne()
    {
        waitForDecodes();
        frame();
        frame();
    }

    std::string writeImage(const std::string& name)
    {
        // 16 bytes make 2 x 2 pixels of four channels each, every byte 200. The returned path
        // serves tests as a second spelling of the same file.
        return writePngFile(name, 2, 2, std::vector<uint8_t>(16, 200));
    }
};

}

TEST_F(TextureCache, AddImageLoadsOnceAndSharesTheTexture)
{
    const std::string path = writeImage("shared.png");
    CCTexture2D* texture = cache()->addImage("shared.png");
    ASSERT_NE(texture, nullptr);
    // The cache's own reference is the only one: addImage hands the texture back without retaining
    // it for the caller.
    EXPECT_EQ(texture->retainCount(), 1u);
    EXPECT_EQ(texture->getPixelsWide(), 2u);
    EXPECT_EQ(cache()->addImage("shared.png"), texture);
    // Another name for the same full path.
    EXPECT_EQ(cache()->addImage(path.c_str()), texture);
    EXPECT_EQ(cache()->textureForKey("shared.png"), texture);
    EXPECT_EQ(cache()->textureForKey(path.c_str()), texture);
}

TEST_F(TextureCache, EverySpellingOfAFileNameLoadsOneTexture)
{
    const std::string path = writeImage("res/t.png");
    CCTexture2D* texture = cache()->addImage("res/t.png");
    ASSERT_NE(texture, nullptr);
    // Each spelling reduces to res/t.png once "." segments, repeated slashes and "maps/.." are
    // folded. The last one cuts the trailing "t.png" (5 characters) from the written path and
    // appends "/./t.png", giving an absolute path with a doubled slash and a dot segment.
    const std::string spellings[] = {
        "./res/t.png", "././res/t.png", "res//t.png", "res/./t.png", "res/maps/../t.png", ".//res///t.png",
        path.substr(0, path.size() - 5) + "/./t.png",
    };
    for (const std::string& name : spellings)
    {
        EXPECT_EQ(cache()->addImage(name.c_str()), texture) << name;
        EXPECT_EQ(cache()->textureForKey(name.c_str()), texture) << name;
    }
    // Removal folds its key the same way, so this spelling removes the entry loaded as res/t.png.
    cache()->removeTextureForKey("./res//t.png");
    EXPECT_EQ(cache()->textureForKey("res/t.png"), nullptr);
}

TEST_F(TextureCache, AddImageChoosesTheDecoderFromTheLowerCasedPath)
{
    // Every file holds PNG bytes whatever its extension; the synchronous path decodes all three,
    // while the asynchronous loader below drops ".Png" and ".tif".
    writeImage("upper.PNG");
    writeImage("mixed.Png");
    writeImage("picture.tif");
    EXPECT_NE(cache()->addImage("upper.PNG"), nullptr);
    EXPECT_NE(cache()->addImage("mixed.Png"), nullptr);
    EXPECT_NE(cache()->addImage("picture.tif"), nullptr);
}

TEST_F(TextureCache, AddImageGivesNullForFilesItCanNotUse)
{
    writeBundleFile("garbage.png", "not an image at all");
    // Undecodable bytes, a missing file, a null path and a missing .pkm each give null, and the
    // failing name leaves no entry behind.
    EXPECT_EQ(cache()->addImage("garbage.png"), nullptr);
    EXPECT_EQ(cache()->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache()->addImage(nullptr), nullptr);
    EXPECT_EQ(cache()->addImage("missing.pkm"), nullptr);
    EXPECT_EQ(cache()->textureForKey("garbage.png"), nullptr);
}

TEST_F(TextureCache, ThreeAsyncRequestsArriveOnePerFrameOnTheMainThread)
{
    for (const char* name : {"a.png", "b.png", "c.png"})
    {
        writeImage(name);
    }
    // A new receiver starts with a retain count of 1; each pending request adds one, hence 4 after
    // three requests.
    TextureReceiver* receiver = new TextureReceiver();
    for (const char* name : {"a.png", "b.png", "c.png"})
    {
        cache()->addImageAsync(name, receiver, callfuncO_selector(TextureReceiver::loaded));
    }
    // Counts requests not yet delivered or dropped.
    EXPECT_EQ(cache()->GetAsyncCount(), 3);
    EXPECT_EQ(receiver->retainCount(), 4u);
    // Scheduled for delivery, so the scheduler holds the cache.
    EXPECT_EQ(cache()->retainCount(), 2u);
    waitForDecodes();
    // The frame the requests were made in only starts the delivery timer.
    frame();
    EXPECT_EQ(cache()->GetAsyncCount(), 3);

    // Each later frame delivers exactly one texture: the count falls 2, 1, 0 while the receiver
    // gains one texture per frame.
    for (int expected : {2, 1, 0})
    {
        frame();
        EXPECT_EQ(cache()->GetAsyncCount(), expected);
        EXPECT_EQ(receiver->textures.size(), static_cast<size_t>(3 - expected));
    }
    ASSERT_EQ(receiver->textures.size(), 3u);
    const char* names[] = {"a.png", "b.png", "c.png"};
    for (size_t i = 0; i < 3; ++i)
    {
        // Delivery follows request order, and each texture is the one now cached under its name.
        EXPECT_EQ(receiver->textures[i], cache()->textureForKey(names[i])) << names[i];
        EXPECT_EQ(receiver->threads[i], std::this_thread::get_id());
    }
    // Every delivery released the retain its request held, leaving only the test's.
    EXPECT_EQ(receiver->retainCount(), 1u);
    // The delivery step unscheduled itself after the third texture.
    EXPECT_EQ(cache()->retainCount(), 1u);
    frame();
    EXPECT_EQ(receiver->textures.size(), 3u);
    receiver->release();
}

TEST_F(TextureCache, AsyncRequestForACachedFileIsAnsweredAtOnceWithoutTheLoader)
{
    writeImage("cached.png");
    CCTexture2D* texture = cache()->addImage("cached.png");
    ASSERT_NE(texture, nullptr);
    TextureReceiver* receiver = new TextureReceiver();
    const int threadsBefore = threadCount();

    cache()->addImageAsync("cached.png", receiver, callfuncO_selector(TextureReceiver::loaded));

    // The callback ran inside addImageAsync itself, before it returned.
    ASSERT_EQ(receiver->textures.size(), 1u);
    EXPECT_EQ(receiver->textures[0], texture);
    EXPECT_EQ(cache()->GetAsyncCount(), 0);
    EXPECT_EQ(threadCount(), threadsBefore);
    EXPECT_EQ(receiver->retainCount(), 1u);
    // Nothing was scheduled, so the scheduler holds no reference to the cache.
    EXPECT_EQ(cache()->retainCount(), 1u);
    receiver->release();
}

TEST_F(TextureCache, DroppedAsyncRequestsAreCountedOffWithoutACallback)
{
    writeImage("mixed.Png");
    writeImage("picture.tif");
    writeBundleFile("garbage.png", "not an image at all");
    writeImage("good.png");
    TextureReceiver* receiver = new TextureReceiver();
    // The loader reads ".PNG" but not ".Png" or ".tif".
    for (const char* name : {"mixed.Png", "picture.tif", "garbage.png", "missing.png", "good.png"})
    {
        // Four of the five are dropped by the loader (two extensions, undecodable bytes, a missing
        // file); only good.png decodes.
        cache()->addImageAsync(name, receiver, callfuncO_selector(TextureReceiver::loaded));
    }
    EXPECT_EQ(cache()->GetAsyncCount(), 5);
    // Drops are counted off as they come; the good image still costs its own frame.
    deliverOne();
    // The drops took no delivery frame of their own: all five are settled after the two frames of
    // deliverOne.
    EXPECT_EQ(cache()->GetAsyncCount(), 0);
    ASSERT_EQ(receiver->textures.size(), 1u);
    EXPECT_EQ(receiver->textures[0], cache()->textureForKey("good.png"));
    EXPECT_EQ(cache()->textureForKey("mixed.Png"), nullptr);
    // Dropped requests release their target without calling it, so only the test's reference
    // remains.
    EXPECT_EQ(receiver->retainCount(), 1u);
    EXPECT_EQ(cache()->retainCount(), 1u);
    receiver->release();
}

TEST_F(TextureCache, UpperCaseExtensionIsReadByTheLoader)
{
    writeImage("upper.PNG");
    TextureReceiver* receiver = new TextureReceiver();
    cache()->addImageAsync("upper.PNG", receiver, callfuncO_selector(TextureReceiver::loaded));
    deliverOne();
    EXPECT_EQ(receiver->textures.size(), 1u);
    EXPECT_EQ(cache()->GetAsyncCount(), 0);
    receiver->release();
}

TEST_F(TextureCache, TwoRequestsForOneFileEachGetTheirOwnTexture)
{
    writeImage("twice.png");
    TextureReceiver* first = new TextureReceiver();
    TextureReceiver* second = new TextureReceiver();
    cache()->addImageAsync("twice.png", first, callfuncO_selector(TextureReceiver::loaded));
    cache()->addImageAsync("twice.png", second, callfuncO_selector(TextureReceiver::loaded));
    // deliverOne hands out the first request's texture; the extra frame hands out the second.
    deliverOne();
    frame();
    ASSERT_EQ(first->textures.size(), 1u);
    ASSERT_EQ(second->textures.size(), 1u);
    // Each request decoded the uncached file on its own, so the textures differ, and the later one
    // is what the cache now holds under the name.
    EXPECT_NE(first->textures[0], second->textures[0]);
    EXPECT_EQ(cache()->textureForKey("twice.png"), second->textures[0]);
    first->release();
    second->release();
}

TEST_F(TextureCache, RequestsWithoutTargetStillLoad)
{
    writeImage("preload.png");
    // A null target and selector still count as a pending request and still put the texture in the
    // cache.
    cache()->addImageAsync("preload.png", nullptr, nullptr);
    EXPECT_EQ(cache()->GetAsyncCount(), 1);
    deliverOne();
    EXPECT_EQ(cache()->GetAsyncCount(), 0);
    EXPECT_NE(cache()->textureForKey("preload.png"), nullptr);
}

TEST_F(TextureCache, PurgeWithPendingRequestsReleasesTheirTargets)
{
    writeImage("pending.png");
    std::vector<std::string> destroyed;
    // The probe's name lands in destroyed once it is destroyed. Each pending request retains it,
    // so after the test's release the two requests alone keep it alive.
    lantern_test::LifetimeProbe* probe = new lantern_test::LifetimeProbe("target", &destroyed);
    cache()->addImageAsync("pending.png", probe, nullptr);
    cache()->addImageAsync("pending.png", probe, nullptr);
    probe->release();
    EXPECT_TRUE(destroyed.empty());

    // Purging releases every pending request's target; a single entry in destroyed shows the probe
    // went away once, after both releases.
    CCTextureCache::purgeSharedTextureCache();
    EXPECT_EQ(destroyed, std::vector<std::string>{"target"});
    // A new cache starts a new loader.
    cache()->addImageAsync("pending.png", nullptr, nullptr);
    deliverOne();
    EXPECT_NE(cache()->textureForKey("pending.png"), nullptr);
}

TEST_F(TextureCache, RemoveUnusedTexturesKeepsTexturesHeldElsewhere)
{
    writeImage("held.png");
    writeImage("unused.png");
    CCTexture2D* held = cache()->addImage("held.png");
    ASSERT_NE(cache()->addImage("unused.png"), nullptr);
    // The extra retain brings held to a count of 2, while unused is held by the cache alone.
    held->retain();

    // Only textures whose sole owner is the cache are removed.
    cache()->removeUnusedTextures();

    EXPECT_EQ(cache()->textureForKey("held.png"), held);
    EXPECT_EQ(cache()->textureForKey("unused.png"), nullptr);
    held->release();
}

TEST_F(TextureCache, RemovingTexturesByObjectAndByKey)
{
    writeImage("one.png");
    writeImage("two.png");
    CCTexture2D* one = cache()->addImage("one.png");
    ASSERT_NE(cache()->addImage("two.png"), nullptr);
    CCImage* image = new CCImage();
    ASSERT_TRUE(image->initWithImageFile("one.png"));

    // A null key and a null texture are ignored and remove nothing.
    cache()->removeTextureForKey(nullptr);
    cache()->removeTexture(nullptr);
    EXPECT_NE(cache()->textureForKey("one.png"), nullptr);

    cache()->removeTextureForKey("two.png");
    EXPECT_EQ(cache()->textureForKey("two.png"), nullptr);

    one->retain();
    cache()->removeTexture(one);
    EXPECT_EQ(cache()->textureForKey("one.png"), nullptr);
    // The cache dropped its reference: only the retain taken above is left.
    EXPECT_EQ(one->retainCount(), 1u);
    one->release();

    CCTexture2D* keyed = cache()->addUIImage(image, "ui-key");
    ASSERT_NE(keyed, nullptr);
    // With a key, a second call finds the cached texture instead of making another.
    EXPECT_EQ(cache()->addUIImage(image, "ui-key"), keyed);
    cache()->removeAllTextures();
    EXPECT_EQ(cache()->textureForKey("ui-key"), nullptr);
    image->release();
}

TEST_F(TextureCache, AddUIImageThatMakesNoTextureGivesNullAndKeepsNothing)
{
    writeImage("ui.png");
    CCImage* image = new CCImage();
    ASSERT_TRUE(image->initWithImageFile("ui.png"));
    // A configuration whose GPU limits were never read allows no texture size at all.
    CCConfiguration::purgeConfiguration();
    ASSERT_EQ(CCConfiguration::sharedConfiguration()->getMaxTextureSize(), 0);
    // With no allowed size the upload fails, with or without a key, and no entry is made.
    EXPECT_EQ(cache()->addUIImage(image, "ui-key"), nullptr);
    EXPECT_EQ(cache()->addUIImage(image, nullptr), nullptr);
    EXPECT_EQ(cache()->textureForKey("ui-key"), nullptr);

    // Once the GPU limits are read, the same image uploads.
    CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    CCTexture2D* texture = cache()->addUIImage(image, "ui-key");
    ASSERT_NE(texture, nullptr);
    EXPECT_GT(texture->getPixelsWide(), 0u);
    image->release();
}

TEST_F(TextureCache, AddUIImageWithoutKeyMakesANewTextureForTheCaller)
{
    writeImage("ui.png");
    CCImage* image = new CCImage();
    ASSERT_TRUE(image->initWithImageFile("ui.png"));
    // Without a key nothing is cached: each call makes a new texture owned by the caller alone, at
    // a retain count of 1.
    CCTexture2D* first = cache()->addUIImage(image, nullptr);
    CCTexture2D* second = cache()->addUIImage(image, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(second->retainCount(), 1u);
    // A null image gives null.
    EXPECT_EQ(cache()->addUIImage(nullptr, nullptr), nullptr);
    first->release();
    second->release();
    image->release();
}
