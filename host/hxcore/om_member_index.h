// Membership of the object manager's sets as a hash, and appending to a
// set's member array in place. Object sets and tag sets both answer
// membership and take one more member in constant time this way, as a host
// set does, instead of searching and copying the whole array each time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "hxcore/error.h"
#include "hxcore/om_registry.h"
#include "hxundo/undo_log.h"

namespace hx::om {

// The members as a hash, kept with the write stamp of the array it was read
// at and read anew when the array was written elsewhere (undo, an attribute
// call, a whole replacement). A set made at an address gets a fresh index:
// another set may have had that address.
template <typename Member>
struct MemberIndex {
    std::uint64_t stamp = 0;
    bool read = false;
    std::unordered_set<Member> members;
    std::size_t capacity = 0;  // room of the members' block
};

template <typename Member>
MemberIndex<Member>& refreshed(MemberIndex<Member>& index, const Norvik::OM::VariableArray& array) {
    const std::uint64_t stamp = variable_stamp(array);
    if (!index.read || index.stamp != stamp) {
        const auto* first = static_cast<const Member*>(array.elements);
        index.members.clear();
        if (first != nullptr) index.members.insert(first, first + array.length);
        // A block written whole is exactly as long as its members.
        index.capacity = static_cast<std::size_t>(array.length);
        index.stamp = stamp;
        index.read = true;
    }
    return index;
}

// Appends one member in place. Undo takes the array back to its length
// before, which is its whole state then: later changes are taken back first.
// `array_of` finds the member array in the set object (the record outlives
// the set's address, undo may bring the set back).
template <typename Member, typename ArrayOf>
void append_member(const ObjectHandle& record, MemberIndex<Member>& index, Member member, const char* what,
                   ArrayOf array_of) {
    Norvik::OM::VariableArray& array = array_of(record->object);
    refreshed(index, array);
    const std::int32_t before = array.length;
    if (!hx::undo::restoring() && !being_created(*record))
        hx::undo::log_change(what, [record, before, array_of] {
            if (record->state == ObjectRecord::State::released) return;
            Norvik::OM::VariableArray& now = array_of(record->object);
            if (before >= now.length) return;
            if (before == 0) {
                assign_variable(now, nullptr, 0, sizeof(Member), false);
            } else {
                now.length = before;
                stamp_variable(now);
            }
        });
    // The block grows by half again when full, so a set of n members is
    // built with O(n) copying; the length tells how much of it is used.
    if (static_cast<std::size_t>(before) + 1 > index.capacity) {
        const std::size_t grown = std::max<std::size_t>(8, index.capacity + index.capacity / 2);
        void* bigger = std::realloc(array.elements, grown * sizeof(Member));
        if (bigger == nullptr) throw Norvik::Error::Exception(OM_ERR_NO_MEMORY, "no memory for a set member");
        array.elements = bigger;
        index.capacity = grown;
    }
    static_cast<Member*>(array.elements)[before] = member;
    array.length = before + 1;
    index.members.insert(member);
    index.stamp = stamp_variable(array);
}

}  // namespace hx::om
