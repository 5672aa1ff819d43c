// Reads the input as a layout document (.ccbi) the way scripts load one: through CCBProxy,
// which registers the game's own loaders and reads as the owner that members and
// callbacks bind to, from a bundle that holds sub-documents the input may name ("card", a
// small one, "rich", one of most kinds of record, "tree", one of 6,500 nodes, and "labels",
// ten bitmap-font labels) and the bitmap font "glyphs.fnt" with its page. Then it visits the
// tree so every node made is touched, puts it on stage for the two frames that apply every
// keyframe at time 0 of the timelines it started (sounds play to OpenAL's null device), and
// lets the proxy go.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CCBProxy.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "FuzzSupport.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "platform/linux/CCPlatformPaths.h"
#include "support/CCBWriter.h"
#include "support/LayoutFixtures.h"

USING_NS_CC;

namespace {

int countNodes(CCNode* node)
{
    int count = 1;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        count += countNodes(static_cast<CCNode*>(child));
    }
    return count;
}

void writeDocument(const std::string& name, const std::vector<uint8_t>& bytes)
{
    lantern_fuzz::writeFile(name, bytes.data(), bytes.size());
}

void writeSubDocuments()
{
    lantern_test::CCBNodeSpec card{"CCLayerColor"};
    card.children = {lantern_test::CCBNodeSpec{"CCLabelTTF"}, lantern_test::CCBNodeSpec{"CCMultiColorLabelTTF"}};
    lantern_test::CCBWriter cardWriter;
    cardWriter.writeSequences({}, -1).writeNode(card);
    writeDocument("card.ccbi", cardWriter.document());
    writeDocument("rich.ccbi", lantern_test::richLayoutDocument());
    writeDocument("tree.ccbi", lantern_test::treeDocument(6500));
    writeDocument("labels.ccbi", lantern_test::bitmapFontLabelsDocument(10, "glyphs.fnt", std::string(100, 'A')));
}

// Two glyphs, "A" and "B", on a 16 x 16 page.
bool writeBitmapFont()
{
    const std::string font = "common lineHeight=12 base=10 scaleW=16 scaleH=16 pages=1\n"
                             "page id=0 file=\"glyphs.png\"\n"
                             "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=1 xadvance=9 page=0\n"
                             "char id=66 x=8 y=0 width=8 height=10 xoffset=0 yoffset=1 xadvance=9 page=0\n"
                             "kerning first=65 second=66 amount=-1\n";
    lantern_fuzz::writeFile("glyphs.fnt", reinterpret_cast<const uint8_t*>(font.data()), font.size());
    return !lantern_fuzz::writeImageFile("glyphs.png", 16, 16).empty();
}

// Reads the document through the proxy, touches its tree and lets everything go again.
void readAndRelease(const char* file)
{
    CCBProxy* proxy = CCBProxy::create();
    proxy->retain();
    CCNode* root = proxy->readCCBFromFile(file);
    if (root && countNodes(root) <= 0)
    {
        abort();
    }
    if (root)
    {
        // The first frame shows each sequence's start, the second applies what lies at 0.
        root->onEnter();
        for (int frame = 0; frame < 2; ++frame)
        {
            CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
        }
        root->onExit();
        // Particle systems schedule their own updates: the scheduler holds them until a cleanup.
        root->cleanup();
    }
    proxy->releaseMembers();
    proxy->release();
    // A document's autoplay timeline leaves actions that hold its nodes.
    CCDirector::sharedDirector()->getActionManager()->removeAllActions();
    lantern_fuzz::drainAutoreleasePool();
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Sound keyframes play through the audio engine: to no device.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Sprites, labels and particle systems that a mutated class name makes need GL.
    if (!lantern_fuzz::startHeadlessGL())
    {
        abort();
    }
    // Images are saved only inside the documents root: the page goes in before that root
    // moves below the input folder.
    if (!writeBitmapFont())
    {
        abort();
    }
    CCPlatformPaths::setBundleRoot(lantern_fuzz::inputFolder());
    CCPlatformPaths::setDocumentsRoot(lantern_fuzz::inputFolder() + "/Documents");
    writeSubDocuments();
    // What the first document to use them would pay once (the font, its page, the shaders)
    // is paid here, not by an input.
    readAndRelease("labels.ccbi");
    readAndRelease("rich.ccbi");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lantern_fuzz::writeInput(data, size, ".ccbi");
    readAndRelease("input.ccbi");
    return 0;
}
