#ifndef TALVOK_SOCKETERRORS_H
#define TALVOK_SOCKETERRORS_H

// The socket layer's return codes and the errno table that produces them.

namespace Talvok {

enum SocketCode
{
    kSocketOk = 0,
    kSocketAlreadyOpen = -3,
    kSocketBadArgument = -8,
    kSocketNotOpen = -9,
    kSocketWouldBlock = -10,
    kSocketTimedOut = -12,
    kSocketOtherError = -100,
};

// The code of errno value err: would-block and in-progress give -10, a time-out -12,
// 0 gives 0, anything else -100.
int TranslateError(int err);

}

#endif
