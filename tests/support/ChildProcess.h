#ifndef LANTERN_TEST_CHILDPROCESS_H
#define LANTERN_TEST_CHILDPROCESS_H

// For the tests that run a real executable: one run with its output kept, killed (and the
// test failed) when it outlives its time.

#include <chrono>
#include <string>
#include <vector>

namespace lantern_test {

struct ChildRun
{
    // The exit status, 128 + the signal that ended it, or -1 when it could not start.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs arguments[0] with the arguments, in this process's environment with the changes
// ("NAME=VALUE" sets a variable, "NAME" alone removes it); standard output and error go to
// the two files and come back in the result.
ChildRun runChild(const std::vector<std::string>& arguments, const std::vector<std::string>& changes,
                  const std::string& outPath, const std::string& errPath, std::chrono::seconds timeout);

}

#endif
