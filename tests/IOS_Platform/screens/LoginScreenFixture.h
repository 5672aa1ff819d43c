#ifndef LANTERN_TEST_LOGINSCREENFIXTURE_H
#define LANTERN_TEST_LOGINSCREENFIXTURE_H

// The platform road with the shared headless GL context for screens that draw: the GPU
// limits gathered, a pixel projection, and the textures of a case purged after it.

#include "PlatformRoadFixture.h"

namespace lantern_test {

class LoginScreenTest : public PlatformRoadTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

}

#endif
