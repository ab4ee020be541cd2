/*
 * Hands a queued tool answer to the caller as a pair count followed by the pairs, cut to the room
 * in the array.
 */
#include "hxmodel/k43_errors.h"

#include <optional>

#include "hxmodel/tool_answers.h"
#include "standin/host_call.h"

int k43_error_read_int_array(int size, int* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), size, values);
    if (call.programmed()) return call.result<int>();
    if (values == nullptr || size < 1) return K43_ERR_BAD_ARGUMENT;
    std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(__func__);
    const int pairs = queued ? static_cast<int>(queued->ints.size() / 2) : 0;
    // One slot goes to the count and only whole pairs are written: size 6 leaves room for (6 - 1)
    // / 2 = 2 pairs, and the last slot stays untouched.
    const int written = pairs < (size - 1) / 2 ? pairs : (size - 1) / 2;
    values[0] = written;
    for (int i = 0; i < 2 * written; ++i) values[1 + i] = queued->ints[i];
    return 0;
}
