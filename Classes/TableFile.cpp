/*
 * Loads a whole file through the engine's file utilities into the handle's text buffer. It skips a
 * UTF-8 byte order mark and adds a terminating zero, then has the handle build the cell offsets
 * into that buffer. Lookups return pointers at those offsets, so cells live as long as the buffer
 * does.
 */
#include "TableFile.h"

#include <cstring>

#include "platform/CCFileUtils.h"
#include "tagTableFileHandle.h"

namespace {

const unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

}

TableFile::TableFile() : m_handle(new tagTableFileHandle)
{
}

TableFile::~TableFile()
{
    Clear();
}

bool TableFile::Load(const char* path, char separator, bool)
{
    unsigned long size = 0;
    unsigned char* bytes =
        lantern::CCFileUtils::sharedFileUtils()->getFileData(path ? path : "", "rb", &size, true);
    // Frees the file's bytes on every return.
    std::unique_ptr<unsigned char[]> owned(bytes);
    if (!bytes || size == 0)
    {
        return false;
    }
    // The table is cleared only after a non-empty read, so a failed load keeps the previous table.
    Clear();
    size_t skip = 0;
    if (size >= sizeof(kByteOrderMark) && memcmp(bytes, kByteOrderMark, sizeof(kByteOrderMark)) == 0)
    {
        skip = sizeof(kByteOrderMark);
    }
    m_handle->text.assign(bytes + skip, bytes + size);
    // The zero lets the last cell end as a C string.
    m_handle->text.push_back('\0');
    m_handle->CreateOffsetTable(separator);
    return true;
}

void TableFile::Clear()
{
    m_handle->Clear();
    m_lastRow = 0;
    m_lastCol = 0;
}

unsigned long TableFile::GetHeight() const
{
    return m_handle->rows.size();
}

unsigned long TableFile::GetWidth() const
{
    return m_handle->rows.empty() ? 0 : m_handle->rows[0].size();
}

const char* TableFile::GetString(unsigned long row, unsigned long col)
{
    if (row >= m_handle->rows.size() || col >= m_handle->rows[row].size())
    {
        return "";
    }
    // A hit records the row and the column just past the cell; a miss leaves both as they were.
    m_lastRow = row;
    m_lastCol = col + 1;
    return m_handle->text.data() + m_handle->rows[row][col];
}
