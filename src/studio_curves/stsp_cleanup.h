// Clean-up that runs every step: a host error in one step is held, the
// next steps still run, and the first error is raised when all are done.
#pragma once

#include <exception>

namespace brevel::stsp {

class CleanupSteps {
public:
    template <typename Step>
    void run(Step step) {
        try {
            step();
        } catch (...) {
            if (!first_) first_ = std::current_exception();
        }
    }
    // Takes in an error raised before the clean-up began; it goes first.
    void hold(std::exception_ptr error) {
        if (!first_) first_ = error;
    }
    bool failed() const { return static_cast<bool>(first_); }
    std::exception_ptr error() const { return first_; }
    void finish() {
        if (first_) std::rethrow_exception(first_);
    }

private:
    std::exception_ptr first_;
};

}  // namespace brevel::stsp
