/*
 * IMERecorder implements the IME delegate by appending one string per call to lines, so tests can
 * compare the whole sequence at once. Inserted text is copied by its length. Keyboard events print
 * the event name, the begin and end rectangles and the duration using %g, which shows 0.25 as
 * "0.25" and whole numbers without decimals.
 */
#ifndef LANTERN_TEST_IMERECORDER_H
#define LANTERN_TEST_IMERECORDER_H

// Writes what the platform view sends to the IME side as lines:
// "insert ab", "delete", "didShow begin(0,-432,640,432) end(0,0,640,432) 0.25".

#include <cstdio>
#include <string>
#include <vector>

#include "platform/linux/EAGLViewIMEDelegate.h"

namespace lantern_test {

class IMERecorder : public lantern::EAGLViewIMEDelegate
{
public:
    void dispatchInsertText(const char* text, int length) override
    {
        // Takes exactly length bytes, so the text needs no terminating null and multi-byte text is
        // kept whole.
        lines.push_back("insert " + std::string(text, static_cast<size_t>(length)));
    }
    void dispatchDeleteBackward() override { lines.push_back("delete"); }
    void dispatchKeyboardWillShow(const lantern::EAGLKeyboardInfo& info) override { record("willShow", info); }
    void dispatchKeyboardDidShow(const lantern::EAGLKeyboardInfo& info) override { record("didShow", info); }
    void dispatchKeyboardWillHide(const lantern::EAGLKeyboardInfo& info) override { record("willHide", info); }
    void dispatchKeyboardDidHide(const lantern::EAGLKeyboardInfo& info) override { record("didHide", info); }

    std::vector<std::string> lines;

private:
    static std::string rect(const lantern::CCRect& r)
    {
        // snprintf cuts rather than overruns if four values ever need more than 96 bytes.
        char text[96];
        snprintf(text, sizeof(text), "(%g,%g,%g,%g)", r.origin.x, r.origin.y, r.size.width, r.size.height);
        return text;
    }

    // Builds one line per keyboard event, in the form shown at the top, from the event name and
    // the info's two rectangles and duration.
    void record(const char* name, const lantern::EAGLKeyboardInfo& info)
    {
        char duration[32];
        snprintf(duration, sizeof(duration), " %g", info.duration);
        lines.push_back(std::string(name) + " begin" + rect(info.begin) + " end" + rect(info.end) + duration);
    }
};

}

#endif
