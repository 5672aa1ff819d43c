#ifndef TALVOK_TAGTABLEFILEHANDLE_H
#define TALVOK_TAGTABLEFILEHANDLE_H

// The text of a loaded data table, cut in place into zero-ended cells, with the offsets of
// each kept row's cells.

#include <map>
#include <string>
#include <vector>

struct tagTableFileHandle
{
    std::vector<char> text;
    std::vector<std::vector<unsigned long>> rows;
    std::map<std::string, int> header;
    int currentRow = 0;
    bool currentRowEmpty = true;

    // Cuts text (which ends with a zero) into cells at the separator and at line breaks.
    void CreateOffsetTable(char separator);
    void Clear();

private:
    // Applies the cell rules to the text from start (trimming writes zeros); appends the
    // cell's offset to the current row.
    void EndCell(size_t start);
    void EndRow();
};

#endif
