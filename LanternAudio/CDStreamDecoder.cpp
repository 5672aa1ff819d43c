#include "LanternAudio/CDStreamDecoder.h"

#include <algorithm>

namespace LanternAudio {

bool CDStreamDecoder::open(const std::string& path, std::string* error)
{
    if (m_file.open(path, error) != CDSoundFile::kOpened)
    {
        return false;
    }
    const SF_INFO& info = m_file.info();
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0)
    {
        *error = "only mono and stereo files play";
        return false;
    }
    m_channels = info.channels;
    m_sampleRate = info.samplerate;
    m_pass.resize(static_cast<size_t>(kHeldPassFrames) * m_channels);
    startPass();
    const long long written = m_file.knownFrames();
    m_lengthKnown = written >= 0;
    m_knownFrames = m_lengthKnown ? written : 0;
    if (!m_lengthKnown && !holdsAFrame())
    {
        // Nothing to play: it lasts nothing, as a header giving no frames says.
        m_lengthKnown = true;
    }
    return true;
}

bool CDStreamDecoder::holdsAFrame()
{
    short frame[2];  // of at most two channels, as open checked
    if (m_file.readFrames(frame, 1) != 1)
    {
        return false;
    }
    m_knownFrames = 1;
    rewind();
    return true;
}

namespace {

const std::uint64_t kHashStart = 14695981039346656037ull;
const std::uint64_t kHashPrime = 1099511628211ull;

}

void CDStreamDecoder::rewind()
{
    const bool wholePass = m_passFrames > 0 && m_passFrames == m_position;
    m_position = 0;
    m_endNext = false;
    if (m_loopsHeldPass)
    {
        return;
    }
    if (wholePass && m_passFrames == m_lastPassFrames && m_passHash == m_lastPassHash)
    {
        m_loopsHeldPass = true;
        return;
    }
    m_lastPassFrames = wholePass ? m_passFrames : -1;
    m_lastPassHash = m_passHash;
    startPass();
    // Where libsndfile can not go back, the file is opened again: at its start either way.
    m_file.seek(0);
}

void CDStreamDecoder::startPass()
{
    m_passFrames = 0;
    m_passHash = kHashStart;
}

void CDStreamDecoder::holdPass(const short* frames, long long count)
{
    if (m_loopsHeldPass || m_passFrames < 0)
    {
        return;
    }
    if (m_passFrames != m_position || m_passFrames + count > kHeldPassFrames)
    {
        m_passFrames = -1;
        return;
    }
    const long long samples = count * m_channels;
    std::copy(frames, frames + samples, m_pass.begin() + m_passFrames * m_channels);
    for (long long i = 0; i < samples; ++i)
    {
        m_passHash = (m_passHash ^ static_cast<std::uint16_t>(frames[i])) * kHashPrime;
    }
    m_passFrames += count;
}

long long CDStreamDecoder::readHeldPass(short* out, long long maxFrames) const
{
    const long long count = std::min(maxFrames, m_passFrames - m_position);
    if (count <= 0)
    {
        return 0;
    }
    const auto from = m_pass.begin() + m_position * m_channels;
    std::copy(from, from + count * m_channels, out);
    return count;
}

void CDStreamDecoder::setLoopsLeft(int loops)
{
    m_loopsLeft = loops;
    if (loops != 0)
    {
        m_atEnd = false;
    }
}

void CDStreamDecoder::seek(long long frame)
{
    frame = std::max(0LL, m_lengthKnown ? std::min(frame, m_knownFrames) : frame);
    m_atEnd = false;
    m_position = frame;
    // A rewind (a music played again) reads the file again, as it may have been written
    // over since: a held pass only stands for the loops that follow it.
    if (frame == 0)
    {
        m_loopsHeldPass = false;
        m_lastPassFrames = -1;
        startPass();
    }
    else if (m_loopsHeldPass)
    {
        return;
    }
    else
    {
        m_passFrames = -1;
    }
    // At the known end the next read finds the end unread: libFLAC fails a seek there in a
    // stream of unwritten length, and the file would be opened again.
    m_endNext = m_lengthKnown && frame == m_knownFrames;
    if (m_endNext)
    {
        return;
    }
    if (m_file.seek(frame))
    {
        m_knownFrames = std::max(m_knownFrames, frame);
        return;
    }
    m_endNext = frame > 0;
    // Read on past the end of a stream whose length was not known: the end found is its length.
    if (!m_lengthKnown && m_file.endMet() && m_file.position() > 0)
    {
        m_lengthKnown = true;
        m_knownFrames = m_file.position();
        m_position = m_knownFrames;
    }
}

long long CDStreamDecoder::read(short* out, long long maxFrames)
{
    long long got = 0;
    while (got < maxFrames && !m_atEnd)
    {
        const long long n = readFile(out + got * m_channels, maxFrames - got);
        if (n > 0)
        {
            holdPass(out + got * m_channels, n);
            got += n;
            m_position += n;
            m_knownFrames = std::max(m_knownFrames, m_position);
            continue;
        }
        reachedEnd();
        // Nothing from the very start (an empty or unreadable file) is an end, never a loop.
        if (m_loopsLeft == 0 || m_position == 0)
        {
            m_atEnd = true;
            break;
        }
        if (m_loopsLeft > 0)
        {
            --m_loopsLeft;
        }
        rewind();
    }
    return got;
}

long long CDStreamDecoder::readFile(short* out, long long maxFrames)
{
    // A length the header gives is kept by the file. One found by reading is no limit: a pass
    // may read further than the first did (libsndfile's first read of some Ogg streams ends
    // short), and each loop plays what its pass reads.
    if (m_loopsHeldPass)
    {
        return readHeldPass(out, maxFrames);
    }
    return m_endNext ? 0 : m_file.readFrames(out, maxFrames);
}

void CDStreamDecoder::reachedEnd()
{
    // Where the header gave no length, the end the file was read on to is its length.
    if (m_lengthKnown || m_endNext || m_position == 0)
    {
        return;
    }
    m_lengthKnown = true;
    m_knownFrames = m_position;
}

}
