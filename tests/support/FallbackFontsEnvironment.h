#ifndef LANTERN_TEST_FALLBACKFONTSENVIRONMENT_H
#define LANTERN_TEST_FALLBACKFONTSENVIRONMENT_H

// The fallback fonts of a test executable whose cases need many: written into a scratch
// folder and made fontconfig's configuration before the first case, removed after the last.
// The font resolver reads its configuration once, when first used, so the executable
// registers it at namespace scope, before any case runs:
//   ::testing::Environment* const kFonts =
//       ::testing::AddGlobalTestEnvironment(new lantern_test::FallbackFontsEnvironment(40));

#include <gtest/gtest.h>

#include <memory>

#include "support/FallbackFonts.h"

namespace lantern_test {

class FallbackFontsEnvironment : public ::testing::Environment
{
public:
    explicit FallbackFontsEnvironment(int count) : m_count(count) {}

    void SetUp() override;
    void TearDown() override;

    // The fonts of the executable's environment, between its SetUp and its TearDown.
    static const FallbackFonts& fonts();

private:
    int m_count;
    std::string m_folder;
};

}

#endif
