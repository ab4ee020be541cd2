// The replacement-mapping trace: with the host's checking on and the
// "PEM_map" debug switch set, the Replacement Assistant and the linked-body
// edit write what they hand to a feature's mappings to the system log.
#pragma once

namespace pem_map_trace {

// Whether trace lines are wanted now (checking level above 0 and the switch set).
bool enabled();

}  // namespace pem_map_trace
