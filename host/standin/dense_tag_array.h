// Values by tag for the session's first tags. Tags come from one sequence
// counted up from 1 in a session, so the first million of them index a plain
// array: a look-up is one read, where a hash map's is two dependent ones.
// Tags past the array are the owner's to keep elsewhere; an unset tag reads
// as the value type's empty value (null, NULL_TAG).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "hxcore/types.h"

namespace hx::model {

template <typename T>
class DenseTagArray {
public:
    static constexpr tag_t kTags = 1u << 20;
    static bool covers(tag_t tag) { return tag < kTags; }

    // Sets the tag's value (the empty value forgets it); a tag past the array is ignored.
    void set(tag_t tag, T value) {
        if (!covers(tag)) return;
        if (tag >= values_.size()) {
            if (value == T{}) return;
            values_.resize(std::min<std::size_t>(kTags, std::max<std::size_t>(tag + 1, 2 * values_.size())), T{});
        }
        values_[tag] = value;
    }
    T get(tag_t tag) const { return tag < values_.size() ? values_[tag] : T{}; }

private:
    std::vector<T> values_;
};

}  // namespace hx::model
