/*
 * Macros shared by every engine header: the lantern namespace and its extension namespace, an
 * empty export marker, a factory that creates, initialises and autoreleases, and delete, free,
 * retain and release helpers that tolerate null.
 */
#ifndef LANTERN_CCPLATFORMMACROS_H
#define LANTERN_CCPLATFORMMACROS_H

// Namespace and export macros shared by every engine header.

#define NS_CC_BEGIN namespace lantern {
#define NS_CC_END }
#define USING_NS_CC using namespace lantern
#define NS_CC_EXT_BEGIN namespace lantern { namespace extension {
#define NS_CC_EXT_END } }
#define USING_NS_CC_EXT using namespace lantern::extension

#define CC_DLL

// Declares a static create() that allocates, calls init() and autoreleases.
#define CREATE_FUNC(__TYPE__)              \
    static __TYPE__* create()              \
    {                                      \
        __TYPE__* pRet = new __TYPE__();   \
        if (pRet && pRet->init())          \
        {                                  \
            pRet->autorelease();           \
            return pRet;                   \
        }                                  \
        delete pRet;                       \
        return nullptr;                    \
    }

// Each helper is wrapped in do { } while (0) so that it forms one statement and stays correct
// inside an unbraced if/else.
#define CC_SAFE_DELETE(p)       do { delete (p); (p) = nullptr; } while (0)
#define CC_SAFE_DELETE_ARRAY(p) do { delete[] (p); (p) = nullptr; } while (0)
#define CC_SAFE_FREE(p)         do { if (p) { free(p); (p) = nullptr; } } while (0)
// Unlike CC_SAFE_RELEASE_NULL, this leaves p pointing at the object it has just released.
#define CC_SAFE_RELEASE(p)      do { if (p) { (p)->release(); } } while (0)
#define CC_SAFE_RELEASE_NULL(p) do { if (p) { (p)->release(); (p) = nullptr; } } while (0)
#define CC_SAFE_RETAIN(p)       do { if (p) { (p)->retain(); } } while (0)
// It expands to a bare break, so it only works inside a loop or switch, usually a do { } while (0)
// block.
#define CC_BREAK_IF(cond)       if (cond) break

// Debug assertions are compiled out of the engine.
#define CCAssert(cond, msg) ((void)0)
#define CC_UNUSED_PARAM(unusedparam) (void)(unusedparam)

#endif
