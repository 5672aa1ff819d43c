#ifndef LANTERN_TEST_AUDIOFIXTURES_H
#define LANTERN_TEST_AUDIOFIXTURES_H

// Sound files written by libsndfile for the audio tests, and readings of recorded output.

#include <cstdint>
#include <string>
#include <vector>

namespace lantern_test {

struct Tone
{
    int format;           // libsndfile major | subtype
    int channels = 1;
    int sampleRate = 44100;
    double seconds = 0.1;
    double frequency = 1000;
    double amplitude = 0.5;  // of full scale
};

// Writes a sine tone; false when libsndfile refuses the format.
bool writeTone(const std::string& path, const Tone& tone);

// Writes frames of a mono 16-bit tone at 8000 Hz as FLAC whose stream information claims
// claimedFrames instead; false when it can not be written.
bool writeClaimingFlac(const std::string& path, uint64_t frames, uint64_t claimedFrames);

// Sets the frame count a FLAC file's stream information gives; 0 says it is not known, as
// streaming encoders write it. False when the file can not be written.
bool setFlacTotalFrames(const std::string& path, uint64_t frames);

// Cuts a FLAC file after its metadata blocks: it still claims its frames and holds none.
// False when the file is no FLAC file or holds nothing past them.
bool cutFlacAfterMetadata(const std::string& path);

// Puts a metadata block claiming length bytes (the last) after a FLAC file's stream
// information. False when the file is no FLAC file.
bool claimFlacMetadata(const std::string& path, uint32_t length);

// Breaks the last page of an Ogg file: libsndfile opens it and, finding no end, claims
// SF_COUNT_MAX frames. False when the file is no Ogg file of several pages.
bool breakLastOggPage(const std::string& path);

// The frames libsndfile gives of the file, read to its end, and the count its header gave;
// -1 when it does not open.
long long framesReadBySndfile(const std::string& path, long long* claimed);

// The samples the effects' loader decodes of the file: none where it refuses it.
std::vector<short> effectSamples(const std::string& path);

// How many samples lie more than one step from the reference, and the first of them: empty
// where none does.
std::string departures(const std::vector<short>& decoded, const std::vector<short>& reference);

// How many times the text comes in the log.
size_t linesWith(const std::string& log, const std::string& text);

// The samples of a mono 16-bit file, as libsndfile reads them.
std::vector<short> readMono(const std::string& path, int* sampleRate);

// The sample span [first, last] whose magnitude passes threshold; false when none does.
bool soundSpan(const std::vector<short>& samples, int threshold, size_t* first, size_t* last);

// Rising zero crossings per second over [first, last].
double crossingsPerSecond(const std::vector<short>& samples, size_t first, size_t last, int sampleRate);

// The largest magnitude over [first, last].
int peak(const std::vector<short>& samples, size_t first, size_t last);

// Runs of at least minimum samples inside [first, last] whose magnitudes stay below threshold.
std::vector<std::pair<size_t, size_t>> quietRuns(const std::vector<short>& samples, size_t first, size_t last,
                                                 int threshold, size_t minimum);

}

#endif
