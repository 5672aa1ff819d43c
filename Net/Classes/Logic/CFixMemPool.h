#ifndef TALVOK_CFIXMEMPOOL_H
#define TALVOK_CFIXMEMPOOL_H

// A pool of fixed-size records shared by two threads: chunks grow 1, 2, 4, ... records
// and are given back only with the pool. T needs a `T* next` link.

#include <memory>
#include <mutex>
#include <vector>

template <class T>
class CFixMemPool
{
public:
    T* AllocBlock()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_free)
        {
            AllocBlocks();
        }
        T* block = m_free;
        m_free = block->next;
        *block = T();
        return block;
    }

    void FreeBlock(T* block)
    {
        if (!block)
        {
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        block->next = m_free;
        m_free = block;
    }

private:
    // Called with m_mutex held.
    void AllocBlocks()
    {
        m_blocksPerChunk = m_chunks.empty() ? 1 : m_blocksPerChunk * 2;
        m_chunks.emplace_back(new T[m_blocksPerChunk]);
        T* chunk = m_chunks.back().get();
        for (size_t i = 0; i < m_blocksPerChunk; ++i)
        {
            chunk[i].next = m_free;
            m_free = &chunk[i];
        }
    }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<T[]>> m_chunks;
    T* m_free = nullptr;
    size_t m_blocksPerChunk = 1;
};

#endif
