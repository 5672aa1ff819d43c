#include "SoundTagFixtures.h"

#include <cstring>
#include <string>

namespace lantern_test {

namespace {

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
    Bytes body = {3};  // UTF-8
    putText(body, text);
    return id3v2Frame(version, id, body);
}

Bytes apeItem(const std::string& key, const std::string& value)
{
    Bytes item;
    putLittle32(item, value.size());
    putLittle32(item, 0);
    putText(item, key);
    item.push_back(0);
    putText(item, value);
    return item;
}

Bytes apeHeaderOrFooter(size_t tagBytes, size_t items, bool header)
{
    Bytes out;
    putText(out, "APETAGEX");
    putLittle32(out, 2000);
    putLittle32(out, tagBytes);
    putLittle32(out, items);
    putLittle32(out, 0x80000000u | (header ? 0x20000000u : 0));  // it has a header; this is it
    out.insert(out.end(), 8, 0);
    return out;
}

}

Bytes id3v2Tag(int version, const Bytes& frames, bool footer)
{
    Bytes tag = {'I', 'D', '3', static_cast<unsigned char>(version), 0, static_cast<unsigned char>(footer ? 0x10 : 0)};
    putSynchsafe(tag, frames.size());
    tag.insert(tag.end(), frames.begin(), frames.end());
    if (footer) {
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
    Bytes picture = {0};  // Latin-1
    putText(picture, "image/jpeg");
    picture.push_back(0);
    picture.push_back(3);  // front cover
    picture.push_back(0);  // no description
    Bytes jpeg(pictureBytes, 0x5A);
    jpeg[0] = 0xFF;
    jpeg[1] = 0xD8;
    picture.insert(picture.end(), jpeg.begin(), jpeg.end());
    const Bytes apic = id3v2Frame(3, "APIC", picture);
    frames.insert(frames.end(), apic.begin(), apic.end());
    frames.insert(frames.end(), 1024, 0);  // the padding taggers leave for edits
    return id3v2Tag(3, frames);
}

Bytes behindTags(int count, const Bytes& file)
{
    Bytes out;
    for (int i = 0; i < count; ++i) {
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
    Bytes tag = apeHeaderOrFooter(tagBytes, 2, true);
    tag.insert(tag.end(), items.begin(), items.end());
    const Bytes footer = apeHeaderOrFooter(tagBytes, 2, false);
    tag.insert(tag.end(), footer.begin(), footer.end());
    return tag;
}

Bytes followedBy(Bytes bytes, const Bytes& tail)
{
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

}
