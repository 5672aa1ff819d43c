#ifndef LANTERN_TEST_SCOPEDSYNCSTANDIN_H
#define LANTERN_TEST_SCOPEDSYNCSTANDIN_H

// Answers the client's syncs in place of the disk for the life of the object (still counted),
// for cases about what a kill or a failed step leaves: the kernel keeps what was written
// whether it reached the disk or not, and a busy disk makes each sync cost seconds. The cases
// about power cuts and failed syncs keep the disk's own.

#include "platform/linux/CCFileSystem.h"

namespace lantern_test {

class ScopedSyncStandIn
{
public:
    ScopedSyncStandIn() { lantern::CCFileSystem::setSyncStandIn(&answered); }
    ~ScopedSyncStandIn() { lantern::CCFileSystem::setSyncStandIn(nullptr); }
    ScopedSyncStandIn(const ScopedSyncStandIn&) = delete;
    ScopedSyncStandIn& operator=(const ScopedSyncStandIn&) = delete;

    static int answered(int) { return 0; }
};

}

#endif
