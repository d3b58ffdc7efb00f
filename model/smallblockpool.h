#ifndef SMALLBLOCKPOOL_H
#define SMALLBLOCKPOOL_H

#include <cstddef>
#include <cstdint>
#include <mutex>

// Memory blocks of one small size for objects that a page holds by the
// hundred thousand, such as the points of its shapes. The general heap
// rounds a block of a dozen bytes up to thirty-two, its own bookkeeping
// included; this pool carves the blocks side by side out of slabs of
// SlabBytes, so that a block takes its size and nothing more.
//
// A slab goes back to the heap as soon as none of its blocks is in use,
// unless it is the only one left with room: allocating and releasing one
// block over and over then takes no slab from the heap each time. The pool
// itself must outlive its blocks: its destructor frees the slabs, blocks
// still in use or not.
//
// Thread safe: any thread may take a block and any thread give it back.
class SmallBlockPool
{
public:
    static constexpr std::size_t SlabBytes = 64 * 1024;

    // Blocks of blockSize bytes aligned to alignment. Throws
    // std::invalid_argument unless the size lies between 1 byte and 1 KiB
    // and the alignment is a power of two up to 16; a block takes at least
    // 4 bytes, on a multiple of 4.
    SmallBlockPool(std::size_t blockSize, std::size_t alignment);
    ~SmallBlockPool();
    SmallBlockPool(const SmallBlockPool &) = delete;
    SmallBlockPool &operator=(const SmallBlockPool &) = delete;

    // A block of blockSize bytes; throws std::bad_alloc when the heap has
    // no slab to give.
    void *allocate();
    // Gives a block of this pool back; null is ignored.
    void release(void *block) noexcept;

    // What the pool holds now: slabs taken from the heap and blocks in use.
    int slabCount() const;
    std::size_t blocksInUse() const;
    // How many blocks one slab holds.
    std::size_t blocksPerSlab() const { return m_blocksPerSlab; }

private:
    struct Slab;

    Slab *newSlab();
    void freeSlab(Slab *slab);
    void linkWithRoom(Slab *slab);
    void unlinkWithRoom(Slab *slab);
    Slab *slabOf(void *block) const;
    char *blockAt(Slab *slab, std::size_t index) const;

    const std::size_t m_stride;
    const std::size_t m_firstOffset;
    const std::size_t m_blocksPerSlab;
    mutable std::mutex m_mutex;
    // The slabs with at least one free block, doubly linked.
    Slab *m_withRoom = nullptr;
    int m_slabCount = 0;
    std::size_t m_blocksInUse = 0;
    // Every slab, doubly linked: the destructor frees them all.
    Slab *m_allSlabs = nullptr;
};

#endif // SMALLBLOCKPOOL_H
