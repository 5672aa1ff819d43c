/*
 * Checks that runCatchingExceptions passes the body's own exit code through, and that an exception
 * escaping the body becomes the startup-failure code. In that case one line goes to standard
 * error, holding either a std::exception's message or a fixed text for any other thrown value.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ClientLauncher.h"

namespace {

TEST(ClientLauncher, AnEscapingExceptionEndsAsAFailureWithItsText)
{
    const struct
    {
        const char* title;
        void (*thrower)();
        const char* line;
    } cases[] = {
        {"standard", [] { throw std::runtime_error("the GL context went away"); },
         "exception: the GL context went away\n"},
        {"other", [] { throw 42; }, "exception: of an unknown kind\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        testing::internal::CaptureStderr();
        // The body returns kExitOk only if the thrower does not throw, which neither case does.
        const int code = ClientLauncher::runCatchingExceptions([&c] {
            c.thrower();
            return ClientLauncher::kExitOk;
        });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(code, ClientLauncher::kExitStartupFailure);
    }
}

TEST(ClientLauncher, TheBodysOwnExitCodeComesThrough)
{
    EXPECT_EQ(ClientLauncher::runCatchingExceptions([] { return 2; }), 2);
}

}
