// A record the host keeps for each of its objects (the values of a feature's
// parameters object, ...): a change is logged for undo, and the records go
// with the host state.
#pragma once

#include <map>

#include "hxundo/undo_log.h"
#include "standin/host_state.h"

namespace hx {

// Declared once per kind of record, at namespace scope.
template <typename Record>
class UndoableRecords {
public:
    explicit UndoableRecords(const char* name) : name_(name), reset_{name, [this] { records_.clear(); }} {}

    // The owner's record, made empty on first use.
    Record& of(const void* owner) { return records_[owner]; }
    // The owner's record, or null when it has none yet.
    const Record* find(const void* owner) const {
        auto it = records_.find(owner);
        return it == records_.end() ? nullptr : &it->second;
    }
    // Changes the owner's record with `change_record`; undo puts it back.
    template <typename Change>
    void change(const void* owner, Change change_record) {
        const Record before = records_[owner];
        change_record(records_[owner]);
        if (undo::restoring()) return;
        undo::log_change(name_, [this, owner, before] { records_[owner] = before; });
    }

private:
    const char* name_;
    std::map<const void*, Record> records_;
    StateRegistrar reset_;
};

}  // namespace hx
