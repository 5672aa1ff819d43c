#ifndef TALVOK_TABLEFILE_H
#define TALVOK_TABLEFILE_H

// A comma-separated data table read whole into memory: cells are cut in place and handed
// out as pointers into the one text buffer. Rows without content (empty cells and "//"
// comments only) are dropped; row 0 is the header and is returned like any other row.

#include <memory>

struct tagTableFileHandle;

class TableFile
{
public:
    TableFile();
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // False, with the table as it was, when the file is missing or empty. The third
    // argument is not used.
    bool Load(const char* path, char separator, bool unused = false);
    void Clear();

    unsigned long GetHeight() const;
    // The cells of row 0; 0 without rows.
    unsigned long GetWidth() const;
    // The cell, valid until the table is cleared or destroyed; "" outside the table.
    const char* GetString(unsigned long row, unsigned long col);

private:
    std::unique_ptr<tagTableFileHandle> m_handle;
    unsigned long m_lastRow = 0;
    unsigned long m_lastCol = 0;
};

#endif
