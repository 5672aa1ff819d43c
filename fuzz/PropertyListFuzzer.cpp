// Reads the input as a property list (XML or binary) through the dictionary and the array
// readers, then walks every value the way the engine's readers use them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCPrettyPrinter.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"

namespace {

using namespace lantern;

// Declared ahead because walkDictionary and walk call each other for nested containers.
void walk(CCObject* object);

void walkString(const CCString* text)
{
    // The volatile sink keeps every numeric conversion of the text from being optimised away.
    volatile double sink = text->intValue() + text->uintValue() + text->floatValue() +
                           text->doubleValue() + text->boolValue() + text->length();
    (void)sink;
    volatile char first = text->getCString()[0];
    (void)first;
}

void walkDictionary(CCDictionary* dictionary)
{
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(dictionary, element)
    {
        const char* key = element->getStrKey();
        // Elements without a string key skip both lookups but are still walked below.
        if (key)
        {
            // A lookup by the key it was stored under finds the same value.
            if (dictionary->objectForKey(key) != element->getObject())
            {
                // Aborting turns a key that finds another value into a crash the fuzzer reports.
                abort();
            }
            walkString(dictionary->valueForKey(key));
        }
        walk(element->getObject());
    }
}

// Only strings, dictionaries and arrays are followed; any other object type is ignored.
void walk(CCObject* object)
{
    if (CCString* text = dynamic_cast<CCString*>(object))
    {
        walkString(text);
    }
    else if (CCDictionary* dictionary = dynamic_cast<CCDictionary*>(object))
    {
        walkDictionary(dictionary);
    }
    else if (CCArray* array = dynamic_cast<CCArray*>(object))
    {
        CCObject* item = nullptr;
        CCARRAY_FOREACH(array, item)
        {
            walk(item);
        }
    }
}

void walkAndPrint(CCObject* root)
{
    // A read that failed hands back null, which is skipped.
    if (!root)
    {
        return;
    }
    walk(root);
    CCPrettyPrinter printer;
    root->acceptVisitor(printer);
    volatile size_t length = printer.getResult().size();
    (void)length;
    // The root is owned here, so it is released only after the walk and the printer are done with
    // it.
    root->release();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lantern_fuzz::writeInput(data, size, ".plist");
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    // Both readers run on the same file whatever its top-level type, so one of them usually
    // returns null.
    walkAndPrint(files->createCCDictionaryWithContentsOfFile(path));
    walkAndPrint(files->createCCArrayWithContentsOfFile(path));
    // Objects autoreleased while reading are freed here, so they do not pile up across inputs.
    lantern_fuzz::drainAutoreleasePool();
    return 0;
}
