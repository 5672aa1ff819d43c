#ifndef TALVOK_ZVHTTPPARAMETERS_H
#define TALVOK_ZVHTTPPARAMETERS_H

// The parameter map of one account-server request: text keys to text values, kept in the
// order they were first set, so a body is the same on every run.

#include <string>
#include <utility>
#include <vector>

class ZVHttpParameters
{
public:
    typedef std::vector<std::pair<std::string, std::string>> Entries;

    ZVHttpParameters() = default;
    ZVHttpParameters(std::initializer_list<std::pair<std::string, std::string>> entries);

    // Replaces the value of an existing key in place.
    void set(const std::string& key, const std::string& value);
    bool has(const std::string& key) const;
    // The value under key, or "" when absent.
    std::string get(const std::string& key) const;

    const Entries& entries() const { return m_entries; }

private:
    Entries m_entries;
};

#endif
