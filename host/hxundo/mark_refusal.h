// Marks the host refused to undo to or to delete: that they stay is the
// host's doing, not the command's, and the balance of undo marks leaves
// them out.
#pragma once

namespace hx::undo {
// An undo to a mark or its deletion, here or by another host service
// (CMERR_undo_and_delete_mark): unless the host answers success, the mark is
// left to the host (a failure answered or thrown), and the balance of undo
// marks leaves it out. Made before the call's HostCall, which may throw.
class CallOnMark {
public:
    explicit CallOnMark(int mark) : mark_(mark) {}
    CallOnMark(const CallOnMark&) = delete;
    CallOnMark& operator=(const CallOnMark&) = delete;
    ~CallOnMark();
    int answered(int status) {
        succeeded_ = status == 0;
        return status;
    }

private:
    int mark_;
    bool succeeded_ = false;
};
}  // namespace hx::undo
