// Layouts whose TTF labels take many fallback fonts: a render pays for the faces it opens as
// well as for its text, so a font size set again and again, each render opening a face of
// every font its text takes, fails the read with one line once past the budget, and honest
// layouts of several labels in a few fonts read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCPoolManager.h"
#include "platform/CCImageTextRenderer.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "support/FallbackFontsEnvironment.h"
#include "support/LayoutFixtures.h"
#include "support/Utf8Text.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace lantern_test {
namespace {

const int kFallbackFonts = 40;
::testing::Environment* const kFonts = ::testing::AddGlobalTestEnvironment(new FallbackFontsEnvironment(kFallbackFonts));

// A text of one character from each fallback font, between words of the label's own font.
std::string fallbackText()
{
    return "Score " + FallbackFontsEnvironment::fonts().text() + " lives 3";
}

// Font sizes alternating between two: each render opens a face of every font of the text
// again, the faces of the other size having made room for these.
std::vector<float> alternatingSizes(int count)
{
    std::vector<float> sizes;
    for (int i = 0; i < count; ++i)
    {
        sizes.push_back(i % 2 ? 13.0f : 12.0f);
    }
    return sizes;
}

class LayoutFallbackFonts : public LayoutTextureTest
{
};

TEST_F(LayoutFallbackFonts, RendersPayForTheFacesTheyOpen)
{
    // Faces the budget holds, and those of one render of the text: the label's font and each
    // fallback font's.
    const unsigned long long facesHeld = CCBReader::kMaxNodeCostBytes / CCBReader::kRenderBytesPerFaceOpened;
    const unsigned long long facesARender = kFallbackFonts + 1;
    enum Outcome
    {
        Reads,
        Refused,
        ReadsWithinTheBudget
    };
    const struct
    {
        const char* name;
        std::vector<uint8_t> document;
        Outcome outcome;
    } cases[] = {
        // Its text alone stays within the budget, some 26 MiB.
        {"a font size set again and again", labelFontSizesDocument(fallbackText(), alternatingSizes(200)), Refused},
        {"a font size set 20 times", labelFontSizesDocument(fallbackText(), alternatingSizes(20)), ReadsWithinTheBudget},
        {"a font size set a few times", labelFontSizesDocument(fallbackText(), alternatingSizes(3)), Reads},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeLayout("label.ccbi", c.document);
        std::vector<std::string> lines;
        const unsigned long long before = CCImageTextRenderer::facesOpened();
        CCNode* node = readFile("label", &lines);
        const unsigned long long opened = CCImageTextRenderer::facesOpened() - before;
        // The render past the budget is the last.
        EXPECT_LE(opened, facesHeld + facesARender);
        if (c.outcome != ReadsWithinTheBudget)
        {
            EXPECT_EQ(c.outcome == Reads, node != nullptr);
        }
        if (!node)
        {
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(lines[0].find(m_bundle + "/label.ccbi costs more than"), std::string::npos) << lines[0];
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// A screen's worth of labels in three fonts at ten sizes, each text with ideographs from the
// fallback font: more faces than the cache keeps, each opened once.
TEST_F(LayoutFallbackFonts, LayoutsOfLabelsInAFewFontsRead)
{
    const char* const families[] = {"Helvetica", "Courier", "Times New Roman"};
    const float sizes[] = {12, 14, 16, 18, 20, 24, 28, 32, 36, 48};
    std::vector<TTFLabelSpec> labels;
    for (const char* family : families)
    {
        for (float size : sizes)
        {
            labels.push_back({family, size, "Score " + utf8Characters(0x5F97, 2) + " 17"});
        }
    }
    labels.push_back({"Helvetica", 20, fallbackText()});
    writeLayout("screen.ccbi", ttfLabelsDocument(labels));
    std::vector<std::string> lines;
    CCNode* root = readFile("screen", &lines);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), labels.size());
    EXPECT_FALSE(anyLineHas(lines, "costs more than"));
}

// A screen of fifty labels in every font of the set at eight sizes, Latin with ideographs and
// Arabic (ordered and joined): more faces than the cache keeps, so faces close and open again
// between the labels. It reads, within its budget, and reading it again reads no font file.
TEST_F(LayoutFallbackFonts, AScreenOfLabelsInFiveFontsAtEightSizesReadsItsFilesOnce)
{
    const char* const families[] = {"Helvetica", "Courier", "Times New Roman", "WenQuanYi Micro Hei",
                                    "Lohit Devanagari"};
    const float sizes[] = {12, 14, 16, 20, 24, 28, 36, 48};
    const std::string texts[] = {
        "Score " + utf8Characters(0x5F97, 2) + " 17",
        "\u0627\u0644\u0645\u0633\u062a\u0648\u0649 12",
        "HP 100/200 \u05e9\u05dc\u05d1 3",
    };
    std::vector<TTFLabelSpec> labels;
    for (size_t i = 0; i < 50; ++i)
    {
        labels.push_back({families[i % 5], sizes[(i / 5) % 8], texts[i % 3]});
    }
    writeLayout("screen.ccbi", ttfLabelsDocument(labels));
    for (int read = 0; read < 2; ++read)
    {
        SCOPED_TRACE(read);
        std::vector<std::string> lines;
        const unsigned long long fileReads = CCTextRendererLinux::fontFileReads();
        CCNode* root = readFile("screen", &lines);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getChildrenCount(), labels.size());
        EXPECT_FALSE(anyLineHas(lines, "costs more than"));
        if (read > 0)
        {
            EXPECT_EQ(CCTextRendererLinux::fontFileReads(), fileReads);
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
}

}  // namespace
}  // namespace lantern_test
