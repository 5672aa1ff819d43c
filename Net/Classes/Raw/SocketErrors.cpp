/*
 * Maps errno values to socket codes by scanning a small table. The first matching row wins, and
 * any value not listed gives kSocketOtherError.
 */
#include "SocketErrors.h"

#include <cerrno>

namespace Talvok {

namespace {

struct ErrorRow
{
    int err;
    const char* name;
    int code;
};

const ErrorRow kErrorRows[] = {
    {EWOULDBLOCK, "EWOULDBLOCK", kSocketWouldBlock},
    {EAGAIN, "EAGAIN", kSocketWouldBlock},
    {EINPROGRESS, "EINPROGRESS", kSocketWouldBlock},
    {ETIMEDOUT, "ETIMEDOUT", kSocketTimedOut},
    {0, "NO_ERROR", kSocketOk},
};

}

int TranslateError(int err)
{
    for (const ErrorRow& row : kErrorRows)
    {
        if (row.err == err)
        {
            return row.code;
        }
    }
    return kSocketOtherError;
}

}
