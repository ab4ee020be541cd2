// Work that an error must not leave half done in the model.
#pragma once

#include "frame/scope_guards.h"

namespace brevel {

// Runs `work`; when an error leaves it, runs `undo` first, best-effort (an
// error of the undo goes to the system log), and the error goes on.
template <typename Work, typename Undo>
void undo_on_error(Work&& work, Undo&& undo) {
    try {
        work();
    } catch (...) {
        try {
            undo();
        } catch (...) {
            log_dropped_host_error();
        }
        throw;
    }
}

}  // namespace brevel
