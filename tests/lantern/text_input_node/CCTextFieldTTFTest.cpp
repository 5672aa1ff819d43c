/*
 * Drives a text field through the shared IME dispatcher and checks what it stores, what it shows
 * and whether the keyboard is open. Each test gets a fresh field from SetUp, which TearDown
 * detaches and releases. Typing and backspace go to the dispatcher, not the field, so a field sees
 * input only while it is attached. The keyboard's state is read from the shared view's
 * first-responder flag. Helper delegates record keyboard notifications or refuse steps, and the
 * last test feeds SDL events through SDLInput to the same field.
 */
#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CCPointExtension.h"
#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/SDLInput.h"
#include "support/HeadlessGL.h"
#include "text_input_node/CCIMEDispatcher.h"
#include "text_input_node/CCTextFieldTTF.h"

using namespace lantern;

namespace {

// One log is shared by every NotifiedDelegate, so the order of calls across delegates can be
// checked in a single vector.
typedef std::vector<std::string> CallLog;

// Logs the keyboard notifications it receives.
class NotifiedDelegate : public CCIMEDelegate
{
public:
    // The log is not owned and must outlive the delegate.
    NotifiedDelegate(std::string name, CallLog* log) : m_name(std::move(name)), m_log(log) {}

protected:
    void keyboardWillShow(CCIMEKeyboardNotificationInfo&) override { m_log->push_back(m_name + " willShow"); }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo&) override { m_log->push_back(m_name + " didHide"); }

private:
    std::string m_name;
    CallLog* m_log;
};

// Refuses what its switches say.
class Vetoes : public CCTextFieldDelegate
{
public:
    bool attach = false;
    bool insert = false;
    bool newline = false;
    bool draw = false;
    std::vector<std::string> deleted;

    // Returning true refuses the step.
    bool vetoAttachWithIME(CCTextFieldTTF*) override { return attach; }
    // Only text that is exactly one newline is judged by the newline switch. Any other text uses
    // the insert switch.
    bool vetoInsertText(CCTextFieldTTF*, const char* text, int len) override
    {
        return std::string(text, len) == "\n" ? newline : insert;
    }
    // Records the bytes a backspace is about to remove and never refuses, so the deletion still
    // happens.
    bool vetoDeleteBackward(CCTextFieldTTF*, const char* text, int len) override
    {
        deleted.emplace_back(text, len);
        return false;
    }
    bool vetoDraw(CCTextFieldTTF*) override { return draw; }
};

class TextField : public lantern_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        CCDirector::sharedDirector()->setOpenGLView(CCEGLView::sharedOpenGLView());
        m_field = CCTextFieldTTF::textFieldWithPlaceHolder("name", "Helvetica", 20);
        ASSERT_NE(m_field, nullptr);
        // Keeps the field alive for the whole test. TearDown drops this reference.
        m_field->retain();
    }

    void TearDown() override
    {
        // Detaching before the release and resigning afterwards leave the shared dispatcher and
        // view closed for the next test.
        m_field->detachWithIME();
        CC_SAFE_RELEASE(m_field);
        EAGLView::sharedEGLView()->resignFirstResponder();
    }

    static bool keyboardOpen() { return EAGLView::sharedEGLView()->isFirstResponder(); }
    // A negative length means the whole C string, measured with strlen.
    static void type(const char* text, int length = -1)
    {
        CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, length < 0 ? static_cast<int>(strlen(text))
                                                                                  : length);
    }
    static void backspace() { CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }

    CCTextFieldTTF* m_field = nullptr;
};

}

TEST_F(TextField, TypingAndANewlineFillTheFieldAndCloseTheKeyboard)
{
    EXPECT_STREQ(m_field->getPlaceHolder(), "name");
    EXPECT_STREQ(m_field->getString(), "");
    ASSERT_TRUE(m_field->attachWithIME());
    EXPECT_TRUE(keyboardOpen());
    type("ab");
    // The newline is not stored. It ends input, detaches the field and closes the keyboard, so the
    // later c reaches nothing.
    type("\n");
    EXPECT_STREQ(m_field->getString(), "ab");
    EXPECT_EQ(m_field->getCharCount(), 2);
    EXPECT_FALSE(keyboardOpen());
    EXPECT_FALSE(CCIMEDispatcher::sharedDispatcher()->isAttached(m_field));
    type("c");
    EXPECT_STREQ(m_field->getString(), "ab");
}

TEST_F(TextField, TextPastANewlineIsDropped)
{
    m_field->attachWithIME();
    // Everything after the newline in the same insert call is discarded.
    type("x\ny");
    EXPECT_STREQ(m_field->getString(), "x");
    EXPECT_FALSE(keyboardOpen());
}

TEST_F(TextField, ABackspaceRemovesAWholeCharacter)
{
    m_field->attachWithIME();
    // The two bytes after the a count as one character, and one backspace removes both of them.
    type("a\xc3\xa9");
    EXPECT_EQ(m_field->getCharCount(), 2);
    backspace();
    EXPECT_STREQ(m_field->getString(), "a");
    EXPECT_EQ(m_field->getCharCount(), 1);
    backspace();
    EXPECT_STREQ(m_field->getString(), "");
    EXPECT_EQ(m_field->getCharCount(), 0);
    // Once the field is empty, the label's own string falls back to the placeholder while the
    // field's string stays empty.
    EXPECT_STREQ(static_cast<CCLabelTTF*>(m_field)->CCLabelTTF::getString(), "name");
    // A backspace on an empty field leaves it empty.
    backspace();
    EXPECT_STREQ(m_field->getString(), "");
}

TEST_F(TextField, SecureEntryShowsABulletPerByte)
{
    m_field->setString("\xc3\xa9");
    m_field->setSecureTextEntry(true);
    // The shown text has one three-byte mark for each byte of the stored text, two here, while
    // getCharCount still counts one character.
    EXPECT_STREQ(m_field->CCLabelTTF::getString(), "\xe2\x80\xa2\xe2\x80\xa2");
    EXPECT_STREQ(m_field->getString(), "\xc3\xa9");
    EXPECT_EQ(m_field->getCharCount(), 1);
}

TEST_F(TextField, ADelegateCanRefuseEachStep)
{
    Vetoes vetoes;
    m_field->setDelegate(&vetoes);
    vetoes.attach = true;
    // A refused attach must not open the keyboard.
    EXPECT_FALSE(m_field->attachWithIME());
    EXPECT_FALSE(keyboardOpen());

    vetoes.attach = false;
    ASSERT_TRUE(m_field->attachWithIME());
    vetoes.insert = true;
    type("no");
    EXPECT_STREQ(m_field->getString(), "");
    vetoes.insert = false;
    vetoes.newline = true;
    // With only the newline refused, ok is kept and the field stays attached with the keyboard
    // open.
    type("ok\n");
    EXPECT_STREQ(m_field->getString(), "ok");
    EXPECT_TRUE(keyboardOpen());
    backspace();
    // The delegate is handed the last character, the one the backspace removes.
    EXPECT_EQ(vetoes.deleted, (std::vector<std::string>{"k"}));
    m_field->setDelegate(nullptr);
}

TEST_F(TextField, KeyboardNotificationsReachTheNewestDelegateFirst)
{
    CallLog log;
    {
        NotifiedDelegate a("A", &log);
        NotifiedDelegate b("B", &log);
        // Both delegates are told of each notification, the later-built one first.
        CCIMEKeyboardNotificationInfo info = {};
        CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(info);
        CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardDidHide(info);
    }
    // Both delegates are destroyed by now, so this dispatch must add nothing to the log.
    CCIMEKeyboardNotificationInfo info = {};
    CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(info);
    EXPECT_EQ(log, (CallLog{"B willShow", "A willShow", "B didHide", "A didHide"}));
}

TEST_F(TextField, AFieldDestroyedWhileAttachedClosesTheKeyboard)
{
    CCTextFieldTTF* owned = new CCTextFieldTTF();
    ASSERT_TRUE(owned->initWithPlaceHolder("owned", "Helvetica", 20));
    ASSERT_TRUE(owned->attachWithIME());
    EXPECT_TRUE(keyboardOpen());
    // Dropping the last reference to an attached field closes the keyboard, and text typed
    // afterwards reaches no field.
    owned->release();
    EXPECT_FALSE(keyboardOpen());
    type("dropped");

    // Destroyed while another is attached, the keyboard stays with that one.
    ASSERT_TRUE(m_field->attachWithIME());
    CCTextFieldTTF* other = new CCTextFieldTTF();
    ASSERT_TRUE(other->initWithPlaceHolder("other", "Helvetica", 20));
    // Destroying a field that was never attached leaves the attached field and the open keyboard
    // alone.
    other->release();
    EXPECT_TRUE(keyboardOpen());
    type("kept");
    EXPECT_STREQ(m_field->getString(), "kept");
}

TEST_F(TextField, SdlTextBackspaceAndReturnReachAnAttachedField)
{
    // Only the event subsystem is needed to push and poll events. It is shut down after the
    // SDLInput scope has ended.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        SDLInput input(EAGLView::sharedEGLView());
        ASSERT_TRUE(m_field->attachWithIME());
        // Pushes one event and drains the whole queue into SDLInput, so each check sees every
        // event handled. The ASSERT inside returns only from the lambda.
        auto push = [&input](SDL_Event event) {
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            SDL_Event polled;
            while (SDL_PollEvent(&polled))
            {
                input.handleEvent(polled);
            }
        };
        SDL_Event text = {};
        text.type = SDL_TEXTINPUT;
        SDL_strlcpy(text.text.text, "hi!", sizeof(text.text.text));
        push(text);
        SDL_Event key = {};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_BACKSPACE;
        push(key);
        // The backspace key removes the last character of the text event.
        EXPECT_STREQ(m_field->getString(), "hi");
        key.key.keysym.sym = SDLK_RETURN;
        // Return acts as a typed newline: the keyboard closes and the text stays as it was.
        push(key);
        EXPECT_FALSE(keyboardOpen());
        EXPECT_STREQ(m_field->getString(), "hi");
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
