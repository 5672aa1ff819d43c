#ifndef LANTERN_EXT_HTTPTRANSFER_H
#define LANTERN_EXT_HTTPTRANSFER_H

// Performs one job through libcurl's easy interface, on the worker thread: certificates
// verified, http and https only, bounded redirects and body.

#include <atomic>
#include <cstddef>

#include "network/HttpJob.h"

NS_CC_EXT_BEGIN

static const long kHttpMaxRedirects = 10;
static const size_t kHttpMaxResponseBodyBytes = 64u * 1024u * 1024u;

// Calls libcurl's global set-up; main thread, before any worker starts.
void httpTransferGlobalInit();

// Fills the job's results. A set abort flag ends a running transfer at its next progress call.
void performHttpJob(HttpJob& job, const std::atomic<bool>& abort);

NS_CC_EXT_END

#endif
