#include "LanternAudio/CDStreamDecoder.h"

#include "LanternAudio/CDOpenALSupport.h"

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
    m_totalFrames = m_file.knownFrames();
    if (m_totalFrames < 0)
    {
        // A length not written is read, within what an effect may hold: a few kilobytes may
        // decode for hours.
        const long long limit = kMaxDecodedBytes / (static_cast<long long>(info.channels) * sizeof(short));
        m_totalFrames = m_file.countFrames(limit);
        if (m_totalFrames > limit)
        {
            *error = "its length is not written and it holds more than " + std::to_string(kMaxDecodedBytes) +
                     " bytes of audio";
            return false;
        }
    }
    m_channels = info.channels;
    m_sampleRate = info.samplerate;
    return true;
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
    if (frame < 0)
    {
        frame = 0;
    }
    if (frame > m_totalFrames)
    {
        frame = m_totalFrames;
    }
    m_file.seek(frame);
    m_position = frame;
    m_atEnd = false;
}

long long CDStreamDecoder::read(short* out, long long maxFrames)
{
    long long got = 0;
    while (got < maxFrames && !m_atEnd)
    {
        const sf_count_t n = m_file.readFrames(out + got * m_channels, maxFrames - got);
        if (n > 0)
        {
            got += n;
            m_position += n;
            continue;
        }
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
        m_file.seek(0);
        m_position = 0;
    }
    return got;
}

}
