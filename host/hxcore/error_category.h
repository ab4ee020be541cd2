// The category the host gives an exception besides its code: the kernel's
// failures that a command may take as "not done" (category 2) stand apart
// from the host's own faults. An exception made without one is of
// category 0.
#pragma once

#include <string>

#include "hxcore/error.h"

namespace Norvik::Error {

inline constexpr int ERROR_CATEGORY_NONE = 0;
inline constexpr int ERROR_CATEGORY_KERNEL = 2;

class CategorizedException : public Exception {
public:
    CategorizedException(int code, int category, std::string message = {});
    int askCategory() const { return category_; }

private:
    int category_;
};

// The exception's category: its own for a categorized exception, else 0.
int askCategory(const Exception& exception);

}  // namespace Norvik::Error
