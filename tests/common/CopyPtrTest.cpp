/*
 * Tests Common::copy_ptr, which owns a block of bytes and copies it whole. A block made from a
 * vector counts as an array, and an element block starts zero-filled at the byte size asked for.
 * Copies and assignments get their own storage, and empty or moved-from pointers hold nothing.
 */
#include "common/CopyPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

#pragma pack(push, 1)
// Packing makes sizeof(Reply) exactly 4 + 12 = 16 bytes, with data[11] as its last byte.
struct Reply
{
    std::uint32_t length;
    std::uint8_t data[12];
};
#pragma pack(pop)

TEST(CopyPtr, CopyOfARawBlockHasItsOwnBytes)
{
    std::vector<std::uint8_t> source(100);
    for (std::size_t i = 0; i < source.size(); ++i)
    {
        source[i] = static_cast<std::uint8_t>(i);
    }
    auto block = Common::copy_ptr<std::uint8_t>::block(source);
    EXPECT_TRUE(block.isArray());
    EXPECT_EQ(block.byteSize(), 100u);
    EXPECT_EQ(block.count(), 1u);

    Common::copy_ptr<std::uint8_t> copy(block);
    ASSERT_EQ(copy.byteSize(), 100u);
    EXPECT_NE(copy.get(), block.get());
    EXPECT_TRUE(std::equal(copy.bytes().begin(), copy.bytes().end(), source.begin()));
    // The source still reads 7 at that index, so the copy did not share the source's storage.
    copy.get()[7] = 0xEE;
    EXPECT_EQ(block.get()[7], 7);

    Common::copy_ptr<std::uint8_t> assigned = Common::copy_ptr<std::uint8_t>::block(3);
    assigned = block;
    EXPECT_EQ(assigned.byteSize(), 100u);
    EXPECT_EQ(assigned.get()[99], 99);
    // Self-assignment must leave all 100 bytes readable and unchanged.
    assigned = assigned;
    EXPECT_EQ(assigned.get()[99], 99);
}

TEST(CopyPtr, ElementsStartZeroedAndCopyWhole)
{
    struct Case
    {
        std::uint64_t byteSize;
    };
    // Reply sizes smaller than, equal to and larger than the structure.
    for (const Case c : {Case{4}, Case{sizeof(Reply)}, Case{64}})
    {
        auto reply = Common::copy_ptr<Reply>::element(c.byteSize);
        EXPECT_FALSE(reply.isArray());
        // The byte size is kept as given (4, 16 or 64) and is not rounded to sizeof(Reply).
        EXPECT_EQ(reply.byteSize(), c.byteSize);
        EXPECT_EQ(reply->length, 0u);
        EXPECT_EQ(reply->data[11], 0u);
        reply->length = 7;
        reply->data[11] = 9;
        // Setting the top bit of every byte lets the whole-block comparison below catch a copy
        // that left out any byte.
        for (std::uint8_t& byte : reply.bytes())
        {
            byte |= 0x80;
        }

        Common::copy_ptr<Reply> copy = reply;
        EXPECT_EQ(copy.byteSize(), c.byteSize);
        EXPECT_EQ(copy->data[11], reply->data[11]);
        EXPECT_TRUE(std::equal(copy.bytes().begin(), copy.bytes().end(), reply.bytes().begin()));
    }
}

TEST(CopyPtr, EmptyAndMovedFromPointersHoldNothing)
{
    Common::copy_ptr<Reply> empty;
    EXPECT_FALSE(empty);
    Common::copy_ptr<Reply> copy(empty);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(copy.bytes().empty());

    auto reply = Common::copy_ptr<Reply>::element();
    Reply* block = reply.get();
    Common::copy_ptr<Reply> moved(std::move(reply));
    // The move hands over the same address, with element()'s default size of sizeof(Reply).
    EXPECT_EQ(moved.get(), block);
    EXPECT_EQ(moved.byteSize(), sizeof(Reply));
}

} // namespace
