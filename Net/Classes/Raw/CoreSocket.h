#ifndef TALVOK_CORESOCKET_H
#define TALVOK_CORESOCKET_H

// Base of the game-server sockets: one descriptor, its state and the blocking-at-most-as-
// asked reads and writes. Every operation answers with a code of SocketErrors.h.

#include <atomic>
#include <string>

namespace Talvok {
namespace Network {

// Socket states.
enum
{
    kSocketClosed = 1,
    kSocketError = 2,
    kSocketListening = 4,
    kSocketConnecting = 5,
    kSocketConnected = 6,
};

// How long a readiness check waits unless told otherwise.
const int kReadyWaitMs = 100;

int __initialise_network();
int __cleanup_network();

class CoreSocket
{
public:
    CoreSocket();
    virtual ~CoreSocket();
    CoreSocket(const CoreSocket&) = delete;
    CoreSocket& operator=(const CoreSocket&) = delete;

    // -9 when no descriptor is open.
    virtual int Close();
    virtual int GetError();
    // 1 when ready within waitMs, else 0 (a failed poll also moves the state to error).
    virtual int IsReadable(int waitMs = kReadyWaitMs);
    virtual int IsWritable(int waitMs = kReadyWaitMs);
    virtual int State();
    virtual int Listen(unsigned short port) = 0;
    // One recv of at most *size bytes, blocking until data, the stream's end or
    // StopStream; *size becomes the count (0 at the end).
    virtual int Read(char* buf, unsigned int* size);
    virtual int Read(std::string& text);
    // Writes what fits without blocking once the socket is writable within waitMs; the
    // count written, -1 on a write error, -10 when not writable in time.
    virtual int Send(const void* data, unsigned long len, int waitMs = kReadyWaitMs);
    virtual int Send(std::string text);

    // Ends both directions of the stream without giving the descriptor up, so a read
    // blocked on another thread returns; Close follows once that thread is done.
    void StopStream();

    int descriptor() const { return m_fd.load(); }

protected:
    int waitFor(short events, int waitMs);

    const int m_readChunkSize = 8192;
    std::atomic<int> m_fd{-1};
    int m_kind = 0;
    std::atomic<int> m_state{kSocketClosed};
};

}
}

#endif
