// Curve ends filed by where they lie, so that finding the ends within a
// tolerance of a point looks at the few ends around it, not at every end of
// a section. Cells are twice the tolerance wide: every end within the
// tolerance of a point lies in the point's cell or in one next to it, however
// the divisions round. Ends
// too far out for a cell number (or not finite) are kept aside and looked
// at every time, so that a query finds exactly what a scan of all the ends
// would.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace hx::collectors {

class EndGrid {
public:
    using Point = std::array<double, 3>;

    explicit EndGrid(double tolerance) : tolerance_(tolerance), cell_(tolerance > 0 ? 2 * tolerance : 1.0) {}

    void clear() {
        cells_.clear();
        aside_.clear();
        points_.clear();
    }

    // Files an end under `owner` (the caller's number for it).
    void add(const Point& at, std::size_t owner) {
        points_.push_back({at, owner});
        Key key{};
        if (key_of(at, &key))
            cells_[key].push_back(points_.size() - 1);
        else
            aside_.push_back(points_.size() - 1);
    }

    // Calls `visit(owner, end)` for every end filed within the tolerance of
    // `at` (as std::hypot measures it), and for no other; `visit` answers
    // false to stop.
    template <typename Visit>
    void near(const Point& at, Visit visit) const {
        const auto close = [&](std::size_t i) {
            const Point& p = points_[i].at;
            return std::hypot(p[0] - at[0], p[1] - at[1], p[2] - at[2]) <= tolerance_;
        };
        for (std::size_t i : aside_)
            if (close(i) && !visit(points_[i].owner, points_[i].at)) return;
        Key key{};
        if (!key_of(at, &key)) {
            // A point too far out for a cell: every filed end is looked at.
            for (const auto& [cell, filed] : cells_)
                for (std::size_t i : filed)
                    if (close(i) && !visit(points_[i].owner, points_[i].at)) return;
            return;
        }
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto found = cells_.find(Key{key[0] + dx, key[1] + dy, key[2] + dz});
                    if (found == cells_.end()) continue;
                    for (std::size_t i : found->second)
                        if (close(i) && !visit(points_[i].owner, points_[i].at)) return;
                }
    }

    bool any_near(const Point& at) const {
        bool found = false;
        near(at, [&](std::size_t, const Point&) { return !(found = true); });
        return found;
    }

private:
    using Key = std::array<std::int64_t, 3>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<std::int64_t>{}(k[0]);
            for (int i = 1; i < 3; ++i) h = h * 1000003u ^ std::hash<std::int64_t>{}(k[static_cast<std::size_t>(i)]);
            return h;
        }
    };
    struct Filed {
        Point at;
        std::size_t owner;
    };

    // False for a coordinate whose cell number would not fit (or is no number).
    bool key_of(const Point& at, Key* key) const {
        constexpr double kLimit = 4.0e18;  // below the largest cell number, with room for a neighbour
        for (std::size_t i = 0; i < 3; ++i) {
            const double cell = std::floor(at[i] / cell_);
            if (!(cell > -kLimit && cell < kLimit)) return false;
            (*key)[i] = static_cast<std::int64_t>(cell);
        }
        return true;
    }

    double tolerance_, cell_;
    std::unordered_map<Key, std::vector<std::size_t>, KeyHash> cells_;
    std::vector<std::size_t> aside_;
    std::vector<Filed> points_;
};

}  // namespace hx::collectors
