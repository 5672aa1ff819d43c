/*
 * Installs a RecordingScriptEngine with the shared script engine manager for one scope, and
 * removes it again from the destructor.
 */
#ifndef LANTERN_TEST_SCOPEDSCRIPTENGINE_H
#define LANTERN_TEST_SCOPEDSCRIPTENGINE_H

// Installs a RecordingScriptEngine for one scope and removes it at the end.

#include "script_support/CCScriptEngineManager.h"
#include "support/RecordingScriptEngine.h"

namespace lantern_test {

class ScopedScriptEngine
{
public:
    explicit ScopedScriptEngine(lantern::ccScriptType type = lantern::kScriptTypeLua)
        : m_engine(new RecordingScriptEngine(&m_record, type))
    {
        lantern::CCScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
    }
    ~ScopedScriptEngine()
    {
        lantern::CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }
    ScopedScriptEngine(const ScopedScriptEngine&) = delete;
    ScopedScriptEngine& operator=(const ScopedScriptEngine&) = delete;

    RecordingScriptEngine& engine() { return *m_engine; }
    RecordingScriptEngine::Record& record() { return m_record; }
    const std::vector<std::string>& calls() const { return m_record.calls; }

private:
    // Lives in this object, so the recorded lines stay readable after the manager lets go of the
    // engine.
    RecordingScriptEngine::Record m_record;
    RecordingScriptEngine* m_engine;
};

}

#endif
