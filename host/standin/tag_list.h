// An ordered list of objects with a count of each object kept beside it, as
// the stand-in's selection steps and step items hold them: asking whether an
// object is held and adding one cost the same however long the list is, so
// that a command adding the faces of a large body one by one stays linear.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "hxcore/types.h"

namespace hx {

class TagList {
public:
    TagList() = default;
    TagList(const std::vector<tag_t>& tags) { assign(tags.begin(), tags.end()); }  // NOLINT: a list is its objects
    TagList& operator=(const std::vector<tag_t>& tags) {
        assign(tags.begin(), tags.end());
        return *this;
    }

    // The objects in order (an object given twice to `assign` shows twice).
    const std::vector<tag_t>& list() const { return list_; }
    operator const std::vector<tag_t>&() const { return list_; }  // NOLINT: read as the plain list
    std::vector<tag_t>::const_iterator begin() const { return list_.begin(); }
    std::vector<tag_t>::const_iterator end() const { return list_.end(); }
    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    const tag_t* data() const { return list_.data(); }
    tag_t front() const { return list_.front(); }

    bool holds(tag_t object) const { return counts_.count(object) != 0; }

    // A list handed over again with the same objects in front (a step item
    // shown its section once more after a pick added a curve) keeps the
    // front it shares and counts only what differs.
    template <typename It>
    void assign(It first, It last) {
        if constexpr (std::is_base_of_v<std::random_access_iterator_tag,
                                        typename std::iterator_traits<It>::iterator_category>) {
            const auto given = static_cast<std::size_t>(last - first);
            std::size_t shared = 0;
            while (shared < list_.size() && shared < given && list_[shared] == first[shared]) ++shared;
            truncate(shared);
            first += static_cast<typename std::iterator_traits<It>::difference_type>(shared);
        } else {
            clear();
        }
        for (; first != last; ++first) push_back(*first);
    }
    void push_back(tag_t object) {
        list_.push_back(object);
        ++counts_[object];
    }
    // Adds the object after the others unless it is held already.
    bool add_once(tag_t object) {
        if (holds(object)) return false;
        push_back(object);
        return true;
    }
    // Takes out the first place that holds the object.
    bool erase_first(tag_t object) {
        const auto count = counts_.find(object);
        if (count == counts_.end()) return false;
        list_.erase(std::find(list_.begin(), list_.end(), object));
        if (--count->second == 0) counts_.erase(count);
        return true;
    }
    // Takes out every place of every object given, in one pass over the list.
    void remove_all(const std::vector<tag_t>& objects) {
        bool any = false;
        for (tag_t object : objects) any = counts_.erase(object) != 0 || any;
        if (!any) return;
        list_.erase(std::remove_if(list_.begin(), list_.end(), [this](tag_t t) { return counts_.count(t) == 0; }),
                    list_.end());
    }
    void clear() {
        list_.clear();
        counts_.clear();
    }
    // Keeps the first `size` places.
    void truncate(std::size_t size) {
        if (size == 0) return clear();
        for (std::size_t i = size; i < list_.size(); ++i) {
            const auto count = counts_.find(list_[i]);
            if (--count->second == 0) counts_.erase(count);
        }
        if (size < list_.size()) list_.resize(size);
    }

private:
    std::vector<tag_t> list_;
    std::unordered_map<tag_t, int> counts_;
};

}  // namespace hx
