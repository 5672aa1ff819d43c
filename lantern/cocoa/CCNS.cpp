/*
 * Parses the brace notation by finding braces and commas in a string_view, splitting each "{a,b}"
 * into two pieces and reading them with atof. Text outside the outer braces is ignored, so
 * "p{1,2}q" reads as (1,2). Rectangles first find their outer braces, then hand the origin and
 * size forms to the same pair parser.
 */
#include "cocoa/CCNS.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

NS_CC_BEGIN

namespace {

using Pieces = std::vector<std::string>;

constexpr std::string_view::size_type kNone = std::string_view::npos;

// The two comma-separated pieces of one "{a,b}" form; false for anything else.
bool splitWithForm(std::string_view text, Pieces& pieces)
{
    pieces.clear();
    const auto open = text.find('{');
    const auto close = text.find('}');
    // Uses the first '{' and the first '}', so a nested form such as "{{1,2},{3,4}}" gives the
    // inner "{1,2", which the brace test below rejects.
    if (open == kNone || close == kNone || close < open)
        return false;

    const std::string_view inner = text.substr(open + 1, close - open - 1);
    if (inner.empty() || inner.find_first_of("{}") != kNone)
        return false;

    const auto comma = inner.find(',');
    // Exactly one comma: "{1,2,3}" fails rather than dropping the third number.
    if (comma == kNone || inner.find(',', comma + 1) != kNone)
        return false;

    const std::string_view first = inner.substr(0, comma);
    const std::string_view second = inner.substr(comma + 1);
    if (first.empty() || second.empty())
        return false;

    pieces.emplace_back(first);
    pieces.emplace_back(second);
    return true;
}

float readNumber(const std::string& piece)
{
    // atof skips leading spaces, reads a leading number and stops at the first other character, so
    // " 1.5px" gives 1.5 and "x" gives 0.
    return static_cast<float>(std::atof(piece.c_str()));
}

// Reads both numbers of a "{a,b}" form into first and second.
bool parsePair(std::string_view text, float& first, float& second)
{
    Pieces pieces;
    if (!splitWithForm(text, pieces))
        return false;
    first = readNumber(pieces[0]);
    second = readNumber(pieces[1]);
    return true;
}

// The position of the third closing brace, or kNone.
std::string_view::size_type findThirdClosingBrace(std::string_view text)
{
    auto pos = text.find('}');
    // Two more searches after the first: in "{{1,2},{3,4}}" the braces at 5 and 11 are passed and
    // 12 is returned.
    for (int more = 0; more < 2 && pos != kNone; ++more)
        pos = text.find('}', pos + 1);
    return pos;
}

}  // namespace

CCPoint CCPointFromString(const char* pszContent)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!pszContent || !parsePair(pszContent, x, y))
        return CCPointZero;
    return CCPoint(x, y);
}

CCSize CCSizeFromString(const char* pszContent)
{
    // Same form as a point, width first.
    const CCPoint pair = CCPointFromString(pszContent);
    return CCSize(pair.x, pair.y);
}

CCRect CCRectFromString(const char* pszContent)
{
    if (!pszContent)
        return CCRectZero;

    const std::string_view text(pszContent);
    const auto open = text.find('{');
    const auto close = findThirdClosingBrace(text);
    if (open == kNone || close == kNone || close < open)
        return CCRectZero;

    // Inside the outer braces: the origin form, a comma, then the size form.
    const std::string_view inner = text.substr(open + 1, close - open - 1);
    const auto originEnd = inner.find('}');
    // This is the comma after the origin form's closing brace: the inner "{1,2},{3,4}" has it at
    // 5, splitting "{1,2}" from "{3,4}".
    const auto comma = originEnd == kNone ? kNone : inner.find(',', originEnd);
    if (comma == kNone)
        return CCRectZero;

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    if (!parsePair(inner.substr(0, comma), x, y)
        || !parsePair(inner.substr(comma + 1), width, height))
        return CCRectZero;
    return CCRect(x, y, width, height);
}

NS_CC_END
