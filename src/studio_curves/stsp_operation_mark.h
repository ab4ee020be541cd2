// The unnamed undo mark every operation that changes a studio spline runs
// inside: undo() takes the operation back, and the mark goes when the
// operation ends. An error leaving the operation takes it back too, so a
// half-done change never stays.
#pragma once

#include <exception>

#include "frame/scope_guards.h"
#include "hxundo/undo.h"

namespace brevel::stsp {

class OperationMark {
public:
    OperationMark() : mark_(UNDO_QJ_set_mark(UNDO_QJ_invisible, nullptr)) {}
    OperationMark(const OperationMark&) = delete;
    OperationMark& operator=(const OperationMark&) = delete;
    ~OperationMark() noexcept(false) {
        const bool failing = std::uncaught_exceptions() > errors_at_start_;
        end_.run([this, failing] {
            if (mark_ == 0) return;
            if (failing) UNDO_QJ_undo_to_mark(mark_, nullptr);
            UNDO_QJ_delete_to_mark(mark_, nullptr);
        });
    }
    void undo() {
        if (mark_ != 0) UNDO_QJ_undo_to_mark(mark_, nullptr);
    }

private:
    int mark_;
    int errors_at_start_ = std::uncaught_exceptions();
    GuardEnd end_;
};

}  // namespace brevel::stsp
