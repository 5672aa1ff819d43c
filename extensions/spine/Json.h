#ifndef LANTERN_EXT_JSON_H
#define LANTERN_EXT_JSON_H

// A small read-only JSON reader: Json_create parses a text into a tree of plain nodes, the
// getters read it and Json_dispose frees it. No engine objects, no writer.

#include "CCPlatformMacros.h"

NS_CC_EXT_BEGIN

static const int Json_False = 0;
static const int Json_True = 1;
static const int Json_NULL = 2;
static const int Json_Number = 3;
static const int Json_String = 4;
static const int Json_Array = 5;
static const int Json_Object = 6;

// Arrays and objects nested deeper than this refuse the text, so hostile input cannot
// exhaust the stack of the recursive parser.
static const int kJsonMaxDepth = 512;

struct Json
{
    Json* next;
    Json* prev;
    Json* child;
    int type;
    // Owned, UTF-8, NUL-terminated; strings only.
    char* valueString;
    // The number truncated toward zero, saturated at the int range; 1 for true.
    int valueInt;
    float valueFloat;
    // Owned; members of an object only.
    char* name;
};

// The root of a new tree, or null after a syntax error (logged with its byte offset) or when
// memory runs out. Text after the first complete value is not examined.
Json* Json_create(const char* value);
// Frees the node, its following siblings and everything below them.
void Json_dispose(Json* json);

int Json_getSize(Json* json);
// The child at a 0-based position, or null.
Json* Json_getItemAt(Json* json, int item);
// The first child whose name equals the given one, ignoring ASCII case; an unnamed child
// matches only a null name.
Json* Json_getItem(Json* json, const char* name);
// The named child's string (null when it is not a string), or the default when absent.
const char* Json_getString(Json* json, const char* name, const char* defaultValue);
// The named child's number truncated toward zero and saturated, or the default when absent.
int Json_getInt(Json* json, const char* name, int defaultValue);

NS_CC_EXT_END

#endif
