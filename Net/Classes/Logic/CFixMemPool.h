#ifndef TALVOK_CFIXMEMPOOL_H
#define TALVOK_CFIXMEMPOOL_H

// A pool of fixed-size records shared by two threads: chunks grow 1, 2, 4, ... records up
// to kMaxBlocksPerChunk and are given back only with the pool. T needs a `T* next` link.
// A chunk is allocated and linked outside the lock, which only splices it in, so a thread
// giving records back never waits for another thread's allocation.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

template <class T>
class CFixMemPool
{
public:
    // A flood of tiny packets grows the pool this many records at a time at most.
    static constexpr size_t kMaxBlocksPerChunk = 4096;

    T* AllocBlock()
    {
        size_t chunkBlocks = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (T* block = takeFree())
            {
                return block;
            }
            m_blocksPerChunk = m_chunks.empty() ? 1 : std::min(m_blocksPerChunk * 2, kMaxBlocksPerChunk);
            chunkBlocks = m_blocksPerChunk;
        }
        std::unique_ptr<T[]> chunk(new T[chunkBlocks]);
        for (size_t i = 0; i + 1 < chunkBlocks; ++i)
        {
            chunk[i].next = &chunk[i + 1];
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        chunk[chunkBlocks - 1].next = m_free;
        m_free = &chunk[0];
        m_chunks.push_back(std::move(chunk));
        return takeFree();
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

    // The records of the largest chunk so far.
    size_t largestChunk()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_blocksPerChunk;
    }

private:
    // Called with m_mutex held; null when the free list is empty.
    T* takeFree()
    {
        T* block = m_free;
        if (block)
        {
            m_free = block->next;
            *block = T();
        }
        return block;
    }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<T[]>> m_chunks;
    T* m_free = nullptr;
    size_t m_blocksPerChunk = 1;
};

#endif
