// Variable-length arrays that persistent objects keep as members: a list of
// doubles (DoubleVla) and a list of ints (IntVla). The stand-in stores them
// inside the object, so logging the object for undo copies them whole; each
// SetValue also logs the entry it overwrites, so a write needs no separate
// log. An index outside the count raises the object manager's index error
// (Norvik::Error::Exception with OM_ERR_INDEX) and changes nothing.
#pragma once

#include <cstddef>
#include <span>

namespace hx::om {
// Throws the index error for `index` of an array of `count` entries.
[[noreturn]] void raise_index_error(int index, int count);
// Logs that `*cell` held `before`, so that undo writes it back.
void log_cell(double* cell, double before);
void log_cell(int* cell, int before);
}  // namespace hx::om

template <typename T, int Capacity>
class HostVla {
public:
    static constexpr int capacity = Capacity;

    int Count() const { return count_; }
    T GetValue(int index) const {
        check(index);
        return values_[index];
    }
    void SetValue(int index, T value) {
        check(index);
        hx::om::log_cell(&values_[index], values_[index]);
        values_[index] = value;
    }
    // Fills the array at creation (not logged: the object is being created);
    // entries beyond the capacity are dropped.
    void Assign(std::span<const T> values) {
        count_ = 0;
        for (T v : values)
            if (count_ < Capacity) values_[count_++] = v;
    }

private:
    void check(int index) const {
        if (index < 0 || index >= count_) hx::om::raise_index_error(index, count_);
    }
    int count_ = 0;
    T values_[Capacity] = {};
};

using DoubleVla = HostVla<double, 64>;
using IntVla = HostVla<int, 16>;
