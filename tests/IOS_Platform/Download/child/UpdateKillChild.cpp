// The update's unpacking as a process of its own, for the kill test: applies the archives
// over Documents as the update does, or with --repair repairs a move cut short as the next
// start does, and at the given step of the move (or of the repair; "uK": the K-th step of
// the unpacking into the staging folder) stops itself (SIGSTOP) for the test to kill it. A
// step of 0 never stops: the run ends with the lines "unpack steps M" and "steps N", the
// steps it took. A kill keeps what the kernel holds, synced or not: the disk's syncs, which
// only a power cut needs, are answered in their place.
//   update_kill_child DOCUMENTS STEP ARCHIVE...
//   update_kill_child DOCUMENTS STEP --repair
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PatchSet.h"
#include "UpdateStaging.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCPlatformPaths.h"

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: %s DOCUMENTS STEP (ARCHIVE... | --repair)\n", argv[0]);
        return 2;
    }
    const bool inTheUnpacking = argv[2][0] == 'u';
    const long stopAt = std::strtol(argv[2] + (inTheUnpacking ? 1 : 0), nullptr, 10);
    long steps = 0;
    long unpackSteps = 0;
    // Documents is the client's own here, as in the client: the update writes only inside it.
    lantern::CCPlatformPaths::setDocumentsRoot(argv[1]);
    lantern::CCFileSystem::setSyncStandIn([](int) { return 0; });
    const auto stopAtTheStep = [&steps, stopAt, inTheUnpacking] {
        if (++steps == stopAt && !inTheUnpacking)
        {
            raise(SIGSTOP);
        }
    };
    const auto stopAtTheUnpackStep = [&unpackSteps, stopAt, inTheUnpacking] {
        if (++unpackSteps == stopAt && inTheUnpacking)
        {
            raise(SIGSTOP);
        }
    };
    if (std::string(argv[3]) == "--repair")
    {
        UpdateStaging staging(argv[1]);
        staging.setStepObserver(stopAtTheStep);
        if (!staging.repair())
        {
            std::fprintf(stderr, "repair failed\n");
            return 1;
        }
        std::printf("steps %ld\n", steps);
        return 0;
    }
    PatchSet patches(argv[1], std::vector<std::string>(argv + 3, argv + argc));
    patches.setStepObserver(stopAtTheStep);
    patches.setUnpackStepObserver(stopAtTheUnpackStep);
    const std::string failure = patches.apply(PatchSet::Progress());
    if (!failure.empty())
    {
        std::fprintf(stderr, "update failed: %s\n", failure.c_str());
        return 1;
    }
    std::printf("unpack steps %ld\nsteps %ld\n", unpackSteps, steps);
    return 0;
}
