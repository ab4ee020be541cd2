// Tables of host objects whose every change is undoable: the part model's
// parts, entities, features and expressions live in LoggedTables, so one undo
// mark rolls all of them back together. A change no mark can reach (see
// hx::undo::logging) keeps no copy of the row it replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <optional>
#include <string>
#include <utility>

#include "hxcore/types.h"
#include "hxundo/undo_log.h"

namespace hx::model {

// A fresh tag for a model object, from the object manager's sequence: never
// reused within a session, so a stale tag never names a newer object.
tag_t new_tag();

template <typename Record>
class LoggedTable {
public:
    const Record* find(tag_t tag) const {
        auto it = rows_.find(tag);
        return it == rows_.end() ? nullptr : &it->second;
    }
    bool has(tag_t tag) const { return rows_.count(tag) > 0; }
    // The tags of the rows, in increasing order.
    std::vector<tag_t> keys() const {
        std::vector<tag_t> tags;
        for (const auto& row : rows_) tags.push_back(row.first);
        return tags;
    }
    // Grows with every change of the table, undo included: an index built
    // over the rows stays good while the revision is the same.
    std::uint64_t revision() const { return revision_; }
    const std::map<tag_t, Record>& rows() const { return rows_; }

    // Inserts or replaces the row and logs how to take that back.
    void put(tag_t tag, Record record, const std::string& what) {
        if (!hx::undo::logging()) {
            rows_[tag] = std::move(record);
            ++revision_;
            return;
        }
        std::optional<Record> before;
        if (auto it = rows_.find(tag); it != rows_.end()) before = it->second;
        rows_[tag] = std::move(record);
        log(tag, std::move(before), what);
    }
    // Changes one row through `edit`; false when there is no such row.
    bool change(tag_t tag, const std::function<void(Record&)>& edit, const std::string& what) {
        auto it = rows_.find(tag);
        if (it == rows_.end()) return false;
        if (!hx::undo::logging()) {
            edit(it->second);
            ++revision_;
            return true;
        }
        Record before = it->second;
        edit(it->second);
        log(tag, std::move(before), what);
        return true;
    }
    // Changes one row through `edit` and logs `revert`, which takes the
    // change back on the row as `edit` left it, instead of a copy of the
    // whole row: for a small change of a large row (one more element of a
    // long list). False when there is no such row.
    bool change_in_place(tag_t tag, const std::function<void(Record&)>& edit, std::function<void(Record&)> revert,
                         const std::string& what) {
        auto it = rows_.find(tag);
        if (it == rows_.end()) return false;
        edit(it->second);
        ++revision_;
        if (!hx::undo::logging()) return true;
        hx::undo::log_change(what, [this, tag, revert = std::move(revert)] {
            ++revision_;
            if (auto at = rows_.find(tag); at != rows_.end()) revert(at->second);
        });
        return true;
    }
    bool erase(tag_t tag, const std::string& what) {
        auto it = rows_.find(tag);
        if (it == rows_.end()) return false;
        if (!hx::undo::logging()) {
            rows_.erase(it);
            ++revision_;
            return true;
        }
        Record before = std::move(it->second);
        rows_.erase(it);
        log(tag, std::move(before), what);
        return true;
    }
    // Session reset: no logging.
    void clear() {
        rows_.clear();
        ++revision_;
    }

private:
    void log(tag_t tag, std::optional<Record> before, const std::string& what) {
        ++revision_;
        hx::undo::log_change(what, [this, tag, before = std::move(before)] {
            ++revision_;
            if (before)
                rows_[tag] = *before;
            else
                rows_.erase(tag);
        });
    }

    std::map<tag_t, Record> rows_;
    std::uint64_t revision_ = 0;
};

}  // namespace hx::model
