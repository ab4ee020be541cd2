// Caller memory kept with undo.
#include "hxundo/undo_bytes.h"

#include <cstring>
#include <vector>

#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"

int UNDO_save_bytes(void* address, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), address, count);
    if (call.programmed()) return call.result<int>();
    if (address == nullptr || count < 1 || count > 4096) return UNDO_QJ_ERR_BAD_ARGUMENT;
    const auto* bytes = static_cast<const unsigned char*>(address);
    std::vector<unsigned char> saved(bytes, bytes + count);
    // The entry owns a copy of the bytes, so later writes by the caller do not alter what comes
    // back. It holds only the plain address, which must still be valid when the undo runs.
    hx::undo::log_change("bytes saved", [address, saved] { std::memcpy(address, saved.data(), saved.size()); });
    return 0;
}
