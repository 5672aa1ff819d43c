/*
 * Builds the byte images of audio tags for tests: ID3v2 tags of major versions 2, 3 and 4, ID3v1,
 * APE v1 and v2, a Lyrics3 v2 block, and FLAC metadata blocks spliced into a real FLAC stream. The
 * helpers in the unnamed namespace append fixed-width integers and text to a growing Bytes vector.
 * They then wrap bodies in frames, items, headers or blocks, and the exported builders assemble
 * those into whole tags. Each size field is computed from the bytes actually appended, so editing
 * a title or padding length keeps the tag self-consistent. Callers join tags to a sound file with
 * behindTags or followedBy.
 */
#include "SoundTagFixtures.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace lantern_test {

namespace {

// Writes four bytes of seven bits each, high group first, so no byte has its top bit set; for
// example 300 becomes 00 00 02 2C, since 300 = 2 * 128 + 44. Values of 2^28 or more lose their
// high bits.
void putSynchsafe(Bytes& out, size_t value)
{
    for (int shift = 21; shift >= 0; shift -= 7)
        out.push_back(static_cast<unsigned char>((value >> shift) & 0x7F));
}

void putBig32(Bytes& out, size_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void putLittle32(Bytes& out, size_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void putText(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// A frame of ID3v2.3 (plain 32-bit size) or v2.4 (seven bits a byte).
Bytes id3v2Frame(int version, const char* id, const Bytes& body)
{
    // The frame is the four-character ID, a size that counts only the body, two zero flag bytes,
    // then the body.
    Bytes frame(id, id + 4);
    if (version == 4)
        putSynchsafe(frame, body.size());
    else
        putBig32(frame, body.size());
    frame.push_back(0);
    frame.push_back(0);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

Bytes textFrame(int version, const char* id, const std::string& text)
{
    // The leading encoding byte is part of the body and so is counted in the frame size.
    Bytes body = {3};  // UTF-8
    putText(body, text);
    return id3v2Frame(version, id, body);
}

Bytes apeItem(const std::string& key, const std::string& value)
{
    // Each item is the value's length and a flags word, both little-endian, then the key with a
    // NUL terminator, then the value; "Title" with a 15-byte value takes 8 + 5 + 1 + 15 = 29
    // bytes.
    Bytes item;
    putLittle32(item, value.size());
    putLittle32(item, 0);
    putText(item, key);
    item.push_back(0);
    putText(item, value);
    return item;
}

// An APE tag's header or footer, of the version (2000 or 1000) and flags.
Bytes apeHeaderOrFooter(size_t version, size_t tagBytes, size_t items, size_t flags)
{
    Bytes out;
    putText(out, "APETAGEX");
    putLittle32(out, version);
    putLittle32(out, tagBytes);
    putLittle32(out, items);
    putLittle32(out, flags);
    // Eight reserved zero bytes bring the block to 32 bytes, which is the footerBytes that apeTag
    // and apeV1Tag add.
    out.insert(out.end(), 8, 0);
    return out;
}

// After every 0xFF a zero, as an unsynchronised ID3v2 tag holds its frames.
Bytes unsynchronised(const Bytes& bytes)
{
    Bytes out;
    for (unsigned char byte : bytes) {
        out.push_back(byte);
        if (byte == 0xFF)
            out.push_back(0);
    }
    return out;
}

// A JPEG of the bytes given: its marker, then filler.
Bytes jpegBytes(size_t size)
{
    // Any size below 4 gets only the first bytes of the marker, and a size of 0 gets none.
    Bytes jpeg(size, 0x5A);
    const unsigned char marker[4] = {0xFF, 0xD8, 0xFF, 0xE0};
    std::copy(marker, marker + std::min<size_t>(size, 4), jpeg.begin());
    return jpeg;
}

// A FLAC metadata block's header and body; the last flag is set by the caller.
Bytes flacBlock(unsigned char type, const Bytes& body)
{
    // The header is the type byte followed by a 24-bit big-endian body length.
    Bytes block = {type, static_cast<unsigned char>(body.size() >> 16), static_cast<unsigned char>(body.size() >> 8),
                   static_cast<unsigned char>(body.size())};
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

Bytes flacComments()
{
    Bytes body;
    const std::string vendor = "reference libFLAC 1.4.2 20221022";
    // Vorbis comment lengths are little-endian, unlike the big-endian FLAC block header around
    // them.
    putLittle32(body, vendor.size());
    putText(body, vendor);
    const std::string comments[] = {"TITLE=Harbour at dusk", "ARTIST=The Lantern Band"};
    // The count of 2 must match the entries in comments.
    putLittle32(body, 2);
    for (const std::string& comment : comments) {
        putLittle32(body, comment.size());
        putText(body, comment);
    }
    return body;
}

Bytes flacPicture(size_t pictureBytes)
{
    Bytes body;
    putBig32(body, 3);  // front cover
    // The 10 is the length of "image/jpeg", which follows it.
    putBig32(body, 10);
    putText(body, "image/jpeg");
    putBig32(body, 0);  // no description
    for (size_t value : {300, 300, 24, 0})  // width, height, depth, colours
        putBig32(body, value);
    putBig32(body, pictureBytes);
    const Bytes jpeg = jpegBytes(pictureBytes);
    body.insert(body.end(), jpeg.begin(), jpeg.end());
    return body;
}

}

Bytes id3v2Tag(int version, const Bytes& frames, bool footer)
{
    // The header is "ID3", the major version, a zero revision and the flags byte (0x10 marks a
    // footer), followed by the synchsafe size. That size counts the frames only, never the 10-byte
    // header or footer.
    Bytes tag = {'I', 'D', '3', static_cast<unsigned char>(version), 0, static_cast<unsigned char>(footer ? 0x10 : 0)};
    putSynchsafe(tag, frames.size());
    tag.insert(tag.end(), frames.begin(), frames.end());
    if (footer) {
        // The footer repeats the header with "3DI" in place of "ID3", so a reader scanning back
        // from the end can find the tag.
        tag.insert(tag.end(), {'3', 'D', 'I', static_cast<unsigned char>(version), 0, 0x10});
        putSynchsafe(tag, frames.size());
    }
    return tag;
}

Bytes coverArtTag(size_t pictureBytes)
{
    Bytes frames = textFrame(3, "TIT2", "Harbour at dusk");
    const Bytes artist = textFrame(3, "TPE1", "The Lantern Band");
    frames.insert(frames.end(), artist.begin(), artist.end());
    // The APIC body is an encoding byte, the NUL-terminated MIME type, the picture type and an
    // empty NUL-terminated description, followed by the image bytes.
    Bytes picture = {0};  // Latin-1
    putText(picture, "image/jpeg");
    picture.push_back(0);
    picture.push_back(3);  // front cover
    picture.push_back(0);  // no description
    const Bytes jpeg = jpegBytes(pictureBytes);
    picture.insert(picture.end(), jpeg.begin(), jpeg.end());
    const Bytes apic = id3v2Frame(3, "APIC", picture);
    frames.insert(frames.end(), apic.begin(), apic.end());
    // The padding lies inside the frames, so the tag size counts it.
    frames.insert(frames.end(), 1024, 0);  // the padding taggers leave for edits
    return id3v2Tag(3, frames);
}

Bytes behindTags(int count, const Bytes& file)
{
    Bytes out;
    for (int i = 0; i < count; ++i) {
        // Versions alternate 3, 4, 3, ..., and each title frame is built with its own tag's
        // version so that v2.4 frame sizes are synchsafe.
        const int version = 3 + i % 2;
        const Bytes tag = id3v2Tag(version, textFrame(version, "TIT2", "t" + std::to_string(i)));
        out.insert(out.end(), tag.begin(), tag.end());
    }
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

Bytes id3v1Tag()
{
    Bytes tag(128, 0);
    // The title starts at offset 3, and the 15 is its length; the rest of the 128 bytes stay zero
    // apart from the last byte.
    std::memcpy(tag.data(), "TAG", 3);
    std::memcpy(tag.data() + 3, "Harbour at dusk", 15);
    tag[127] = 12;  // genre: other
    return tag;
}

Bytes apeTag()
{
    Bytes items = apeItem("Title", "Harbour at dusk");
    const Bytes artist = apeItem("Artist", "The Lantern Band");
    items.insert(items.end(), artist.begin(), artist.end());
    const size_t footerBytes = 32;
    const size_t tagBytes = items.size() + footerBytes;  // the header is not counted
    const size_t hasHeader = 0x80000000u;
    const size_t isHeader = 0x20000000u;
    Bytes tag = apeHeaderOrFooter(2000, tagBytes, 2, hasHeader | isHeader);
    tag.insert(tag.end(), items.begin(), items.end());
    const Bytes footer = apeHeaderOrFooter(2000, tagBytes, 2, hasHeader);
    tag.insert(tag.end(), footer.begin(), footer.end());
    return tag;
}

Bytes apeV1Tag()
{
    Bytes tag = apeItem("Title", "Harbour at dusk");
    const Bytes footer = apeHeaderOrFooter(1000, tag.size() + 32, 1, 0);
    tag.insert(tag.end(), footer.begin(), footer.end());
    return tag;
}

Bytes lyrics3Block()
{
    Bytes block;
    putText(block, "LYRICSBEGIN");
    putText(block, "IND00003110");
    putText(block, "LYR00022[00:01]Harbour at dusk");
    // The six-digit size counts everything from LYRICSBEGIN up to this point: 11 + 11 + 30 = 52,
    // written as "000052", followed by the end marker.
    const std::string size = std::to_string(block.size());
    putText(block, std::string(6 - size.size(), '0') + size);
    putText(block, "LYRICS200");
    return block;
}

Bytes id3v22Tag()
{
    // Frames of a three-letter name and a three-byte size, no flags.
    Bytes frames;
    for (const char* text : {"TT2Harbour at dusk", "TP1The Lantern Band"}) {
        // Each source string is the three-letter ID followed by the text. The body is a zero
        // encoding byte plus the text, so "TT2Harbour at dusk" gives a 16-byte body.
        const std::string body = std::string(1, '\0') + (text + 3);  // Latin-1
        frames.insert(frames.end(), text, text + 3);
        for (int shift = 16; shift >= 0; shift -= 8)
            frames.push_back(static_cast<unsigned char>(body.size() >> shift));
        putText(frames, body);
    }
    // The 256 bytes of padding are counted in the tag size.
    frames.insert(frames.end(), 256, 0);
    Bytes tag = {'I', 'D', '3', 2, 0, 0};
    putSynchsafe(tag, frames.size());
    tag.insert(tag.end(), frames.begin(), frames.end());
    return tag;
}

Bytes extendedUnsynchronisedTag()
{
    const size_t paddingBytes = 512;
    Bytes body;
    // The size field of 6 excludes its own four bytes and counts the two flag bytes and the
    // four-byte padding size that follow.
    putBig32(body, 6);  // the extended header's size, then its flags and the padding's
    body.push_back(0);
    body.push_back(0);
    putBig32(body, paddingBytes);
    const Bytes title = textFrame(3, "TIT2", "Harbour at dusk");
    body.insert(body.end(), title.begin(), title.end());
    // A small cover: its JPEG marker holds the bytes unsynchronisation breaks up.
    Bytes picture = {0};
    putText(picture, "image/jpeg");
    picture.push_back(0);
    picture.push_back(3);
    picture.push_back(0);
    const Bytes jpeg = jpegBytes(64);
    picture.insert(picture.end(), jpeg.begin(), jpeg.end());
    const Bytes apic = id3v2Frame(3, "APIC", picture);
    body.insert(body.end(), apic.begin(), apic.end());
    body.insert(body.end(), paddingBytes, 0);
    // Unsynchronisation covers the extended header, the frames and the padding, and the tag size
    // is the length after the zero bytes are added. Frame sizes stay those of the bytes before
    // unsynchronisation.
    const Bytes stored = unsynchronised(body);
    const unsigned char unsynchronisation = 0x80;
    const unsigned char extendedHeader = 0x40;
    Bytes tag = {'I', 'D', '3', 3, 0, static_cast<unsigned char>(unsynchronisation | extendedHeader)};
    putSynchsafe(tag, stored.size());
    tag.insert(tag.end(), stored.begin(), stored.end());
    return tag;
}

Bytes withFlacMetadata(const Bytes& flac, size_t pictureBytes)
{
    // This is the "fLaC" marker, the four-byte block header and the 34-byte stream information
    // body, 42 bytes in all.
    const size_t streamInfoEnd = 4 + 4 + 34;
    if (flac.size() < streamInfoEnd || std::memcmp(flac.data(), "fLaC", 4) != 0)
        return {};
    // The blocks the encoder wrote after the stream information, less comments and padding,
    // which the tagger's take the place of.
    Bytes out(flac.begin(), flac.begin() + streamInfoEnd);
    // This clears the last-block flag of the stream information, because new blocks follow it.
    out[4] &= 0x7F;
    size_t at = streamInfoEnd;
    // The loop copies until a block flagged last, or until too few bytes remain for a header. A
    // block whose length runs past the file makes the whole result empty.
    for (bool last = (flac[4] & 0x80) != 0; !last && at + 4 <= flac.size();) {
        const unsigned char type = flac[at] & 0x7F;
        last = (flac[at] & 0x80) != 0;
        const size_t end = at + 4 + ((flac[at + 1] << 16) | (flac[at + 2] << 8) | flac[at + 3]);
        if (end > flac.size())
            return {};
        // Types 1 (padding) and 4 (Vorbis comment) are dropped and replaced by the new blocks
        // below.
        if (type != 1 && type != 4) {
            out.insert(out.end(), flac.begin() + at, flac.begin() + end);
            // Rewriting the copied header's first byte with the bare type clears any last flag,
            // because the new blocks come after it.
            out[out.size() - (end - at)] = type;
        }
        at = end;
    }
    const Bytes comments = flacBlock(4, flacComments());
    const Bytes picture = flacBlock(6, flacPicture(pictureBytes));
    // Only this padding block carries the last flag (0x80), so it ends the metadata.
    const Bytes padding = flacBlock(0x80 | 1, Bytes(8192, 0));
    for (const Bytes* block : {&comments, &picture, &padding})
        out.insert(out.end(), block->begin(), block->end());
    // Everything from the first audio frame onward is copied unchanged.
    out.insert(out.end(), flac.begin() + at, flac.end());
    return out;
}

Bytes followedBy(Bytes bytes, const Bytes& tail)
{
    // bytes is taken by value, so the caller's vector is left untouched.
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

}
