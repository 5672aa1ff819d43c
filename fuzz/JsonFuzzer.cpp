// Parses the input as JSON with the small reader and walks the whole tree with its getters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "spine/Json.h"

namespace {

using namespace lantern::extension;

const int kMaxWalkDepth = kJsonMaxDepth + 1;

void walk(Json* node, int depth)
{
    if (depth > kMaxWalkDepth)
    {
        // The reader refuses deeper nesting; a tree this deep means it did not.
        abort();
    }
    const int size = Json_getSize(node);
    for (int i = 0; i < size; ++i)
    {
        Json* child = Json_getItemAt(node, i);
        if (!child)
        {
            abort();
        }
        if (child->name)
        {
            Json_getString(node, child->name, nullptr);
            Json_getInt(node, child->name, 0);
            Json_getItem(node, child->name);
        }
        if (child->type == Json_String && child->valueString)
        {
            volatile size_t length = strlen(child->valueString);
            (void)length;
        }
        walk(child, depth + 1);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = lantern_fuzz::textOf(data, size);
    Json* root = Json_create(text.c_str());
    if (root)
    {
        walk(root, 0);
        Json_dispose(root);
    }
    return 0;
}
