// Index errors and undo logging of the host's variable-length arrays.
#include "hxcore/vla.h"

#include <string>

#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxundo/undo_log.h"

namespace hx::om {

void raise_index_error(int index, int count) {
    throw Norvik::Error::Exception(OM_ERR_INDEX, "index " + std::to_string(index) + " outside an array of " +
                                                     std::to_string(count) + " entries");
}

// The undo step holds the cell's address, so the array must still be in place when it runs.
template <typename T>
void log_any(T* cell, T before) {
    // Writes made while undo restores are not logged again.
    if (hx::undo::restoring()) return;
    hx::undo::log_change("array entry", [cell, before] { *cell = before; });
}

void log_cell(double* cell, double before) { log_any(cell, before); }
void log_cell(int* cell, int before) { log_any(cell, before); }

}  // namespace hx::om
