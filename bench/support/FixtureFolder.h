#ifndef LANTERN_BENCH_FIXTUREFOLDER_H
#define LANTERN_BENCH_FIXTUREFOLDER_H

// A temporary folder a benchmark writes its fixtures to, removed with them when it goes (a
// child that leaves through _exit leaves it to its parent).

#include <string>

namespace lantern_bench {

class FixtureFolder
{
public:
    // A new folder under /tmp named from the prefix; the process aborts when none can be made.
    explicit FixtureFolder(const std::string& prefix);
    ~FixtureFolder();
    FixtureFolder(const FixtureFolder&) = delete;
    FixtureFolder& operator=(const FixtureFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}

#endif
