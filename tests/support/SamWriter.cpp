/*
 * Serializes a SamFile into the .sam byte layout and writes it to disk. ByteSink collects
 * little-endian integers and length-prefixed text, and writeMove and writeFrame put each frame's
 * optional sections behind flag bits. samBytes writes the header, then the image table, then the
 * frames, in that order.
 */
#include "SamWriter.h"

#include <filesystem>
#include <fstream>

namespace lantern_test {

namespace {

// Growing byte buffer where every multi-byte value goes out low byte first, so u32(0x01020304)
// appends 04 03 02 01.
class ByteSink
{
public:
    void u8(uint8_t v) { m_bytes.push_back(v); }
    void u16(uint16_t v)
    {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void s16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void s32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    // A 16-bit length, then the raw characters, with no terminator.
    void text(const std::string& s)
    {
        s16(static_cast<int16_t>(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    }
    std::vector<uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

void writeMove(ByteSink& out, const SamMove& move)
{
    uint16_t word = move.word;
    // Bits 0x0800 to 0x4000 mark which parts follow, and the object id keeps the low bits of word.
    word |= move.longTranslation ? 0x0800 : 0;
    word |= move.matrix ? 0x1000 : 0;
    word |= move.color ? 0x2000 : 0;
    word |= move.rotation ? 0x4000 : 0;
    out.u16(word);
    // A matrix wins over a rotation: with both set, both flag bits go out but only the four matrix
    // values follow.
    if (move.matrix)
    {
        out.s32(move.matrix->a);
        out.s32(move.matrix->b);
        out.s32(move.matrix->c);
        out.s32(move.matrix->d);
    }
    else if (move.rotation)
    {
        out.s16(*move.rotation);
    }
    // A long translation writes full 32-bit values; otherwise tx and ty are cut to their low 16
    // bits.
    if (move.longTranslation)
    {
        out.s32(move.tx);
        out.s32(move.ty);
    }
    else
    {
        out.s16(static_cast<int16_t>(move.tx));
        out.s16(static_cast<int16_t>(move.ty));
    }
    if (move.color)
    {
        out.u8(move.color->r);
        out.u8(move.color->g);
        out.u8(move.color->b);
        out.u8(move.color->a);
    }
}

void writeFrame(ByteSink& out, const SamFrame& frame)
{
    uint8_t flags = 0;
    // One bit per section present, and a section is written only when its bit is set, in this
    // order.
    flags |= frame.removals.empty() ? 0 : 0x01;
    flags |= frame.additions.empty() ? 0 : 0x02;
    flags |= frame.moves.empty() ? 0 : 0x04;
    flags |= frame.label ? 0x08 : 0;
    out.u8(flags);
    if (!frame.removals.empty())
    {
        // Section counts are single bytes, so a list of 256 entries is written with a count of 0.
        out.u8(static_cast<uint8_t>(frame.removals.size()));
        for (int16_t id : frame.removals)
        {
            out.s16(id);
        }
    }
    if (!frame.additions.empty())
    {
        out.u8(static_cast<uint8_t>(frame.additions.size()));
        for (const SamAddition& addition : frame.additions)
        {
            out.u16(addition.word);
            out.u8(addition.image);
        }
    }
    if (!frame.moves.empty())
    {
        out.u8(static_cast<uint8_t>(frame.moves.size()));
        for (const SamMove& move : frame.moves)
        {
            writeMove(out, move);
        }
    }
    if (frame.label)
    {
        out.text(*frame.label);
    }
}

}

std::vector<uint8_t> samBytes(const SamFile& file)
{
    ByteSink out;
    out.u32(file.magic);
    out.u32(file.version);
    out.u8(file.frameRate);
    out.s32(file.x);
    out.s32(file.y);
    out.s32(file.width);
    out.s32(file.height);
    // An override count goes out as given while the images still come from the list, which is how
    // a test makes the count disagree with the data.
    out.s16(file.imageCount.value_or(static_cast<int16_t>(file.images.size())));
    for (const SamImage& image : file.images)
    {
        out.text(image.name);
        out.s16(image.width);
        out.s16(image.height);
        out.s32(image.a);
        out.s32(image.b);
        out.s32(image.c);
        out.s32(image.d);
        out.s16(image.tx);
        out.s16(image.ty);
    }
    out.s16(file.frameCount.value_or(static_cast<int16_t>(file.frames.size())));
    for (const SamFrame& frame : file.frames)
    {
        writeFrame(out, frame);
    }
    return std::move(out.bytes());
}

bool writeSamFile(const std::string& path, const SamFile& file)
{
    std::error_code error;
    const std::filesystem::path target(path);
    if (target.has_parent_path())
    {
        // Folder errors go into error and are not thrown; a missing folder shows up as the stream
        // failing to open.
        std::filesystem::create_directories(target.parent_path(), error);
    }
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    const std::vector<uint8_t> bytes = samBytes(file);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // False when the file could not be opened or the write failed.
    return static_cast<bool>(stream);
}

}
