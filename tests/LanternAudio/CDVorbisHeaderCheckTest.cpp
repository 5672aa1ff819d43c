// The Vorbis header check: every file a real encoder writes passes; codebooks past the
// bounds are refused wherever libogg would find them (behind junk, behind a page whose
// checksum fails, in a second stream or a later link, across pages); headers whose pages
// libogg could take more than one way are refused; other files pass unread. What lies
// behind ID3 tags is the opener's (CDSoundTagsTest).

#include <fcntl.h>
#include <unistd.h>

#include <sndfile.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioFixtures.h"
#include "AudioTestFixture.h"
#include "LanternAudio/CDVorbisHeaderCheck.h"
#include "OggVorbisFixtures.h"

using namespace LanternAudio;
using lantern_test::Bytes;
using lantern_test::Codebook;
using lantern_test::vorbisHeaders;

namespace {

typedef CDVorbisHeaderCheck Check;

// "" when accepted, the reason otherwise.
std::string verdict(const Bytes& bytes)
{
    std::string reason;
    return Check::acceptsBytes(bytes.data(), bytes.size(), &reason) ? "" : reason.empty() ? "refused, no reason" : reason;
}

Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Two streams' header pages interleaved: both first pages, then the rest of each.
Bytes multiplexed(const Bytes& first, const Bytes& second)
{
    const std::vector<size_t> a = lantern_test::oggPageOffsets(first);
    const std::vector<size_t> b = lantern_test::oggPageOffsets(second);
    return joined({Bytes(first.begin(), first.begin() + a[1]), Bytes(second.begin(), second.begin() + b[1]),
                   Bytes(first.begin() + a[1], first.end()), Bytes(second.begin() + b[1], second.end())});
}

const std::string kOverflowing = "a Vorbis codebook of 8388607 entries, more than 65536";
const std::string kTooMany = "Vorbis codebooks of more than 262144 entries or 1048576 values in all";
const std::string kOutOfOrder = "an Ogg page out of order among a stream's headers";
const std::string kBroken = "a broken Vorbis header";
const Bytes kWaveHeader = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};

}

TEST(CDVorbisHeaderCheck, WhatTheEncoderWritesAtEveryRateAndQualityPasses)
{
    char folder[] = "/tmp/lantern-vorbis-check-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/real.ogg";
    const std::vector<float> music = lantern_test::pluckedStrings(2, 48000, 0.2, 0.9f);
    for (int rate : {8000, 22050, 44100, 48000}) {
        for (int channels : {1, 2}) {
            for (double quality : {0.0, 0.5, 1.0}) {
                SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels, quality " +
                             std::to_string(quality));
                std::vector<float> samples;
                for (size_t i = 0; i < music.size() / 2 * channels; ++i)
                    samples.push_back(music[i / channels * 2 + i % channels]);
                ASSERT_TRUE(lantern_test::writeFloats(file, SF_FORMAT_OGG | SF_FORMAT_VORBIS, channels, rate, samples,
                                                      quality));
                EXPECT_EQ(verdict(lantern_test::readSoundBytes(file)), "");
            }
        }
    }
    unlink(file.c_str());
    rmdir(folder);
}

TEST(CDVorbisHeaderCheck, CodebooksPastTheBoundsAreRefused)
{
    const uint32_t most = Check::kMaxCodebookEntries;
    const struct
    {
        const char* name;
        std::vector<Codebook> books;
        std::string verdict;
    } cases[] = {
        {"one book at the bound", {Codebook{most}}, ""},
        {"one book past it", {Codebook{most + 1}}, "a Vorbis codebook of 65537 entries, more than 65536"},
        {"the stack overflow's book", {Codebook{8388607}}, kOverflowing},
        {"books at the bound in all", std::vector<Codebook>(4, Codebook{most}), ""},
        {"one entry more in all", {Codebook{most}, Codebook{most}, Codebook{most}, Codebook{most}, Codebook{1}}, kTooMany},
        {"values at the bound", {Codebook{most, 16}}, ""},
        {"values past it", {Codebook{most, 16}, Codebook{1, 1}}, kTooMany},
        // The lengths and lookups of the first books walked bit by bit: the second is found.
        {"after plain lengths", {Codebook{300, 1, Codebook::kPlain}, Codebook{most + 1}},
         "a Vorbis codebook of 65537 entries, more than 65536"},
        {"after sparse lengths", {Codebook{300, 1, Codebook::kSparse}, Codebook{most + 1}},
         "a Vorbis codebook of 65537 entries, more than 65536"},
        {"after a lattice", {Codebook{81, 4, Codebook::kOrdered, 1}, Codebook{most + 1}},
         "a Vorbis codebook of 65537 entries, more than 65536"},
        {"after a table", {Codebook{100, 3, Codebook::kPlain, 2}, Codebook{most + 1}},
         "a Vorbis codebook of 65537 entries, more than 65536"},
        {"real-sized books of every kind", {Codebook{300, 1, Codebook::kPlain}, Codebook{81, 4, Codebook::kSparse, 1},
                                            Codebook{100, 3, Codebook::kOrdered, 2}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdict(vorbisHeaders(c.books, true)), c.verdict);
        // Cut after the books, as a cost bomb is: refused by the bounds before libvorbis sees
        // it, or by libvorbis here.
        EXPECT_EQ(verdict(vorbisHeaders(c.books, false)), c.verdict.empty() ? kBroken : c.verdict);
    }
    EXPECT_EQ(verdict(lantern_test::stackOverflowingVorbis()), kOverflowing);
    EXPECT_EQ(verdict(lantern_test::gigabyteVorbis()), kOverflowing);
}

TEST(CDVorbisHeaderCheck, OverflowingBooksAreFoundWhereverLiboggWouldFindThem)
{
    const Bytes bad = lantern_test::stackOverflowingVorbis();
    const Bytes good = vorbisHeaders({Codebook{256}}, true, 7);
    // A page whose checksum fails, claiming the bad stream as its body: libogg skips its
    // header and finds the pages inside.
    Bytes decoy = bad;
    decoy.insert(decoy.begin(), {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 1,
                                 static_cast<unsigned char>(bad.size() > 255 ? 255 : bad.size())});
    // A setup header of 75 KB, more than a page holds.
    const Bytes paged = vorbisHeaders({Codebook{60000, 1, Codebook::kPlain}, Codebook{60000, 1, Codebook::kPlain},
                                       Codebook{8388607}},
                                      true);
    const struct
    {
        const char* name;
        Bytes file;
    } cases[] = {
        {"alone", bad},
        // A page header of no segments whose checksum fails, and junk: libogg looks further.
        {"behind junk", joined({Bytes{'O', 'g', 'g', 'S'}, Bytes(40, 0), Bytes(100, 'x'), bad})},
        {"inside a page whose checksum fails", decoy},
        {"in a second stream", multiplexed(good, vorbisHeaders({Codebook{8388607}}, true, 8))},
        {"in a later link", joined({good, bad})},
        {"across pages", paged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdict(c.file), kOverflowing);
    }
    EXPECT_EQ(lantern_test::oggPageOffsets(paged).size(), 3u);
}

TEST(CDVorbisHeaderCheck, HeaderPagesLiboggCouldTakeAnotherWayAreRefused)
{
    const Bytes good = vorbisHeaders({Codebook{256}}, true);
    const std::vector<size_t> pages = lantern_test::oggPageOffsets(good);
    ASSERT_EQ(pages.size(), 2u);
    // The second header page renumbered, and marked as continuing a packet.
    Bytes gap = good;
    gap[pages[1] + 18] = 5;
    lantern_test::resealOggPage(gap, pages[1]);
    Bytes continued = good;
    continued[pages[1] + 5] |= 1;
    lantern_test::resealOggPage(continued, pages[1]);
    Bytes version = good;
    version[pages[1] + 4] = 1;
    lantern_test::resealOggPage(version, pages[1]);
    // Streams without end: each a page of one packet that is no Vorbis header.
    Bytes streams;
    for (uint32_t serial = 0; serial <= Check::kMaxStreams; ++serial) {
        Bytes page = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            page.push_back(static_cast<unsigned char>(serial >> (8 * i)));
        page.insert(page.end(), {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 'x'});
        lantern_test::resealOggPage(page, 0);
        streams.insert(streams.end(), page.begin(), page.end());
    }
    const Bytes fewer(streams.begin(), streams.begin() + static_cast<long>(streams.size() / (Check::kMaxStreams + 1) *
                                                                             Check::kMaxStreams));
    const struct
    {
        const char* name;
        Bytes file;
        std::string verdict;
    } cases[] = {
        {"in order", good, ""},
        {"a page missing", gap, kOutOfOrder},
        {"a packet continued from nothing", continued, kOutOfOrder},
        {"a page of another version", version, kOutOfOrder},
        {"as many streams as allowed", fewer, ""},
        {"one stream more", streams, "more than 64 Ogg streams"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdict(c.file), c.verdict);
    }
}

TEST(CDVorbisHeaderCheck, HeadersLibvorbisWouldRefuseOrThatEndEarlyAreRefusedHere)
{
    // libsndfile keeps what libvorbis read of headers that then fail: they never reach it.
    const Bytes good = vorbisHeaders({Codebook{256}}, true);
    const std::vector<size_t> pages = lantern_test::oggPageOffsets(good);
    Bytes silent = good;
    silent[pages[0] + 28 + 11] = 0;  // no channels
    lantern_test::resealOggPage(silent, pages[0]);
    const struct
    {
        const char* name;
        Bytes file;
        std::string verdict;
    } cases[] = {
        {"an identification header of no channels", silent, kBroken},
        {"cut inside its setup header", Bytes(good.begin(), good.end() - 3), "a Vorbis stream whose headers end early"},
        {"a setup header past the bound", vorbisHeaders(std::vector<Codebook>(8, Codebook{60000, 1, Codebook::kPlain}), true),
         "a Vorbis header of more than 262144 bytes"},
        // A picture in the comments: the header stands in as an empty one.
        {"a comment header past the bound", vorbisHeaders({Codebook{256}}, true, 1, std::string(300000, 'v')), ""},
        // What is no Vorbis stream, or can not be told to be one, is the decoder's to judge.
        {"empty", {}, ""},
        {"a WAV header", kWaveHeader, ""},
        {"a WAV whose data holds an Ogg stream", joined({kWaveHeader, lantern_test::stackOverflowingVorbis()}), ""},
        {"cut inside its first page", Bytes(good.begin(), good.begin() + 40), ""},
        {"the capture pattern alone", {'O', 'g', 'g', 'S'}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdict(c.file), c.verdict);
    }
}

TEST(CDVorbisHeaderCheck, AFileIsReadThroughItsDescriptor)
{
    char folder[] = "/tmp/lantern-vorbis-check-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/bad.ogg";
    // A Vorbis stream longer than the reader's window of two pages: the bad link comes last.
    const std::vector<float> music = lantern_test::pluckedStrings(2, 44100, 5.0, 0.9f);
    ASSERT_TRUE(lantern_test::writeFloats(file, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, music, 1.0));
    Bytes bytes = lantern_test::readSoundBytes(file);
    ASSERT_GT(bytes.size(), 2 * CDOggPageReader::kMaxPageBytes);
    const Bytes bad = lantern_test::stackOverflowingVorbis();
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    ASSERT_TRUE(lantern_test::writeSoundBytes(file, bytes));
    const int fd = open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string reason;
    EXPECT_FALSE(Check::acceptsFile(fd, &reason));
    EXPECT_EQ(reason, kOverflowing);
    close(fd);
    unlink(file.c_str());
    rmdir(folder);
}
