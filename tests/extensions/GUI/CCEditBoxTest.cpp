// Edit boxes driven as a user drives them: SDL mouse, text and key events through the real
// SDL input translation and the platform view, into the box's text field; what the delegate,
// the script engine and the view's keyboard shift see.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "ControlTestFixture.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCEditBox/linux/CCEditBoxImplLinux.h"
#include "GUI/CCEditBox/linux/CustomUITextField.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCImage.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/GLSurface.h"
#include "platform/linux/SDLInput.h"
#include "support/GLPixels.h"
#include "support/HeadlessGL.h"
#include "support/LogLines.h"
#include "support/ScopedScriptEngine.h"

using namespace lantern;
using namespace lantern::extension;
using lantern_test::HeadlessGL;
using lantern_test::kHeadlessHeight;

namespace {

const char* const kBullet = "\xE2\x97\x8F";
// U+1F600, four UTF-8 bytes, a surrogate pair in UTF-16.
const char* const kGrin = "\xF0\x9F\x98\x80";
// The simulated keyboard covers 45% of the 960-point view.
const float kKeyboardTop = 432.0f;

std::string repeated(const char* piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : " ") + item;
    return out;
}

class DelegateRecorder : public CCEditBoxDelegate
{
public:
    void editBoxEditingDidBegin(CCEditBox* box) override { events.push_back(name(box) + "began"); }
    void editBoxEditingDidEnd(CCEditBox* box) override { events.push_back(name(box) + "ended"); }
    void editBoxTextChanged(CCEditBox* box, const std::string& text) override
    {
        events.push_back(name(box) + "changed:" + text);
    }
    void editBoxReturn(CCEditBox* box) override { events.push_back(name(box) + "return"); }

    // Boxes after the first are told apart by a prefix.
    CCEditBox* second = nullptr;
    std::vector<std::string> events;

private:
    std::string name(CCEditBox* box) const { return box == second ? "2:" : ""; }
};

// A surface with a size only: a view over it takes the shared place without GL of its own.
class SizeOnlySurface : public GLSurface
{
public:
    bool makeCurrent() override { return true; }
    int getWidth() const override { return 64; }
    int getHeight() const override { return 64; }
    float getContentScaleFactor() const override { return 1.0f; }
    bool resize(int, int) override { return true; }
    void present() override {}
    GLuint getFramebuffer() const override { return 0; }
};

class EditBoxTest : public lantern_test::ControlTest
{
public:
    // Public so that tables of cases can drive them.
    void SetUp() override
    {
        ControlTest::SetUp();
        view = HeadlessGL::view();
        input.reset(new SDLInput(view));
        solidImage("box.png", 30, 30, 40, 40, 90);
    }

    void TearDown() override
    {
        if (EAGLSubview* field = view->getFirstResponderSubview())
            field->resignFirstResponder();
        if (view->isKeyboardShown())
            view->hideSimulatedKeyboard();
        view->doAnimationWhenKeyboardMoveWithDuration(0, -1);
        input.reset();
        ControlTest::TearDown();
    }

    // A 200 x 40 box centred at the scene point, in the running scene.
    CCEditBox* addBox(float x, float y)
    {
        CCEditBox* box = CCEditBox::create(CCSize(200, 40), CCScale9Sprite::create("box.png"));
        EXPECT_NE(box, nullptr);
        box->setPosition(CCPoint(x, y));
        box->setDelegate(&recorder);
        m_scene->addChild(box);
        frame();
        return box;
    }

    static CustomUITextField* field(CCEditBox* box)
    {
        return static_cast<CCEditBoxImplLinux*>(box->getImpl())->getTextField();
    }
    static CCLabelTTF* label(CCEditBox* box) { return static_cast<CCEditBoxImplLinux*>(box->getImpl())->getLabel(); }
    static CCLabelTTF* placeholderLabel(CCEditBox* box)
    {
        return static_cast<CCEditBoxImplLinux*>(box->getImpl())->getLabelPlaceHolder();
    }

    // The open field's display holds its text label, then its caret.
    static CCLabelTTF* shownLabel(CCEditBox* box)
    {
        return static_cast<CCLabelTTF*>(field(box)->getDisplayNode()->getChildren()->objectAtIndex(0));
    }
    static CCNode* caretNode(CCEditBox* box)
    {
        return static_cast<CCNode*>(field(box)->getDisplayNode()->getChildren()->objectAtIndex(1));
    }

    // Opens the box at (320, 700) and types the pieces; gives the text typed.
    std::string openAndType(const std::vector<const char*>& pieces)
    {
        click(320, 700);
        std::string text;
        for (const char* piece : pieces) {
            type(piece);
            text += piece;
        }
        return text;
    }

    // A left click at the scene point (origin bottom left).
    void click(float x, float y)
    {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event = {};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<int>(x);
            event.button.y = static_cast<int>(kHeadlessHeight - y);
            input->handleEvent(event);
        }
    }

    void type(const char* text)
    {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        ASSERT_LT(strlen(text), sizeof(event.text.text));
        strcpy(event.text.text, text);
        input->handleEvent(event);
    }

    void key(SDL_Keycode sym)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        input->handleEvent(event);
    }

    float viewShift() const { return -view->getFrame().origin.y; }

    EAGLView* view = nullptr;
    std::unique_ptr<SDLInput> input;
    DelegateRecorder recorder;
};

TEST_F(EditBoxTest, ClickTypeAndReturnRunTheEditingCycle)
{
    lantern_test::ScopedScriptEngine script;
    CCEditBox* box = addBox(320, 700);
    box->registerScriptEditBoxHandler(7);
    const std::string self = lantern_test::pointerText(static_cast<CCObject*>(box));

    click(320, 700);
    EXPECT_TRUE(box->getImpl()->isEditing());
    EXPECT_EQ(view->getFirstResponderSubview(), field(box));
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_FALSE(field(box)->isHidden());
    EXPECT_FALSE(label(box)->isVisible());
    EXPECT_FALSE(placeholderLabel(box)->isVisible());

    type("ab");
    type("\xC3\xA9");
    key(SDLK_BACKSPACE);
    key(SDLK_RETURN);

    EXPECT_EQ(joined(recorder.events), "began changed:ab changed:ab\xC3\xA9 changed:ab ended return");
    std::vector<std::string> scriptEvents;
    for (const std::string& call : script.record().calls) {
        if (call.compare(0, 13, "executeEvent ") == 0)
            scriptEvents.push_back(call);
    }
    std::vector<std::string> expected;
    for (const char* name : {"began", "changed", "changed", "changed", "ended", "return"})
        expected.push_back(std::string("executeEvent 7 ") + name + " " + self + " (null)");
    EXPECT_EQ(scriptEvents, expected);
    EXPECT_STREQ(box->getText(), "ab");
    EXPECT_FALSE(box->getImpl()->isEditing());
    EXPECT_EQ(view->getFirstResponderSubview(), nullptr);
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_TRUE(field(box)->isHidden());
    EXPECT_TRUE(label(box)->isVisible());
    EXPECT_STREQ(label(box)->getString(), "ab");

    // With the field closed, keys go nowhere near it.
    type("zz");
    EXPECT_STREQ(box->getText(), "ab");
}

TEST_F(EditBoxTest, EveryWayOfEndingSendsEndedThenReturn)
{
    struct Case
    {
        const char* name;
        void (*end)(EditBoxTest* test, CCEditBox* box);
    };
    const Case cases[] = {
        {"return key", [](EditBoxTest* t, CCEditBox*) { t->key(SDLK_KP_ENTER); }},
        {"click elsewhere", [](EditBoxTest* t, CCEditBox*) { t->click(50, 900); }},
        {"closeKeyboard", [](EditBoxTest*, CCEditBox* box) { box->getImpl()->closeKeyboard(); }},
        {"removed from the scene", [](EditBoxTest*, CCEditBox* box) { box->removeFromParentAndCleanup(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        CCEditBox* box = addBox(320, 700);
        click(320, 700);
        type("x");
        c.end(this, box);
        EXPECT_EQ(joined(recorder.events), "began changed:x ended return");
        EXPECT_FALSE(view->isKeyboardShown());
        EXPECT_EQ(view->getFirstResponderSubview(), nullptr);
        box->removeFromParentAndCleanup(true);
        frame();
    }
}

TEST_F(EditBoxTest, LimitsCountUtf16UnitsAndInvalidUtf8IsRefused)
{
    struct Case
    {
        int maxLength;
        const char* initial;
        std::vector<const char*> typed;  // "\b" is Backspace
        const char* text;
        int changes;
    };
    const std::string grin2 = std::string("ab") + kGrin;
    const Case cases[] = {
        {-1, "", {"abc", "def"}, "abcdef", 2},
        {0, "", {"a"}, "", 0},
        {0, "xy", {"\b", "z"}, "x", 1},  // deleting stays allowed past a limit
        {3, "", {"ab", kGrin}, "ab", 1},  // the pair counts 2: 4 units > 3
        {4, "", {"ab", kGrin}, grin2.c_str(), 2},
        {4, "", {kGrin, "\b"}, "", 2},  // Backspace takes the whole pair
        {3, "", {"abcd"}, "", 0},  // an insertion past the limit is refused whole
        {-1, "", {"\xFF", "\xC3", "\xED\xA0\x80", "ok"}, "ok", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxLength) + " '" + c.initial + "'");
        CCEditBox* box = addBox(320, 700);
        if (c.maxLength >= 0)
            box->setMaxLength(c.maxLength);
        box->setText(c.initial);
        recorder.events.clear();
        click(320, 700);
        for (const char* piece : c.typed) {
            if (strcmp(piece, "\b") == 0)
                key(SDLK_BACKSPACE);
            else
                type(piece);
        }
        EXPECT_EQ(box->getText(), std::string(c.text));
        int changes = 0;
        for (const std::string& event : recorder.events)
            changes += event.compare(0, 8, "changed:") == 0;
        EXPECT_EQ(changes, c.changes);
        key(SDLK_RETURN);
        box->removeFromParentAndCleanup(true);
    }
}

TEST_F(EditBoxTest, DefaultLimitIsNoneAndTheBoxKeepsItsOwnValue)
{
    CCEditBox* box = addBox(320, 700);
    EXPECT_EQ(box->getMaxLength(), 0);
    EXPECT_EQ(box->getImpl()->getMaxLength(), -1);
    box->setMaxLength(5);
    EXPECT_EQ(box->getImpl()->getMaxLength(), 5);
}

TEST_F(EditBoxTest, PasswordBoxShowsBulletsPerByteClosedAndPerCharacterOpen)
{
    lantern_test::LogLines log;
    CCEditBox* box = addBox(320, 700);
    box->setInputFlag(kEditBoxInputFlagPassword);
    box->setText("a\xC3\xA9");
    EXPECT_STREQ(label(box)->getString(), repeated(kBullet, 3).c_str());

    click(320, 700);
    EXPECT_STREQ(field(box)->getShownText(), repeated(kBullet, 2).c_str());
    type("s3cret");
    type("\xFF");
    EXPECT_STREQ(field(box)->getShownText(), repeated(kBullet, 8).c_str());
    key(SDLK_RETURN);
    EXPECT_STREQ(label(box)->getString(), repeated(kBullet, 9).c_str());
    EXPECT_STREQ(box->getText(), "a\xC3\xA9s3cret");
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(EditBoxTest, PlaceholderShowsForEmptyTextAndTheCaretFollowsTheText)
{
    CCEditBox* box = addBox(320, 700);
    box->setPlaceHolder("name");
    EXPECT_TRUE(placeholderLabel(box)->isVisible());
    EXPECT_STREQ(placeholderLabel(box)->getString(), "name");
    EXPECT_FALSE(label(box)->isVisible());

    box->setText("Ann");
    EXPECT_TRUE(label(box)->isVisible());
    EXPECT_FALSE(placeholderLabel(box)->isVisible());
    box->setText("");
    EXPECT_FALSE(label(box)->isVisible());
    EXPECT_TRUE(placeholderLabel(box)->isVisible());

    click(320, 700);
    EXPECT_STREQ(field(box)->getShownText(), "name");
    const float emptyCaret = field(box)->getCaretX();
    type("W");
    EXPECT_STREQ(field(box)->getShownText(), "W");
    EXPECT_GT(field(box)->getCaretX(), emptyCaret);
    key(SDLK_BACKSPACE);
    EXPECT_STREQ(field(box)->getShownText(), "name");
    EXPECT_FLOAT_EQ(field(box)->getCaretX(), emptyCaret);
    key(SDLK_RETURN);
    EXPECT_TRUE(placeholderLabel(box)->isVisible());
    EXPECT_FALSE(label(box)->isVisible());
}

// Where the last character of a text lies in the text's bitmap, in points: the text drawn
// without it is the rest of the bitmap, on one side or the other (within a pixel: shaped
// glyphs sit at fractional places).
struct Columns
{
    float begin;
    float end;
};

std::vector<unsigned char> textBitmap(const std::string& text, const ccFontDefinition& font, unsigned int& width)
{
    CCImage image;
    const char* fontName = font.m_fontName.c_str();
    if (!image.initWithString(text.c_str(), 0, 0, CCImage::kAlignTopLeft, fontName, font.m_fontSize)) {
        width = 0;
        return {};
    }
    width = image.getWidth();
    return std::vector<unsigned char>(image.getData(), image.getData() + image.getDataLen() * 4);
}

// How far the rest's pixels are from the whole's with the rest at the offset.
unsigned long long distanceAt(const std::vector<unsigned char>& whole, unsigned int wholeWidth,
                              const std::vector<unsigned char>& rest, unsigned int restWidth, unsigned int offset)
{
    unsigned long long distance = 0;
    const size_t rows = rest.size() / 4 / restWidth;
    for (size_t y = 0; y < rows; ++y) {
        for (size_t x = 0; x < restWidth * 4; ++x)
            distance += std::abs(rest[y * restWidth * 4 + x] - whole[(y * wholeWidth + offset) * 4 + x]);
    }
    return distance;
}

// The columns of the label's bitmap of the text that the rest (the text less a part at its
// start or its end) leaves out.
bool partColumns(CCLabelTTF* label, const std::string& text, const std::string& restText, Columns& columns)
{
    const ccFontDefinition font = label->_prepareTextDefinition(true);
    unsigned int wholeWidth = 0;
    unsigned int restWidth = 0;
    const std::vector<unsigned char> whole = textBitmap(text, font, wholeWidth);
    const std::vector<unsigned char> rest = textBitmap(restText, font, restWidth);
    if (restWidth == 0 || wholeWidth <= restWidth || whole.size() / wholeWidth != rest.size() / restWidth) {
        return false;
    }
    const unsigned long long atStart = distanceAt(whole, wholeWidth, rest, restWidth, 0);
    const unsigned long long atEnd = distanceAt(whole, wholeWidth, rest, restWidth, wholeWidth - restWidth);
    if (std::min(atStart, atEnd) * 2 > std::max(atStart, atEnd)) {
        return false;
    }
    // The rest at the start leaves the character at the end, and the other way round.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    columns.begin = (atStart < atEnd ? restWidth : 0) / scale;
    columns.end = (atStart < atEnd ? wholeWidth : wholeWidth - restWidth) / scale;
    return true;
}

float bitmapWidth(CCLabelTTF* label, const std::string& text)
{
    unsigned int width = 0;
    textBitmap(text, label->_prepareTextDefinition(true), width);
    return width / CCDirector::sharedDirector()->getContentScaleFactor();
}

std::string lastCharacter(const std::string& text)
{
    size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return text.substr(start);
}

// What is typed, and what of it is drawn alone at the left of the whole text's bitmap where the
// caret stands after the last character (nothing: the caret at the left end; the whole text: at
// the right end).
struct TypedCase
{
    const char* name;
    std::vector<const char*> typed;
    const char* leftOfCaret;
    bool letterAtLeft;  // the last character typed lies at the caret's left
};

// Where the caret belongs in the text's bitmap, in points: the right end of what the case names.
bool caretPlace(CCLabelTTF* shown, const std::string& text, const TypedCase& c, float& place)
{
    const std::string left = c.leftOfCaret;
    place = 0;
    if (left == text) {
        place = bitmapWidth(shown, text);
    } else if (!left.empty()) {
        Columns rest = {};
        if (!partColumns(shown, text, left, rest) || rest.begin <= 0)
            return false;
        place = rest.begin;
    }
    return true;
}

// What is typed shows where it goes in, however long the text grows, and the caret stands
// after it, on the side where the text goes on, wherever reordering put its run: what the
// table names is drawn alone at the left of the whole text's bitmap, and the caret at its
// right (nothing: the caret at the left end; the whole text: at the right end).
TEST_F(EditBoxTest, TheCaretStandsAfterTheLastCharacterTypedWhereverItsRunStands)
{
    const TypedCase cases[] = {
        {"Latin", {"Good game, see you", " tomorrow in the", " arena", "!"}, "Good game, see you tomorrow in the arena!",
         true},
        {"short Hebrew", {"\u05e9\u05dc\u05d5", "\u05dd"}, "", false},
        {"long Hebrew", {"\u05e9\u05dc\u05d5\u05dd \u05dc\u05db\u05dd ", "\u05d7\u05d1\u05e8\u05d9\u05dd ",
                         "\u05d9\u05e7\u05e8\u05d9\u05dd \u05d5\u05d8\u05d5\u05d1\u05d9", "\u05dd"},
         "", false},
        // The exclamation mark closing a right-to-left sentence reads right to left too.
        {"long Arabic", {"\u0627\u0644\u0633\u0644\u0627\u0645 ", "\u0639\u0644\u064a\u0643\u0645 ",
                         "\u0648\u0631\u062d\u0645\u0629 \u0627\u0644\u0644\u0647 ", "!"},
         "", false},
        // The direction is the first strong letter's, outside isolates, as the label orders it.
        {"Latin with a Hebrew word", {"Good game ", "\u05e9\u05dc\u05d5\u05dd, see you tomorrow", "!"},
         "Good game \u05e9\u05dc\u05d5\u05dd, see you tomorrow!", true},
        {"Hebrew after an isolated Latin name", {"\u2066AVAWAY\u2069 \u05e9\u05dc\u05d5", "\u05dd"}, "", false},
        {"Hebrew ending in a Latin word", {"\u05e9\u05dc\u05d5\u05dd ", "abc"}, "abc", true},
        {"Hebrew ending in a number", {"\u05e9\u05dc\u05d1 ", "12"}, "12", true},
        {"Arabic ending in a number", {"\u0645\u0631\u062d\u0628\u0627 ", "2024"}, "2024", true},
        {"Latin ending in a Hebrew word", {"abc ", "\u05e9\u05dc\u05d5\u05dd"}, "abc ", false},
        // A mark makes the line left to right with nothing drawn before the Hebrew: the caret
        // after its last letter needs room at the field's left.
        {"Hebrew after a left-to-right mark", {"\u200e\u05e9\u05dc\u05d5", "\u05dd"}, "", false},
        {"Hebrew after an unclosed right-to-left isolate", {"\u2067\u05e9\u05dc\u05d5", "\u05dd"}, "", false},
        {"long Hebrew after a left-to-right mark",
         {"\u200e\u05e9\u05dc\u05d5\u05dd \u05dc\u05db\u05dd ", "\u05d7\u05d1\u05e8\u05d9\u05dd ",
          "\u05d9\u05e7\u05e8\u05d9\u05dd \u05d5\u05d8\u05d5\u05d1\u05d9\u05dd"},
         "", false},
        // White space closing a line takes the paragraph's direction.
        {"Hebrew, a Latin word and a space", {"\u05e9\u05dc\u05d5\u05dd abc", " "}, "", false},
        {"Latin, a Hebrew word and a space", {"abc \u05e9\u05dc\u05d5\u05dd", " "},
         "abc \u05e9\u05dc\u05d5\u05dd ", true},
        {"long Hebrew ending in a Latin word",
         {"\u05e9\u05dc\u05d5\u05dd \u05dc\u05db\u05dd ", "\u05d7\u05d1\u05e8\u05d9\u05dd ",
          "\u05d9\u05e7\u05e8\u05d9\u05dd \u05d5\u05d8\u05d5\u05d1\u05d9\u05dd ", "abc"},
         "abc", true},
        {"Hebrew ending in a Latin run wider than the field",
         {"\u05e9\u05dc\u05d5\u05dd ", "Good game, see you tomorrow", " in the arena"},
         "Good game, see you tomorrow in the arena", true},
        {"Latin ending in a Hebrew run wider than the field",
         {"Hi ", "\u05e9\u05dc\u05d5\u05dd \u05dc\u05db\u05dd ", "\u05d7\u05d1\u05e8\u05d9\u05dd ",
          "\u05d9\u05e7\u05e8\u05d9\u05dd \u05d5\u05d8\u05d5\u05d1\u05d9\u05dd"},
         "Hi ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCEditBox* box = addBox(320, 700);
        const std::string text = openAndType(c.typed);
        CustomUITextField* typedInto = field(box);
        ASSERT_EQ(typedInto->getText(), text);
        CCLabelTTF* shown = shownLabel(box);
        CCNode* caret = caretNode(box);
        float caretAt = 0;
        ASSERT_TRUE(caretPlace(shown, text, c, caretAt));
        const std::string left = c.leftOfCaret;
        const CCRect part = shown->getTextureRect();
        const float inField = shown->getPositionX() + caretAt - part.origin.x;
        const float caretLeft = typedInto->getCaretX();
        const float caretRight = caretLeft + caret->getContentSize().width;
        EXPECT_NEAR(c.letterAtLeft ? caretLeft : caretRight, inField, 2) << caretLeft << "-" << caretRight;
        // At the right end the caret follows the text's shown columns, as in every left-to-right field.
        if (left == text) {
            EXPECT_FLOAT_EQ(caretLeft, shown->getPositionX() + part.size.width);
        }
        // The caret and the letter just typed are in view.
        const float fieldWidth = typedInto->getFrame().size.width;
        EXPECT_GE(caretLeft, 0);
        EXPECT_LE(caretRight, fieldWidth);
        const float letter = bitmapWidth(shown, lastCharacter(text));
        EXPECT_GE((c.letterAtLeft ? caretAt - letter : caretAt) + 1, part.origin.x);
        EXPECT_LE((c.letterAtLeft ? caretAt : caretAt + letter) - 1, part.origin.x + part.size.width);
        EXPECT_LE(shown->getPositionX() + part.size.width, fieldWidth);
        key(SDLK_RETURN);
        box->removeFromParentAndCleanup(true);
    }
}

// The columns of a text's bitmap that hold ink a reader sees.
std::vector<bool> inkColumns(const std::vector<unsigned char>& rgba, unsigned int width)
{
    std::vector<bool> ink(width, false);
    const size_t rows = width ? rgba.size() / 4 / width : 0;
    for (size_t y = 0; y < rows; ++y) {
        for (size_t x = 0; x < width; ++x)
            ink[x] = ink[x] || rgba[(y * width + x) * 4 + 3] > 64;
    }
    return ink;
}

// The first and one past the last ink column of [begin, end), in the columns' own frame;
// false when there is none.
bool inkSpan(const std::vector<bool>& ink, int begin, int end, int& first, int& last)
{
    first = -1;
    for (int x = std::max(begin, 0); x < std::min(end, static_cast<int>(ink.size())); ++x) {
        if (ink[x]) {
            first = first < 0 ? x : first;
            last = x + 1;
        }
    }
    return first >= 0;
}

// The caret stands beside the last character typed, between its ink and the ink of the text
// next to it, over no letter, whichever font the field has (the login's fields draw with the
// CJK face, whose space is narrower than the caret's own gap): what the table names is drawn
// alone at the left of the whole text's bitmap, and the caret stands between its ink and the
// rest's.
TEST_F(EditBoxTest, TheCaretStandsBesideTheLastCharacterTypedOverNoLetter)
{
    const TypedCase cases[] = {
        {"Latin ending in a Hebrew word", {"abc ", "\u05e9\u05dc\u05d5\u05dd"}, "abc ", false},
        {"Latin ending in an Arabic word", {"abc ", "\u0633\u0644\u0627\u0645"}, "abc ", false},
        {"Hebrew ending in a Latin word", {"\u05e9\u05dc\u05d5\u05dd ", "abc"}, "abc", true},
        {"Arabic ending in a Latin word", {"\u0645\u0631\u062d\u0628\u0627 ", "abc"}, "abc", true},
        {"Latin wider than the field ending in a Hebrew word",
         {"Good game, see you tomorrow ", "\u05e9\u05dc\u05d5\u05dd"}, "Good game, see you tomorrow ", false},
        {"Hebrew ending in a number", {"\u05e9\u05dc\u05d5\u05dd ", "12"}, "12", true},
        {"Arabic ending in a number", {"\u0645\u0631\u062d\u0628\u0627 ", "2024"}, "2024", true},
        // The number reads left to right inside the Hebrew run, at its left.
        {"Latin, a Hebrew word and a number", {"abc \u05e9\u05dc\u05d5\u05dd ", "12"}, "abc 12", true},
        {"Latin, an Arabic word and a number", {"abc \u0645\u0631\u062d\u0628\u0627 ", "2024"}, "abc 2024", true},
        // The last character's marks are its ink too; the ink beside may be another face's.
        {"Latin ending in pointed Hebrew", {"abc ", "\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd"}, "abc ", false},
        {"Chinese ending in a Hebrew word", {"\u4f60\u597d ", "\u05e9\u05dc\u05d5\u05dd"}, "\u4f60\u597d ", false},
        {"Arabic ending in Arabic-Indic digits", {"\u0633\u0644\u0627\u0645 ", "\u0661\u0662\u0663"}, "\u0661\u0662\u0663",
         true},
        // Text closing in its own direction, or in white space, ends at the line's end.
        {"Latin, a Hebrew word and a space", {"abc \u05e9\u05dc\u05d5\u05dd", " "},
         "abc \u05e9\u05dc\u05d5\u05dd ", true},
        {"Hebrew, a Latin word and a space", {"\u05e9\u05dc\u05d5\u05dd abc", " "}, "", false},
        {"Latin", {"abc"}, "abc", true},
        {"Hebrew", {"\u05e9\u05dc\u05d5\u05dd"}, "", false},
    };
    const struct
    {
        const char* name;
        int size;
    } fonts[] = {{"WenQuanYi Micro Hei", 16}, {"WenQuanYi Micro Hei", 26}, {"WenQuanYi Micro Hei", 32},
                 {"Helvetica", 13}, {"Helvetica", 26}};
    for (const auto& font : fonts) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + font.name + " " + std::to_string(font.size));
            CCEditBox* box = addBox(320, 700);
            box->setFont(font.name, font.size);
            const std::string text = openAndType(c.typed);
            CCLabelTTF* shown = shownLabel(box);
            const ccFontDefinition definition = shown->_prepareTextDefinition(true);
            const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
            // The whole text's ink and the caret's, in field points.
            unsigned int textWidth = 0;
            const std::vector<unsigned char> textPixels = textBitmap(text, definition, textWidth);
            const std::vector<bool> textInk = inkColumns(textPixels, textWidth);
            unsigned int caretWidth = 0;
            const std::vector<unsigned char> caretPixels = textBitmap("|", definition, caretWidth);
            const std::vector<bool> caretInk = inkColumns(caretPixels, caretWidth);
            const CCRect part = shown->getTextureRect();
            const float textX = shown->getPositionX() - part.origin.x;
            const float caretX = field(box)->getCaretX();
            int caretFirst = 0;
            int caretLast = 0;
            ASSERT_TRUE(inkSpan(caretInk, 0, caretWidth, caretFirst, caretLast));
            const float barLeft = caretX + caretFirst / scale;
            const float barRight = caretX + caretLast / scale;
            // Where the text at the caret's left ends in the text's bitmap, in pixels.
            float place = 0;
            ASSERT_TRUE(caretPlace(shown, text, c, place));
            const int boundary = static_cast<int>(std::lround(place * scale));
            // Over no letter: the bar's columns hold none of the text's ink.
            const int barFirst = static_cast<int>(std::lround((barLeft - textX) * scale));
            const int barLast = static_cast<int>(std::lround((barRight - textX) * scale));
            int first = 0;
            int last = 0;
            EXPECT_FALSE(inkSpan(textInk, barFirst, barLast, first, last))
                << "over the letter at " << first << " (bar " << barFirst << "-" << barLast << ")";
            // Beside the last character: only white lies between the bar and the end of the text
            // at its left (glyphs drawn alone may differ from the whole by a pixel or two there),
            // within the caret's own width.
            const int kSlack = 2;
            const bool barAtRight = barFirst >= boundary;
            const int gapBegin = barAtRight ? boundary + kSlack : barLast;
            const int gapEnd = barAtRight ? barFirst : boundary - kSlack;
            EXPECT_FALSE(inkSpan(textInk, gapBegin, gapEnd, first, last))
                << "apart from the letter: ink at " << first << " (bar " << barFirst << "-" << barLast << ", end "
                << boundary << ")";
            EXPECT_LE(barAtRight ? barFirst - boundary : boundary - barLast, static_cast<int>(caretWidth) + kSlack);
            EXPECT_GE(caretX, 0);
            EXPECT_LE(caretX + caretWidth / scale, field(box)->getFrame().size.width);
            key(SDLK_RETURN);
            box->removeFromParentAndCleanup(true);
        }
    }
}

// A caret beside a line of several would stand over the middle line's letters: it stands
// beside the whole text, at the side where the last line ends, clear of every line.
TEST_F(EditBoxTest, TheCaretStandsBesideATextOfSeveralLines)
{
    const struct
    {
        const char* name;
        const char* text;
        bool atRight;
    } cases[] = {
        {"Latin", "abc\ndefgh\nij", true},
        {"Latin closed by a line break", "abc\n", true},
        {"Latin wider than the field", "abc\nGood game, see you tomorrow in the arena\nij", true},
        {"Hebrew after Latin", "abc\n\u05e9\u05dc\u05d5\u05dd\n\u05e9\u05dc", false},
        {"Latin after Hebrew", "\u05e9\u05dc\u05d5\u05dd\n\u05e9\u05dc\u05d5\u05dd\nab", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCEditBox* box = addBox(320, 700);
        box->setText(c.text);
        click(320, 700);
        CCLabelTTF* shown = shownLabel(box);
        const float caretLeft = field(box)->getCaretX();
        const float caretRight = caretLeft + caretNode(box)->getContentSize().width;
        const float labelLeft = shown->getPositionX();
        const float labelRight = labelLeft + shown->getTextureRect().size.width;
        if (c.atRight) {
            EXPECT_FLOAT_EQ(caretLeft, labelRight);
        } else {
            EXPECT_FLOAT_EQ(caretRight, labelLeft);
        }
        EXPECT_GE(caretLeft, 0);
        EXPECT_LE(caretRight, field(box)->getFrame().size.width);
        key(SDLK_RETURN);
        box->removeFromParentAndCleanup(true);
    }
}

TEST_F(EditBoxTest, LongInactiveTextIsCutToTheBoxWidthLessTen)
{
    CCEditBox* box = addBox(320, 700);
    box->setText(repeated("W", 60).c_str());
    EXPECT_FLOAT_EQ(label(box)->getTextureRect().size.width, 190.0f);
    box->setText("W");
    EXPECT_LT(label(box)->getTextureRect().size.width, 190.0f);
}

// A text or a placeholder wider than the field shows its start, where a reader begins: at its
// right in a text read right to left. At rest it is cut to the box's width less ten; in the
// open field a placeholder leaves room for the caret.
TEST_F(EditBoxTest, LongTextAndPlaceholderShowTheirStart)
{
    const struct
    {
        const char* name;
        const char* first;
        const char* rest;
    } cases[] = {
        {"Latin", "Welcome", " back to the arena, brave knight of the north"},
        {"Hebrew", "\u05e9\u05dc\u05d5\u05dd",
         " \u05dc\u05db\u05dd \u05d7\u05d1\u05e8\u05d9\u05dd \u05d9\u05e7\u05e8\u05d9\u05dd "
         "\u05d5\u05d8\u05d5\u05d1\u05d9\u05dd \u05de\u05d0\u05d5\u05d3"},
        {"Arabic", "\u0645\u0631\u062d\u0628\u0627",
         " \u0628\u0643 \u0641\u064a \u0627\u0644\u0633\u0627\u062d\u0629 \u064a\u0627 "
         "\u0641\u0627\u0631\u0633 \u0627\u0644\u0634\u0645\u0627\u0644"},
    };
    const struct
    {
        const char* name;
        // Shows the text in the box as the way says; gives the label showing it.
        CCLabelTTF* (*show)(EditBoxTest* test, CCEditBox* box, const char* text);
        bool open;
    } ways[] = {
        {"text at rest", [](EditBoxTest*, CCEditBox* box, const char* text) {
             box->setText(text);
             return label(box);
         }, false},
        {"text at rest, its font set after it", [](EditBoxTest*, CCEditBox* box, const char* text) {
             box->setText(text);
             box->setFont(field(box)->getFontName().c_str(), 24);
             return label(box);
         }, false},
        {"placeholder at rest", [](EditBoxTest*, CCEditBox* box, const char* text) {
             box->setPlaceHolder(text);
             return placeholderLabel(box);
         }, false},
        {"placeholder at rest, the box resized after it", [](EditBoxTest*, CCEditBox* box, const char* text) {
             box->setContentSize(CCSize(300, 40));
             box->setPlaceHolder(text);
             box->setContentSize(CCSize(200, 40));
             return placeholderLabel(box);
         }, false},
        {"placeholder in the open field", [](EditBoxTest* test, CCEditBox* box, const char* text) {
             box->setPlaceHolder(text);
             test->click(320, 700);
             return shownLabel(box);
         }, true},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            CCEditBox* box = addBox(320, 700);
            const std::string text = std::string(c.first) + c.rest;
            CCLabelTTF* shown = way.show(this, box, text.c_str());
            ASSERT_TRUE(shown->isVisible());
            const CCRect part = shown->getTextureRect();
            if (way.open) {
                // The caret's room is the rest of the field less its insets.
                EXPECT_LT(part.size.width, 190.0f);
                EXPECT_LE(shown->getPositionX() + part.size.width, 195.0f);
            } else {
                EXPECT_FLOAT_EQ(part.size.width, 190.0f);
            }
            Columns first = {};
            ASSERT_TRUE(partColumns(shown, text, c.rest, first));
            EXPECT_GE(first.begin, part.origin.x);
            EXPECT_LE(first.end, part.origin.x + part.size.width);
            if (way.open)
                key(SDLK_RETURN);
            box->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(EditBoxTest, KeyboardMovesTheViewOnlyForACoveredBoxBeingEdited)
{
    struct Case
    {
        float y;
        float shift;
    };
    // The box's bottom edge sits 20 points below its centre; the tracked edge 4 more.
    const Case cases[] = {
        {100, kKeyboardTop - (100 - 20 - 4)},
        {kKeyboardTop + 24 - 1, 1},
        {kKeyboardTop + 24 + 1, 0},
        {800, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        CCEditBox* box = addBox(320, c.y);
        click(320, c.y);
        EXPECT_FLOAT_EQ(viewShift(), c.shift);
        key(SDLK_RETURN);
        EXPECT_FLOAT_EQ(viewShift(), 0);
        box->removeFromParentAndCleanup(true);
    }
}

TEST_F(EditBoxTest, ABoxNotBeingEditedLeavesTheViewWhereItIs)
{
    CCEditBox* low = addBox(320, 100);
    CCEditBox* high = addBox(320, 800);
    click(320, 800);
    // The low box is covered too, but only the box being edited moves the view.
    EXPECT_FLOAT_EQ(viewShift(), 0);
    EXPECT_GT(low->getAdjustHeight(), 0);
    key(SDLK_RETURN);
    EXPECT_FLOAT_EQ(viewShift(), 0);
    EXPECT_FALSE(high->getImpl()->isEditing());
}

TEST_F(EditBoxTest, SecondBoxTakingTheKeyboardRepostsItAndMovesTheView)
{
    CCEditBox* high = addBox(320, 800);
    CCEditBox* low = addBox(320, 100);
    recorder.second = low;
    click(320, 800);
    type("a");
    EXPECT_FLOAT_EQ(viewShift(), 0);

    // A tap on the other field while the keyboard is up.
    low->touchDownAction(low, CCControlEventTouchUpInside);
    EXPECT_EQ(joined(recorder.events), "began changed:a 2:began ended return");
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_EQ(view->getFirstResponderSubview(), field(low));
    EXPECT_FALSE(high->getImpl()->isEditing());
    EXPECT_FLOAT_EQ(viewShift(), kKeyboardTop - 76);

    type("b");
    key(SDLK_RETURN);
    EXPECT_STREQ(high->getText(), "a");
    EXPECT_STREQ(low->getText(), "b");
    EXPECT_FLOAT_EQ(viewShift(), 0);
    EXPECT_FALSE(view->isKeyboardShown());
}

TEST_F(EditBoxTest, BoxDestroyedWhileEditingTellsNobodyAndPutsTheKeyboardAway)
{
    lantern_test::ScopedScriptEngine script;
    CCEditBox* other = addBox(320, 800);
    CCEditBox* box = CCEditBox::create(CCSize(200, 40), CCScale9Sprite::create("box.png"));
    box->retain();
    box->setDelegate(&recorder);
    box->registerScriptEditBoxHandler(9);
    box->setPosition(CCPoint(320, 100));
    box->touchDownAction(box, CCControlEventTouchUpInside);
    frame();
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_GT(viewShift(), 0);
    EXPECT_EQ(joined(recorder.events), "began");
    const size_t callsBefore = script.record().calls.size();
    box->release();
    EXPECT_EQ(joined(recorder.events), "began");
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_FLOAT_EQ(viewShift(), 0);
    EXPECT_EQ(view->getFirstResponderSubview(), nullptr);
    for (size_t i = callsBefore; i < script.record().calls.size(); ++i)
        EXPECT_NE(script.record().calls[i].compare(0, 13, "executeEvent "), 0) << script.record().calls[i];
    EXPECT_FALSE(other->getImpl()->isEditing());
}

TEST_F(EditBoxTest, HandlerIdsAreReleasedWhenReplacedRemovedOrDestroyed)
{
    lantern_test::ScopedScriptEngine script;
    CCEditBox* box = addBox(320, 700);
    box->registerScriptEditBoxHandler(3);
    box->registerScriptEditBoxHandler(4);
    EXPECT_EQ(box->getScriptEditBoxHandler(), 4);
    box->unregisterScriptEditBoxHandler();
    EXPECT_EQ(box->getScriptEditBoxHandler(), 0);
    box->registerScriptEditBoxHandler(5);
    box->removeFromParentAndCleanup(true);
    frame();
    EXPECT_EQ(script.record().removedHandlers, (std::vector<int>{3, 4, 5}));
}

TEST_F(EditBoxTest, FontsAndKeyboardValuesReachTheField)
{
    CCEditBox* box = addBox(320, 700);
    EXPECT_FLOAT_EQ(field(box)->getFontSize(), 26.0f);  // (int)(40 * 2 / 3)
    box->setFontName("DejaVu Sans");  // no size given yet: kept only
    EXPECT_STRNE(field(box)->getFontName().c_str(), "DejaVu Sans");
    box->setFontSize(18);
    EXPECT_EQ(field(box)->getFontName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ(field(box)->getFontSize(), 18.0f);
    EXPECT_FLOAT_EQ(label(box)->getFontSize(), 18.0f);

    struct Case
    {
        int value;
        int keyboard;
        int returnKey;
    };
    const Case cases[] = {{0, 0, 0}, {1, 7, 9}, {2, 2, 7}, {3, 5, 6}, {4, 3, 1}, {5, 8, 0}, {6, 0, 0}, {9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        box->setInputMode(static_cast<EditBoxInputMode>(c.value));
        box->setReturnType(static_cast<KeyboardReturnType>(c.value));
        EXPECT_EQ(field(box)->getKeyboardType(), c.keyboard);
        EXPECT_EQ(field(box)->getReturnKeyType(), c.returnKey);
    }
    box->setInputFlag(kEditBoxInputFlagSensitive);
    EXPECT_EQ(field(box)->getAutocorrectionType(), 1);
    box->setInputFlag(kEditBoxInputFlagInitialCapsSentence);
    EXPECT_EQ(field(box)->getAutocapitalizationType(), 2);
    EXPECT_FALSE(field(box)->isSecureTextEntry());
}

TEST_F(EditBoxTest, FieldSitsOverTheBoxInViewPoints)
{
    CCEditBox* box = addBox(320, 700);
    const CCRect& frame = field(box)->getFrame();
    EXPECT_FLOAT_EQ(frame.origin.x, 220);
    EXPECT_FLOAT_EQ(frame.origin.y, kHeadlessHeight - 720);
    EXPECT_FLOAT_EQ(frame.size.width, 200);
    EXPECT_FLOAT_EQ(frame.size.height, 40);
}

TEST_F(EditBoxTest, OpenFieldAndClosedPasswordBoxDrawAsReviewed)
{
    // The 200 x 40 box centred at (320, 700), with 20 points round it.
    auto boxPixels = [] { return lantern_test::readPixels(200, 660, 240, 80); };
    CCEditBox* box = addBox(320, 700);
    box->setPlaceHolder("name");
    click(320, 700);
    type("Hi there");
    frame();
    EXPECT_TRUE(lantern_test::matchesReference(boxPixels(), "edit_box_open_text_caret", 3));

    key(SDLK_RETURN);
    box->setInputFlag(kEditBoxInputFlagPassword);
    box->setText("pass");
    frame();
    EXPECT_TRUE(lantern_test::matchesReference(boxPixels(), "edit_box_closed_password", 3));
}

TEST_F(EditBoxTest, RightToLeftFieldsDrawAsReviewed)
{
    auto boxPixels = [] { return lantern_test::readPixels(200, 660, 240, 80); };
    // The caret after the Latin word closing a Hebrew text, at the word's right.
    CCEditBox* box = addBox(320, 700);
    openAndType({"\u05e9\u05dc\u05d5\u05dd ", "abc"});
    frame();
    EXPECT_TRUE(lantern_test::matchesReference(boxPixels(), "edit_box_open_hebrew_latin_caret", 3));
    key(SDLK_RETURN);
    box->removeFromParentAndCleanup(true);

    // A long Hebrew placeholder shows its first words, at the right, open and at rest.
    const char* const placeholder = "\u05e9\u05dc\u05d5\u05dd \u05dc\u05db\u05dd \u05d7\u05d1\u05e8\u05d9\u05dd "
                                    "\u05d9\u05e7\u05e8\u05d9\u05dd \u05d5\u05d8\u05d5\u05d1\u05d9\u05dd";
    box = addBox(320, 700);
    box->setPlaceHolder(placeholder);
    frame();
    EXPECT_TRUE(lantern_test::matchesReference(boxPixels(), "edit_box_closed_hebrew_placeholder", 3));
    click(320, 700);
    frame();
    EXPECT_TRUE(lantern_test::matchesReference(boxPixels(), "edit_box_open_hebrew_placeholder", 3));
}

TEST_F(EditBoxTest, BoxWithoutAGLViewForItsFieldIsNotMade)
{
    {
        EAGLView stray{std::unique_ptr<GLSurface>(new SizeOnlySurface())};
    }
    ASSERT_EQ(EAGLView::sharedEGLView(), nullptr);
    EXPECT_EQ(CCEditBox::create(CCSize(200, 40), CCScale9Sprite::create("box.png")), nullptr);
    // A box made by new and never initialised answers without failing.
    CCEditBox* bare = new CCEditBox();
    bare->setText("x");
    EXPECT_STREQ(bare->getText(), "");
    bare->touchDownAction(nullptr, CCControlEventTouchUpInside);
    bare->setFontSize(10);
    bare->onEnter();
    bare->onExit();
    bare->release();
    ASSERT_TRUE(HeadlessGL::prepare());
    view = HeadlessGL::view();
}

}
