// The allocator's records of its blocks, by address: one flat table with
// open addressing, so that taking and giving back a block costs no node of
// its own (a node per block was a fifth of an event that takes thousands).
// Not a host header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace hx::sm_detail {

// Sixteen bytes: the serial shares its word with the flags, so that a slot
// of the table is 24 bytes and the table a quarter smaller.
struct BlockRecord {
    std::size_t size = 0;
    long long serial : 61 = 0;  // allocation order, to name leaks
    bool host_owned : 1 = false;
    bool persistent : 1 = false;  // taken for the life of the process (the *_persistent forms)
    bool freed : 1 = false;       // given back and held back, not yet returned to the system
};
static_assert(sizeof(BlockRecord) == 16);

class BlockTable {
public:
    struct Slot {
        const void* block = nullptr;  // null: an empty slot
        BlockRecord record;
    };

    BlockRecord* find(const void* block) {
        if (block == nullptr || slots_.empty()) return nullptr;
        for (std::size_t i = home(block);; i = next(i)) {
            if (slots_[i].block == block) return &slots_[i].record;
            if (slots_[i].block == nullptr) return nullptr;
        }
    }
    const BlockRecord* find(const void* block) const { return const_cast<BlockTable*>(this)->find(block); }

    // Adds or replaces the record of `block` (never null).
    BlockRecord& put(const void* block, const BlockRecord& record) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        std::size_t i = home(block);
        while (slots_[i].block != nullptr && slots_[i].block != block) i = next(i);
        if (slots_[i].block == nullptr) ++count_;
        slots_[i] = {block, record};
        return slots_[i].record;
    }

    // Removes the record of `block`; the later records of its run move up so
    // that no search stops short of them (no tombstones to sweep).
    void erase(const void* block) {
        if (block == nullptr || slots_.empty()) return;
        std::size_t hole = home(block);
        while (slots_[hole].block != block) {
            if (slots_[hole].block == nullptr) return;
            hole = next(hole);
        }
        for (std::size_t i = next(hole); slots_[i].block != nullptr; i = next(i)) {
            const std::size_t want = home(slots_[i].block);
            // The record at i may fill the hole when its home does not lie
            // in the (cyclic) stretch after the hole up to i.
            const bool home_after_hole = hole < i ? (want > hole && want <= i) : (want > hole || want <= i);
            if (home_after_hole) continue;
            slots_[hole] = slots_[i];
            hole = i;
        }
        slots_[hole] = Slot{};
        --count_;
    }

    std::size_t size() const { return count_; }

    // Brings the slot where the search for `block` starts into the cache.
    void prefetch(const void* block) const {
        if (block != nullptr && !slots_.empty()) __builtin_prefetch(&slots_[home(block)], 1);
    }

    template <typename Visit>
    void for_each(Visit&& visit) const {
        for (const Slot& slot : slots_)
            if (slot.block != nullptr) visit(slot.block, slot.record);
    }

    void clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        count_ = 0;
    }

private:
    std::size_t home(const void* block) const {
        // Blocks are at least 16-byte aligned: the low bits say nothing.
        const auto bits = reinterpret_cast<std::uintptr_t>(block) >> 4;
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        const std::size_t capacity = old.empty() ? 1024 : old.size() * 2;
        slots_.assign(capacity, Slot{});
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        count_ = 0;
        for (const Slot& slot : old)
            if (slot.block != nullptr) put(slot.block, slot.record);
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    unsigned shift_ = 64;
};

// The freed blocks held back, oldest first: a ring that grows by doubling.
class HoldBack {
public:
    struct Held {
        const void* block;
        std::size_t size;
    };
    void push(const void* block, std::size_t size) {
        if (count_ == ring_.size()) grow();
        ring_[(first_ + count_) & (ring_.size() - 1)] = {block, size};
        ++count_;
        bytes_ += size;
    }
    Held pop_oldest() {
        const Held held = ring_[first_];
        first_ = (first_ + 1) & (ring_.size() - 1);
        --count_;
        bytes_ -= held.size;
        return held;
    }
    bool empty() const { return count_ == 0; }
    std::size_t bytes() const { return bytes_; }
    // The block that goes back next, null for none.
    const void* oldest() const { return count_ ? ring_[first_].block : nullptr; }

private:
    void grow() {
        std::vector<Held> bigger(ring_.empty() ? 256 : ring_.size() * 2);
        for (std::size_t i = 0; i < count_; ++i) bigger[i] = ring_[(first_ + i) & (ring_.size() - 1)];
        ring_ = std::move(bigger);
        first_ = 0;
    }
    std::vector<Held> ring_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace hx::sm_detail
