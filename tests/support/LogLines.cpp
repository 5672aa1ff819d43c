/*
 * Captures stdout through gtest from construction until the first lines() call. It then keeps only
 * the lines that start with "Lantern: ".
 */
#include "support/LogLines.h"

#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

namespace lantern_test {

LogLines::LogLines()
    : m_bCapturing(true)
{
    // Flushing first keeps output buffered before the capture out of it.
    fflush(stdout);
    ::testing::internal::CaptureStdout();
}

LogLines::~LogLines()
{
    // Ends any capture still open, so it never outlives this object.
    lines();
}

const std::vector<std::string>& LogLines::lines()
{
    if (!m_bCapturing)
    {
        return m_lines;
    }
    fflush(stdout);
    const std::string text = ::testing::internal::GetCapturedStdout();
    m_bCapturing = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("Lantern: ", 0) == 0)
        {
            m_lines.push_back(line);
        }
    }
    return m_lines;
}

}
