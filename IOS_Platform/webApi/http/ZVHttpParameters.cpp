/*
 * Keeps keys and values in a vector searched linearly, so entries() yields them in the order they
 * were first set, with each key at most once.
 */
#include "ZVHttpParameters.h"

#include <algorithm>

// A key repeated in the list keeps its first position and takes its last value.
ZVHttpParameters::ZVHttpParameters(std::initializer_list<std::pair<std::string, std::string>> entries)
{
    for (const auto& entry : entries)
    {
        set(entry.first, entry.second);
    }
}

void ZVHttpParameters::set(const std::string& key, const std::string& value)
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) { return entry.first == key; });
    if (found != m_entries.end())
    {
        found->second = value;
        return;
    }
    m_entries.emplace_back(key, value);
}

bool ZVHttpParameters::has(const std::string& key) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& entry) { return entry.first == key; });
}

std::string ZVHttpParameters::get(const std::string& key) const
{
    for (const auto& entry : m_entries)
    {
        if (entry.first == key)
        {
            return entry.second;
        }
    }
    // An empty value and a missing key both give "", and has tells the two apart.
    return std::string();
}
