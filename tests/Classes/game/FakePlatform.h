#ifndef TALVOK_TEST_FAKEPLATFORM_H
#define TALVOK_TEST_FAKEPLATFORM_H

// A recording platform layer: while it lives every Platform_CallBack slot is filled with a
// function that records its call as "name(arg,arg,...)" and answers what the test scripted
// (texts and numbers by slot name; "" and 0 otherwise). Slots go back to empty at the end.

#include <map>
#include <string>
#include <vector>

namespace lantern_test {

class FakePlatform
{
public:
    FakePlatform();
    ~FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    static std::vector<std::string>& calls();
    static std::map<std::string, std::string>& texts();
    static std::map<std::string, int>& numbers();
};

}

#endif
