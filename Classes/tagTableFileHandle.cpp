/*
 * Cuts a loaded table's text in place into cells and rows. CreateOffsetTable scans the text,
 * writing zeros over separators and line breaks. Each cell end goes through EndCell, which trims
 * and unquotes the cell with treatCell and appends its offset to the last row; each line end goes
 * through EndRow. A row whose every cell is empty is cleared and reused, so blank lines leave no
 * row. The first kept row fills header, mapping cell text to column index.
 */
#include "tagTableFileHandle.h"

#include <cstring>

namespace {

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// The cell rules on the zero-ended text at offset; the offset of what the cell reads and
// whether it has content. A quoted cell loses its outer characters and its doubled quotes
// and is treated again, in this loop rather than by recursion.
bool treatCell(char* text, size_t& offset)
{
    for (;;)
    {
        while (text[offset] == ' ')
        {
            ++offset;
        }
        char* cell = text + offset;
        size_t length = strlen(cell);
        while (length > 0 && cell[length - 1] == ' ')
        {
            cell[--length] = '\0';
        }
        if (length == 0)
        {
            return false;
        }
        // A cell starting with two slashes is a comment: it is blanked and reads as empty.
        if (cell[0] == '/' && cell[1] == '/')
        {
            cell[0] = '\0';
            return false;
        }
        if (cell[0] != '"')
        {
            return true;
        }
        // A quote with at most one character after it gives an empty cell.
        if (length <= 2)
        {
            cell[0] = '\0';
            return false;
        }
        cell[length - 1] = '\0';
        char* read = cell + 1;
        char* write = cell + 1;
        while (*read)
        {
            // A doubled quote collapses to one: "a""b" becomes a"b.
            if (read[0] == '"' && read[1] == '"')
            {
                ++read;
            }
            *write++ = *read++;
        }
        *write = '\0';
        // Steps over the opening quote, which is still the cell's first character, so the unquoted
        // text is trimmed and checked again.
        ++offset;
    }
}

}

void tagTableFileHandle::Clear()
{
    text.clear();
    rows.clear();
    header.clear();
    currentRow = 0;
    currentRowEmpty = true;
}

void tagTableFileHandle::CreateOffsetTable(char separator)
{
    rows.clear();
    header.clear();
    rows.emplace_back();
    currentRow = 0;
    currentRowEmpty = true;

    const size_t size = text.size();
    size_t cellStart = 0;
    size_t i = 0;
    while (i < size)
    {
        const char c = text[i];
        if (c == '\0')
        {
            EndCell(cellStart);
            cellStart = ++i;
        }
        else if (isLineBreak(c))
        {
            // A run of break characters, such as \r\n or blank lines, ends only one row.
            while (i < size && isLineBreak(text[i]))
            {
                text[i++] = '\0';
            }
            EndCell(cellStart);
            EndRow();
            cellStart = i;
        }
        else if (c == '"')
        {
            // Inside quotes the separator and line breaks do not cut; the scan stops at the next
            // quote or zero.
            ++i;
            while (i < size && text[i] != '"' && text[i] != '\0')
            {
                ++i;
            }
            if (i < size && text[i] == '"')
            {
                ++i;
            }
        }
        else if (c == separator)
        {
            text[i] = '\0';
            EndCell(cellStart);
            cellStart = ++i;
        }
        else
        {
            ++i;
        }
    }
    // The row opened after the last line break, or the first one on empty text, is dropped when it
    // holds no content.
    if (currentRowEmpty)
    {
        rows.pop_back();
    }
}

void tagTableFileHandle::EndCell(size_t start)
{
    size_t offset = start;
    const bool content = treatCell(text.data(), offset);
    std::vector<unsigned long>& row = rows.back();
    if (content)
    {
        currentRowEmpty = false;
        if (currentRow == 0)
        {
            // A duplicate column name keeps the later column, since the map entry is overwritten.
            header[text.data() + offset] = static_cast<int>(row.size());
        }
    }
    // An empty cell still takes a column, so later cells keep their index.
    row.push_back(offset);
}

void tagTableFileHandle::EndRow()
{
    if (currentRowEmpty)
    {
        rows.back().clear();
        return;
    }
    rows.emplace_back();
    ++currentRow;
    currentRowEmpty = true;
}
