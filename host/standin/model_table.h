// Tables of host objects whose every change is undoable: the part model's
// parts, entities, features and expressions live in LoggedTables, so one undo
// mark rolls all of them back together. A change no mark can reach (see
// hx::undo::logging) keeps no copy of the row it replaced, nor makes the
// text naming the change.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    LoggedTable() = default;
    // A copied or moved table indexes its own rows (a session reset assigns
    // fresh tables).
    LoggedTable(const LoggedTable& other) : rows_(other.rows_), revision_(other.revision_) { reindex(); }
    LoggedTable(LoggedTable&& other) noexcept : rows_(std::move(other.rows_)), revision_(other.revision_) {
        reindex();
        other.index_.clear();
    }
    // An assigned table keeps its own watcher, told of the rows it lost and
    // of those it took.
    LoggedTable& operator=(const LoggedTable& other) {
        if (this != &other) {
            forget_all();
            rows_ = other.rows_;
            revision_ = other.revision_;
            reindex();
            tell_all();
        }
        return *this;
    }
    LoggedTable& operator=(LoggedTable&& other) noexcept {
        if (this != &other) {
            forget_all();
            other.forget_all();
            rows_ = std::move(other.rows_);
            revision_ = other.revision_;
            reindex();
            other.rows_.clear();
            other.index_.clear();
            tell_all();
        }
        return *this;
    }

    // Tells `watcher` of every row now held and, from now on, of every row
    // as a change leaves it (null: the row is gone), undo and reset
    // included: for an index kept beside the table. A copy of the table has
    // none.
    using Watcher = std::function<void(tag_t, const Record*)>;
    void watch(Watcher watcher) {
        watcher_ = std::move(watcher);
        tell_all();
    }

    const Record* find(tag_t tag) const {
        auto it = index_.find(tag);
        return it == index_.end() ? nullptr : it->second;
    }
    bool has(tag_t tag) const { return index_.count(tag) > 0; }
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
    void put(tag_t tag, Record record, std::string_view what) {
        if (!hx::undo::logging()) {
            set_row(tag, std::move(record));
            ++revision_;
            return;
        }
        std::optional<Record> before;
        if (const Record* row = find(tag)) before = *row;
        set_row(tag, std::move(record));
        log(tag, std::move(before), what);
    }
    // Changes one row through `edit`; false when there is no such row.
    bool change(tag_t tag, const std::function<void(Record&)>& edit, std::string_view what) {
        Record* row = row_of(tag);
        if (row == nullptr) return false;
        if (!hx::undo::logging()) {
            edit(*row);
            ++revision_;
            tell(tag, row);
            return true;
        }
        Record before = *row;
        edit(*row);
        tell(tag, row);
        log(tag, std::move(before), what);
        return true;
    }
    // Changes one row through `edit` and logs `revert`, which takes the
    // change back on the row as `edit` left it, instead of a copy of the
    // whole row: for a small change of a large row (one more element of a
    // long list). False when there is no such row.
    bool change_in_place(tag_t tag, const std::function<void(Record&)>& edit, std::function<void(Record&)> revert,
                         std::string_view what) {
        Record* row = row_of(tag);
        if (row == nullptr) return false;
        edit(*row);
        ++revision_;
        tell(tag, row);
        if (!hx::undo::logging()) return true;
        hx::undo::log_change(std::string(what), [this, tag, revert = std::move(revert)] {
            ++revision_;
            if (Record* at = row_of(tag)) {
                revert(*at);
                tell(tag, at);
            }
        });
        return true;
    }
    bool erase(tag_t tag, std::string_view what) {
        auto it = rows_.find(tag);
        if (it == rows_.end()) return false;
        if (!hx::undo::logging()) {
            erase_row(it);
            ++revision_;
            return true;
        }
        Record before = std::move(it->second);
        erase_row(it);
        log(tag, std::move(before), what);
        return true;
    }
    // Session reset: no logging.
    void clear() {
        forget_all();
        rows_.clear();
        index_.clear();
        ++revision_;
    }

private:
    void log(tag_t tag, std::optional<Record> before, std::string_view what) {
        ++revision_;
        hx::undo::log_change(std::string(what), [this, tag, before = std::move(before)] {
            ++revision_;
            if (before) {
                set_row(tag, *before);
            } else if (auto it = rows_.find(tag); it != rows_.end()) {
                erase_row(it);
            }
        });
    }
    // Every change of the rows goes through these two, which keep the index
    // (a map's element stays where it is until it is erased).
    void set_row(tag_t tag, Record record) {
        auto [it, inserted] = rows_.insert_or_assign(tag, std::move(record));
        if (inserted) index_.emplace(tag, &it->second);
        tell(tag, &it->second);
    }
    void erase_row(typename std::map<tag_t, Record>::iterator it) {
        const tag_t tag = it->first;
        index_.erase(tag);
        rows_.erase(it);
        tell(tag, nullptr);
    }
    void tell(tag_t tag, const Record* row) const {
        if (watcher_) watcher_(tag, row);
    }
    void tell_all() const {
        if (watcher_)
            for (const auto& [tag, row] : rows_) watcher_(tag, &row);
    }
    void forget_all() const {
        if (watcher_)
            for (const auto& row : rows_) watcher_(row.first, nullptr);
    }
    void reindex() {
        index_.clear();
        for (auto& [tag, row] : rows_) index_.emplace(tag, &row);
    }
    Record* row_of(tag_t tag) {
        auto it = index_.find(tag);
        return it == index_.end() ? nullptr : it->second;
    }

    // The rows in tag order, and a hash index over them for lookups.
    std::map<tag_t, Record> rows_;
    std::unordered_map<tag_t, Record*> index_;
    std::uint64_t revision_ = 0;
    Watcher watcher_;
};

}  // namespace hx::model
