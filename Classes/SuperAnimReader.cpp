/*
 * Decodes a .sam byte stream in one pass: first the header and bounds, then the image list with
 * each image's placement, then the frames. Frames are stored as changes, so a table of shown
 * objects keyed by id carries over from frame to frame. Each frame's flags remove, add and move
 * objects in that table and may open a labelled section. A copy of the whole table then becomes
 * that frame's object list. After the last frame the labels are sorted, and each is closed where
 * the next one begins.
 */
#include "SuperAnimReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "BufferReader.h"

namespace SuperAnim {

namespace {

// Positions and bounds are stored in twentieths, so a stored 200 reads as 10.
const float kPixelsPerUnit = 20.0f;
const float kFixedOne = 65536.0f;
const unsigned char kFlagRemovals = 0x01;
const unsigned char kFlagAdditions = 0x02;
const unsigned char kFlagMoves = 0x04;
const unsigned char kFlagLabel = 0x08;
const unsigned int kAddedIdMask = 0x7FF;
const unsigned int kMovedIdMask = 0x3FF;
const unsigned int kMoveLongTranslation = 0x0800;
const unsigned int kMoveMatrix = 0x1000;
const unsigned int kMoveColor = 0x2000;
const unsigned int kMoveRotation = 0x4000;

int32_t readS32(BufferReader& reader)
{
    return static_cast<int32_t>(reader.ReadLong());
}

uint16_t readU16(BufferReader& reader)
{
    return static_cast<uint16_t>(reader.ReadShort());
}

float units(int32_t value)
{
    return static_cast<float>(value) / kPixelsPerUnit;
}

// b and c are stored negated; INT32_MIN has no negation in 32 bits.
float negated(int32_t value)
{
    return static_cast<float>(-static_cast<int64_t>(value));
}

// The four 16.16 values a, b, c, d with b and c negated, over the given scale.
void readLinear(BufferReader& reader, float scale, SuperAnimTransform& transform)
{
    const int32_t a = readS32(reader);
    const int32_t b = readS32(reader);
    const int32_t c = readS32(reader);
    const int32_t d = readS32(reader);
    // With scale 65536 a stored 65536 gives 1.0; images pass 65536 times 20, so for them a stored
    // 1310720 gives 1.0.
    transform.matrix.m[0][0] = static_cast<float>(a) / scale;
    transform.matrix.m[0][1] = negated(b) / scale;
    transform.matrix.m[1][0] = negated(c) / scale;
    transform.matrix.m[1][1] = static_cast<float>(d) / scale;
}

void readImage(BufferReader& reader, SuperAnimImage& image)
{
    image.name = reader.ReadString();
    image.width = reader.ReadShort();
    image.height = reader.ReadShort();
    // The placement's translation is in twentieths, like the bounds.
    readLinear(reader, kFixedOne * kPixelsPerUnit, image.placement);
    image.placement.matrix.m[0][2] = units(reader.ReadShort());
    image.placement.matrix.m[1][2] = units(reader.ReadShort());
}

SuperAnimTransform readMoveTransform(BufferReader& reader, unsigned int word)
{
    SuperAnimTransform transform;
    // A full matrix wins over a rotation. With neither flag the transform keeps its default linear
    // part. A translation is read in every case.
    if (word & kMoveMatrix)
    {
        readLinear(reader, kFixedOne, transform);
    }
    else if (word & kMoveRotation)
    {
        // The stored short over 1000 is the angle in radians: 1571 gives 1.571, where cos is about
        // 0 and sin about 1.
        const float theta = static_cast<float>(reader.ReadShort()) / 1000.0f;
        transform.matrix.m[0][0] = std::cos(theta);
        transform.matrix.m[0][1] = std::sin(theta);
        transform.matrix.m[1][0] = -std::sin(theta);
        transform.matrix.m[1][1] = std::cos(theta);
    }
    // With the long-translation flag the translation is two 32-bit values, otherwise two shorts;
    // both are in twentieths.
    if (word & kMoveLongTranslation)
    {
        transform.matrix.m[0][2] = units(readS32(reader));
        transform.matrix.m[1][2] = units(readS32(reader));
    }
    else
    {
        transform.matrix.m[0][2] = units(reader.ReadShort());
        transform.matrix.m[1][2] = units(reader.ReadShort());
    }
    return transform;
}

typedef std::map<int, SuperAnimObject> ObjectTable;

void readMoves(BufferReader& reader, ObjectTable& objects)
{
    const int count = reader.ReadByte();
    for (int i = 0; i < count; ++i)
    {
        // The low ten bits of the word are the object id; higher bits pick the transform form and
        // whether a colour follows.
        const unsigned int word = readU16(reader);
        const SuperAnimTransform transform = readMoveTransform(reader, word);
        Color color;
        const bool hasColor = (word & kMoveColor) != 0;
        if (hasColor)
        {
            color.r = reader.ReadByte();
            color.g = reader.ReadByte();
            color.b = reader.ReadByte();
            color.a = reader.ReadByte();
        }
        // A move of an object that is not shown is read whole and dropped, so the next
        // record starts where it should.
        auto found = objects.find(static_cast<int>(word & kMovedIdMask));
        if (found == objects.end())
        {
            continue;
        }
        // Only a colour-flagged move changes the colour; otherwise the colour set when the object
        // was added stays.
        found->second.transform = transform;
        if (hasColor)
        {
            found->second.color = color;
        }
    }
}

void readFrameChanges(BufferReader& reader, unsigned char flags, ObjectTable& objects)
{
    // Removals, additions and moves run in this order. So a frame can remove an id and add it
    // anew, and its moves reach objects added in the same frame.
    if (flags & kFlagRemovals)
    {
        const int count = reader.ReadByte();
        for (int i = 0; i < count; ++i)
        {
            objects.erase(reader.ReadShort());
        }
    }
    if (flags & kFlagAdditions)
    {
        const int count = reader.ReadByte();
        for (int i = 0; i < count; ++i)
        {
            // The low eleven bits are the id. An id already shown is reused in place: it keeps its
            // transform but gets the new image index and an opaque white colour.
            const int id = static_cast<int>(readU16(reader) & kAddedIdMask);
            SuperAnimObject& obj = objects[id];
            obj.objectId = id;
            obj.imageIndex = reader.ReadByte();
            obj.color = Color(255, 255, 255, 255);
        }
    }
    if (flags & kFlagMoves)
    {
        readMoves(reader, objects);
    }
}

void closeSections(SuperAnimMainDef& def)
{
    // Labels are pushed in frame order while reading; the stable sort keeps that order among
    // labels the comparator ranks as equal.
    std::stable_sort(def.labels.begin(), def.labels.end(), SuperAnimLabelLess);
    for (size_t i = 0; i < def.labels.size(); ++i)
    {
        // Each section ends one frame before the next label starts, and the last one ends at the
        // animation's last frame. With frameCount 25 and labels at frames 0 and 10, the sections
        // are 0–9 and 10–24.
        def.labels[i].lastFrame = i + 1 < def.labels.size() ? def.labels[i + 1].firstFrame - 1 : def.lastFrame;
    }
}

}

const char* SuperAnimReader::Read(const unsigned char* data, size_t size, SuperAnimMainDef& def,
                                  size_t maxObjectCopies)
{
    BufferReader reader;
    reader.SetData(data, size);
    // A wrong magic or version returns before def is reset, so those refusals leave def untouched.
    if (reader.ReadLong() != kMagic)
    {
        return "not a .sam file";
    }
    if (reader.ReadLong() != kVersion)
    {
        return "unknown version";
    }
    def = SuperAnimMainDef();
    def.frameRate = reader.ReadByte();
    // Bounds are truncated to whole units after dividing by twenty: 205 gives 10.
    def.boundsX = static_cast<int>(units(readS32(reader)));
    def.boundsY = static_cast<int>(units(readS32(reader)));
    def.boundsWidth = static_cast<int>(units(readS32(reader)));
    def.boundsHeight = static_cast<int>(units(readS32(reader)));

    const int imageCount = reader.ReadShort();
    // A count read as negative is refused before any resize.
    if (imageCount < 0)
    {
        return "negative image count";
    }
    def.images.resize(static_cast<size_t>(imageCount));
    for (SuperAnimImage& image : def.images)
    {
        readImage(reader, image);
    }

    const int frameCount = reader.ReadShort();
    if (frameCount < 0)
    {
        return "negative frame count";
    }
    def.firstFrame = 0;
    // With no frames, lastFrame is -1 and no frame record is read.
    def.lastFrame = frameCount - 1;
    def.frames.resize(static_cast<size_t>(frameCount));
    ObjectTable objects;
    size_t copies = 0;
    for (int f = 0; f < frameCount; ++f)
    {
        const unsigned char flags = reader.ReadByte();
        readFrameChanges(reader, flags, objects);
        if (flags & kFlagLabel)
        {
            SuperAnimLabel label;
            label.name = reader.ReadString();
            label.firstFrame = f;
            def.labels.push_back(std::move(label));
        }
        // This is a running total of copies over all frames so far: 100 frames of 20 objects each
        // come to 2000. It is checked before the frame's list is filled, so a refusal stops before
        // that frame is stored.
        copies += objects.size();
        if (copies > maxObjectCopies)
        {
            return "too many objects over its frames";
        }
        std::vector<SuperAnimObject>& shown = def.frames[static_cast<size_t>(f)].objects;
        shown.reserve(objects.size());
        // The table is a map, so each frame lists its objects in ascending id order.
        for (const auto& entry : objects)
        {
            shown.push_back(entry.second);
        }
    }
    closeSections(def);
    return nullptr;
}

}
