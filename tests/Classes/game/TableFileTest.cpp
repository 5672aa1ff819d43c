/*
 * Checks how TableFile reads separated-value text written into the test bundle: trimming, quoting,
 * comment and blank rows, a byte-order mark, zero bytes, scrambled files and other separators.
 * Each case loads a file, compares GetWidth with the widest row, and compares every cell read
 * through GetString with the expected rows.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TableFile.h"
#include "support/FileTestFolders.h"

using namespace lantern_test;

namespace {

typedef std::vector<std::vector<std::string>> Cells;

class TableFileRead : public FileTestFolders
{
protected:
    // Every cell of every row, as GetString gives it (widths per row from the text).
    static Cells cells(TableFile& table, size_t widest = 8)
    {
        Cells rows;
        for (unsigned long row = 0; row < table.GetHeight(); ++row)
        {
            std::vector<std::string> cellsOfRow;
            for (unsigned long col = 0; col < widest; ++col)
            {
                cellsOfRow.push_back(table.GetString(row, col));
            }
            while (!cellsOfRow.empty() && cellsOfRow.back().empty())
            {
                cellsOfRow.pop_back();
            }
            rows.push_back(cellsOfRow);
        }
        return rows;
    }
};

TEST_F(TableFileRead, CellsFollowTheFormatRules)
{
    // width counts the cells of the widest kept row, so a file of only comments and separator rows
    // gives width 0 and no rows. A zero byte splits cells like a separator: "a\0b,c" gives three
    // cells.
    const struct
    {
        const char* title;
        std::string text;
        unsigned long width;
        Cells rows;
    } cases[] = {
        {"blank lines disappear", "a,b\r\n\r\nc,d", 2, {{"a", "b"}, {"c", "d"}}},
        {"separator-only and comment rows are dropped", "h\n,,\n// note\n,x\n", 1, {{"h"}, {"", "x"}}},
        {"spaces are trimmed", "  hello  ,b", 2, {{"hello", "b"}}},
        {"quotes keep separators and lose doubled quotes", "\" a,\"\"b\"\" \",z\nn", 2, {{"a,\"b\"", "z"}, {"n"}}},
        {"a quoted comment reads empty", "h\n\"//cdn/x\",y", 1, {{"h"}, {"", "y"}}},
        {"a byte-order mark is dropped", "\xEF\xBB\xBFid,name\n1,Zo\xC3\xAB", 2, {{"id", "name"}, {"1", "Zo\xC3\xAB"}}},
        {"a lone quote reads empty", "h\nx,\"", 1, {{"h"}, {"x"}}},
        {"a quote opened mid-file runs on", "h\n\",x", 1, {{"h"}, {","}}},
        {"an unclosed quote runs to the end", "h\n\"a,b\nc", 1, {{"h"}, {"a,b\n"}}},
        {"a quoted cell of two characters reads empty", "h\n\"\",k", 1, {{"h"}, {"", "k"}}},
        {"a quoted doubled quote is treated again as a lone quote", "h\n\"\"\"\",k", 1, {{"h"}, {"", "k"}}},
        {"nested quoting is treated again", "h\n\"\"\"q\"\"\"", 1, {{"h"}, {"q"}}},
        {"a zero byte ends a cell", std::string("h\na\0b,c", 7), 1, {{"h"}, {"a", "b", "c"}}},
        {"only comments", "// x\n,\n", 0, {}},
        {"rows of different widths", "a,b,c\nd\n", 3, {{"a", "b", "c"}, {"d"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Each case rewrites the same file name, and a fresh table loads it.
        writeBundleFile("t.csv", c.text);
        TableFile table;
        ASSERT_TRUE(table.Load("t.csv", ',', false));
        EXPECT_EQ(table.GetWidth(), c.width);
        EXPECT_EQ(cells(table), c.rows);
    }
}

TEST_F(TableFileRead, CellsOutsideTheTableAreEmpty)
{
    writeBundleFile("t.csv", "a,b,c\nd\n");
    TableFile table;
    ASSERT_TRUE(table.Load("t.csv", ',', false));
    EXPECT_EQ(table.GetHeight(), 2u);
    EXPECT_EQ(table.GetWidth(), 3u);
    EXPECT_STREQ(table.GetString(0, 5), "");
    EXPECT_STREQ(table.GetString(1, 1), "");
    EXPECT_STREQ(table.GetString(2, 0), "");
    // An index cast from -1, the largest unsigned long, also reads as empty.
    EXPECT_STREQ(table.GetString(static_cast<unsigned long>(-1), 0), "");
    EXPECT_STREQ(table.GetString(1, 0), "d");
}

TEST_F(TableFileRead, AMissingOrEmptyFileLeavesTheTableAsItWas)
{
    writeBundleFile("t.csv", "a,b");
    writeBundleFile("empty.csv", "");
    TableFile table;
    ASSERT_TRUE(table.Load("t.csv", ',', false));
    // A failed load, whether the file is missing or empty, returns false and keeps the earlier
    // cells.
    EXPECT_FALSE(table.Load("missing.csv", ',', false));
    EXPECT_FALSE(table.Load("empty.csv", ',', false));
    EXPECT_STREQ(table.GetString(0, 1), "b");
    table.Clear();
    EXPECT_EQ(table.GetHeight(), 0u);
    EXPECT_EQ(table.GetWidth(), 0u);
}

TEST_F(TableFileRead, AScrambledTableReadsAsThePlainOne)
{
    const std::string text = "id,name\n1,\"x, y\"\n";
    const std::string path = writeBundleFile("scrambled.csv", text);
    // The switch turns descrambling on for this scope, so Load must restore the plain text. The
    // ASSERT_NE shows that scrambling changed the bytes.
    ScopedDescrambleSwitch on(true);
    scrambleFile(path);
    ASSERT_NE(readFile(path), text);

    TableFile table;
    ASSERT_TRUE(table.Load("scrambled.csv", ',', false));
    EXPECT_EQ(cells(table), (Cells{{"id", "name"}, {"1", "x, y"}}));
}

TEST_F(TableFileRead, AnyOtherSeparatorCutsTheSameWay)
{
    writeBundleFile("t.tsv", "a\tb, c\n");
    TableFile table;
    ASSERT_TRUE(table.Load("t.tsv", '\t', false));
    // The tab cuts cells while the comma stays as text. The space after it lies inside the cell,
    // so trimming keeps it.
    EXPECT_EQ(cells(table), (Cells{{"a", "b, c"}}));
}

}
