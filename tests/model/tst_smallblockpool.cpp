// The pool of small blocks: blocks of their own, aligned and never shared,
// taken back and handed out again, slabs given back to the heap once empty,
// and one pool used by several threads at once.

#include "model/smallblockpool.h"

#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

std::uintptr_t address(const void *block)
{
    return reinterpret_cast<std::uintptr_t>(block);
}

// Fills the block with a pattern of its own, made from the mark.
void stamp(void *block, std::size_t size, std::uint32_t mark)
{
    auto *bytes = static_cast<unsigned char *>(block);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((mark >> (8 * (i % 4))) + i);
}

bool stamped(const void *block, std::size_t size, std::uint32_t mark)
{
    const auto *bytes = static_cast<const unsigned char *>(block);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != static_cast<unsigned char>((mark >> (8 * (i % 4))) + i))
            return false;
    }
    return true;
}

} // namespace

class TestSmallBlockPool : public QObject
{
    Q_OBJECT

private slots:
    void blocksAreTheirOwn_data();
    void blocksAreTheirOwn();
    void givenBackBlocksComeAgain();
    void emptySlabsGoBack();
    void oneBlockOverAndOverKeepsOneSlab();
    void threadsShareOnePool();
    void unsupportedBlocksAreRefused_data();
    void unsupportedBlocksAreRefused();
};

void TestSmallBlockPool::blocksAreTheirOwn_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("alignment");
    QTest::newRow("a point: 12 bytes on 4") << 12 << 4;
    QTest::newRow("one byte") << 1 << 1;
    QTest::newRow("6 bytes on 2") << 6 << 2;
    QTest::newRow("24 bytes on 8") << 24 << 8;
    QTest::newRow("20 bytes on 16") << 20 << 16;
    QTest::newRow("the largest") << 1024 << 16;
}

// Three slabs and a half of blocks: each aligned, none overlapping another,
// each keeping what was written into it while the others are written.
void TestSmallBlockPool::blocksAreTheirOwn()
{
    QFETCH(int, size);
    QFETCH(int, alignment);
    SmallBlockPool pool{std::size_t(size), std::size_t(alignment)};
    QVERIFY(pool.blocksPerSlab() * std::size_t(size) <= SmallBlockPool::SlabBytes);
    QVERIFY(pool.blocksPerSlab() >= SmallBlockPool::SlabBytes / std::size_t(std::max(size, 4)) / 2);
    const std::size_t count = pool.blocksPerSlab() * 7 / 2;
    std::vector<void *> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        void *block = pool.allocate();
        QCOMPARE(address(block) % std::uintptr_t(alignment), std::uintptr_t(0));
        stamp(block, std::size_t(size), std::uint32_t(i));
        blocks.push_back(block);
    }
    QCOMPARE(pool.slabCount(), 4);
    QCOMPARE(pool.blocksInUse(), count);
    for (std::size_t i = 0; i < count; ++i)
        QVERIFY2(stamped(blocks[i], std::size_t(size), std::uint32_t(i)), qPrintable(QString::number(i)));
    std::vector<void *> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        QVERIFY(address(sorted[i]) - address(sorted[i - 1]) >= std::uintptr_t(size));

    for (void *block : blocks)
        pool.release(block);
    pool.release(nullptr);
    QCOMPARE(pool.blocksInUse(), std::size_t(0));
    QCOMPARE(pool.slabCount(), 1);
}

// A released block is handed out again before any block never used, and
// writing into it harms none of the others.
void TestSmallBlockPool::givenBackBlocksComeAgain()
{
    SmallBlockPool pool(12, 4);
    std::vector<void *> blocks;
    for (int i = 0; i < 10; ++i) {
        blocks.push_back(pool.allocate());
        stamp(blocks.back(), 12, std::uint32_t(i));
    }
    std::vector<void *> released{blocks[1], blocks[4], blocks[9], blocks[0]};
    for (void *block : released)
        pool.release(block);
    std::vector<void *> again;
    for (int i = 0; i < 4; ++i) {
        again.push_back(pool.allocate());
        stamp(again.back(), 12, std::uint32_t(100 + i));
    }
    std::sort(released.begin(), released.end());
    std::sort(again.begin(), again.end());
    QCOMPARE(again, released);
    for (int i : {2, 3, 5, 6, 7, 8})
        QVERIFY(stamped(blocks[std::size_t(i)], 12, std::uint32_t(i)));
    QCOMPARE(pool.blocksInUse(), std::size_t(10));
    for (int i : {2, 3, 5, 6, 7, 8})
        pool.release(blocks[std::size_t(i)]);
    for (void *block : again)
        pool.release(block);
    QCOMPARE(pool.blocksInUse(), std::size_t(0));
}

// A slab goes back to the heap when its last block does while another slab
// has room; the last slab with room stays for the next block.
void TestSmallBlockPool::emptySlabsGoBack()
{
    SmallBlockPool pool(12, 4);
    const std::ptrdiff_t perSlab = std::ptrdiff_t(pool.blocksPerSlab());
    std::vector<void *> blocks;
    for (std::ptrdiff_t i = 0; i < perSlab * 3; ++i)
        blocks.push_back(pool.allocate());
    QCOMPARE(pool.slabCount(), 3);
    const auto slab = [&](int n) {
        return std::vector<void *>(blocks.begin() + n * perSlab, blocks.begin() + (n + 1) * perSlab);
    };
    std::vector<void *> first = slab(0);
    std::vector<void *> second = slab(1);
    std::vector<void *> third = slab(2);

    // The third slab has room; the first empties, its blocks given back in a
    // scattered order, and goes with its last block.
    pool.release(third.back());
    third.pop_back();
    std::shuffle(first.begin(), first.end(), std::mt19937(7));
    for (std::size_t i = 0; i + 1 < first.size(); ++i)
        pool.release(first[i]);
    QCOMPARE(pool.slabCount(), 3);
    pool.release(first.back());
    QCOMPARE(pool.slabCount(), 2);

    // The third empties while the second is full: no other slab has room,
    // and it stays.
    for (void *block : third)
        pool.release(block);
    QCOMPARE(pool.slabCount(), 2);

    // The second empties beside the empty third: it goes, the third stays.
    for (std::size_t i = 0; i + 1 < second.size(); ++i)
        pool.release(second[i]);
    QCOMPARE(pool.slabCount(), 2);
    pool.release(second.back());
    QCOMPARE(pool.slabCount(), 1);
    QCOMPARE(pool.blocksInUse(), std::size_t(0));
}

// Taking and giving back one block by turns, at the edge of a full slab,
// takes no new slab each time.
void TestSmallBlockPool::oneBlockOverAndOverKeepsOneSlab()
{
    SmallBlockPool pool(12, 4);
    std::vector<void *> blocks;
    for (std::size_t i = 0; i < pool.blocksPerSlab(); ++i)
        blocks.push_back(pool.allocate());
    QCOMPARE(pool.slabCount(), 1);
    for (int i = 0; i < 1000; ++i) {
        void *block = pool.allocate();
        QCOMPARE(pool.slabCount(), 2);
        pool.release(block);
        QCOMPARE(pool.slabCount(), 2);
    }
    for (void *block : blocks)
        pool.release(block);
    QCOMPARE(pool.slabCount(), 1);
}

// Threads take and give back blocks of one pool at once, some of them
// given back by another thread than the one that took them: no block is
// handed to two holders, and the counts end at nothing in use.
void TestSmallBlockPool::threadsShareOnePool()
{
    SmallBlockPool pool(12, 4);
    const int threadCount = 4;
    const int rounds = 20000;
    std::vector<std::vector<void *>> handedOver(threadCount);
    std::vector<int> failures(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(std::uint32_t(t + 1));
            std::vector<std::pair<void *, std::uint32_t>> held;
            for (int r = 0; r < rounds; ++r) {
                if (held.empty() || random() % 3 != 0) {
                    const std::uint32_t mark = std::uint32_t(t) << 24 | std::uint32_t(r);
                    void *block = pool.allocate();
                    stamp(block, 12, mark);
                    held.emplace_back(block, mark);
                } else {
                    const std::size_t i = random() % held.size();
                    if (!stamped(held[i].first, 12, held[i].second))
                        ++failures[std::size_t(t)];
                    pool.release(held[i].first);
                    held[i] = held.back();
                    held.pop_back();
                }
            }
            for (const auto &entry : held) {
                if (!stamped(entry.first, 12, entry.second))
                    ++failures[std::size_t(t)];
                handedOver[std::size_t(t)].push_back(entry.first);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(failures, std::vector<int>(threadCount, 0));
    // What each thread still held goes back from the other threads.
    threads.clear();
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (void *block : handedOver[std::size_t((t + 1) % threadCount)])
                pool.release(block);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(pool.blocksInUse(), std::size_t(0));
    QCOMPARE(pool.slabCount(), 1);
}

void TestSmallBlockPool::unsupportedBlocksAreRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("alignment");
    QTest::newRow("no bytes") << 0 << 4;
    QTest::newRow("over a kilobyte") << 1025 << 4;
    QTest::newRow("alignment not a power of two") << 12 << 12;
    QTest::newRow("no alignment") << 12 << 0;
    QTest::newRow("alignment over 16") << 64 << 32;
}

void TestSmallBlockPool::unsupportedBlocksAreRefused()
{
    QFETCH(int, size);
    QFETCH(int, alignment);
    const auto make = [&] { SmallBlockPool pool{std::size_t(size), std::size_t(alignment)}; };
    QVERIFY_EXCEPTION_THROWN(make(), std::invalid_argument);
}

QTEST_APPLESS_MAIN(TestSmallBlockPool)
#include "tst_smallblockpool.moc"
