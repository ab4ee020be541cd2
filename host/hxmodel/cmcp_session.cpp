// Session expectation of the feature copy buffer: how many copied features
// a paste would find now.
//   expect copy-buffer 2        the buffer answers two live features
#include <string>

#include "hxcore/sm.h"
#include "hxmodel/cmcp.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const ExpectationRegistrar copy_buffer_kind{{
    "copy-buffer", "copy-buffer COUNT", 1, 1,
    [](Replay&, const Line& line) -> std::string {
        int count = 0;
        FEATURE_RECORD_p_t* features = nullptr;
        const int status = CMCP_ask_copy_buffer(&count, &features);
        SM_free(features);
        if (status != 0) return "the copy buffer answers error " + std::to_string(status);
        return count == line.integer(0) ? "" : "the copy buffer holds " + std::to_string(count) + " feature(s)";
    },
    {"CMCP_set_copy_buffer", "CMCP_ask_copy_buffer"},
    [](const Line& line) {
        if (line.integer(0) < 0) throw SessionError("a count is not negative");
    },
}};

}  // namespace
}  // namespace hx::session
