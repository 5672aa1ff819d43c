#ifndef TALVOK_GAMEJSON_H
#define TALVOK_GAMEJSON_H

// JSON as the platform bridge reads and writes it. Reading never throws: a text that is
// not a JSON object reads as the empty object, a member of the wrong type (or a number
// out of range) as 0, "" or false. Writing keeps UTF-8 bytes as they are, puts members in
// key order without spaces and ends with a line break.

#include <string>

#include <json/value.h>

namespace CSJson = Json;

class GameJson
{
public:
    static CSJson::Value parseObject(const std::string& text);
    static int memberInt(const CSJson::Value& object, const char* key);
    static bool memberBool(const CSJson::Value& object, const char* key);
    static std::string memberText(const CSJson::Value& object, const char* key);
    static std::string write(const CSJson::Value& value);
};

#endif
