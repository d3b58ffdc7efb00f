#include "model/smallblockpool.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

// At the start of each slab, which is aligned to its own size: the slab of
// a block is its address with the low bits cleared.
struct SmallBlockPool::Slab
{
    // In the list of slabs with room.
    Slab *previous = nullptr;
    Slab *next = nullptr;
    bool hasRoomLink = false;
    // In the list of every slab.
    Slab *previousOfAll = nullptr;
    Slab *nextOfAll = nullptr;
    std::size_t used = 0;
    // Blocks from this index on were never handed out.
    std::size_t untouched = 0;
    // One more than the index of the last block given back, 0 for none;
    // each free block holds the same for the block given back before it.
    std::uint32_t freeHead = 0;
};

namespace {

constexpr std::size_t MaxBlockBytes = 1024;
constexpr std::size_t MaxAlignment = 16;

std::size_t roundedUp(std::size_t value, std::size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

std::size_t checkedStride(std::size_t blockSize, std::size_t alignment)
{
    const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
    if (blockSize == 0 || blockSize > MaxBlockBytes || !powerOfTwo || alignment > MaxAlignment)
        throw std::invalid_argument("SmallBlockPool: unsupported block size or alignment");
    // A free block holds a 32-bit link.
    return roundedUp(blockSize, alignment < 4 ? 4 : alignment);
}

} // namespace

SmallBlockPool::SmallBlockPool(std::size_t blockSize, std::size_t alignment)
    : m_stride(checkedStride(blockSize, alignment))
    , m_firstOffset(roundedUp(sizeof(Slab), MaxAlignment))
    , m_blocksPerSlab((SlabBytes - m_firstOffset) / m_stride)
{
}

SmallBlockPool::~SmallBlockPool()
{
    while (m_allSlabs)
        freeSlab(m_allSlabs);
}

void *SmallBlockPool::allocate()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Slab *slab = m_withRoom ? m_withRoom : newSlab();
    std::size_t index = 0;
    if (slab->freeHead != 0) {
        index = slab->freeHead - 1;
        std::memcpy(&slab->freeHead, blockAt(slab, index), sizeof(slab->freeHead));
    } else {
        index = slab->untouched++;
    }
    ++slab->used;
    ++m_blocksInUse;
    if (slab->used == m_blocksPerSlab)
        unlinkWithRoom(slab);
    return blockAt(slab, index);
}

void SmallBlockPool::release(void *block) noexcept
{
    if (!block)
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    Slab *slab = slabOf(block);
    const std::size_t index = std::size_t(static_cast<char *>(block) - blockAt(slab, 0)) / m_stride;
    std::memcpy(block, &slab->freeHead, sizeof(slab->freeHead));
    slab->freeHead = std::uint32_t(index + 1);
    --slab->used;
    --m_blocksInUse;
    if (!slab->hasRoomLink)
        linkWithRoom(slab);
    // An empty slab is kept only while no other slab has room.
    if (slab->used == 0 && (slab->previous || slab->next))
        freeSlab(slab);
}

int SmallBlockPool::slabCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_slabCount;
}

std::size_t SmallBlockPool::blocksInUse() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_blocksInUse;
}

SmallBlockPool::Slab *SmallBlockPool::newSlab()
{
    void *memory = std::aligned_alloc(SlabBytes, SlabBytes);
    if (!memory)
        throw std::bad_alloc();
    Slab *slab = new (memory) Slab;
    slab->nextOfAll = m_allSlabs;
    if (m_allSlabs)
        m_allSlabs->previousOfAll = slab;
    m_allSlabs = slab;
    ++m_slabCount;
    linkWithRoom(slab);
    return slab;
}

void SmallBlockPool::freeSlab(Slab *slab)
{
    if (slab->hasRoomLink)
        unlinkWithRoom(slab);
    if (slab->previousOfAll)
        slab->previousOfAll->nextOfAll = slab->nextOfAll;
    else
        m_allSlabs = slab->nextOfAll;
    if (slab->nextOfAll)
        slab->nextOfAll->previousOfAll = slab->previousOfAll;
    m_blocksInUse -= slab->used;
    --m_slabCount;
    slab->~Slab();
    std::free(slab);
}

void SmallBlockPool::linkWithRoom(Slab *slab)
{
    slab->previous = nullptr;
    slab->next = m_withRoom;
    if (m_withRoom)
        m_withRoom->previous = slab;
    m_withRoom = slab;
    slab->hasRoomLink = true;
}

void SmallBlockPool::unlinkWithRoom(Slab *slab)
{
    if (slab->previous)
        slab->previous->next = slab->next;
    else
        m_withRoom = slab->next;
    if (slab->next)
        slab->next->previous = slab->previous;
    slab->previous = nullptr;
    slab->next = nullptr;
    slab->hasRoomLink = false;
}

SmallBlockPool::Slab *SmallBlockPool::slabOf(void *block) const
{
    return reinterpret_cast<Slab *>(reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(SlabBytes - 1));
}

char *SmallBlockPool::blockAt(Slab *slab, std::size_t index) const
{
    return reinterpret_cast<char *>(slab) + m_firstOffset + index * m_stride;
}
