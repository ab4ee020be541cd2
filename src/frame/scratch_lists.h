// The host's named scratch lists (hxcore/wf.h) that one edit makes for the
// older curve routines, deleted on every way out.
#pragma once

#include <initializer_list>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/wf.h"

namespace brevel {

// Lists of two columns, made in the order of their names.
class ScratchLists {
public:
    explicit ScratchLists(std::initializer_list<const char*> names) {
        try {
            for (const char* name : names) {
                int list = 0;
                wf101(name, 2, &list);
                lists_.push_back(list);
            }
        } catch (...) {
            // No destructor runs for a constructor that throws.
            end_.cancel();
            try {
                brevel::end_each(lists_, wf131);
            } catch (...) {
                brevel::log_dropped_host_error();
            }
            throw;
        }
    }
    ScratchLists(const ScratchLists&) = delete;
    ScratchLists& operator=(const ScratchLists&) = delete;
    ~ScratchLists() noexcept(false) {
        end_.run([this] { brevel::end_each(lists_, wf131); });
    }
    int operator[](std::size_t k) const { return lists_[k]; }

private:
    std::vector<int> lists_;
    brevel::GuardEnd end_;
};

}  // namespace brevel
