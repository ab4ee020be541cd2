// The host's boundary definitions of the classic area and mass analyses:
// boundaries made of curves, edges and face loops that the host's boundary
// computation reads. A definition starts (be109), boundaries open and take
// objects, close (be104: an empty one is dropped and not counted) and end
// together (be108); be110 deletes the boundaries of the definition (the
// temporary method). Every object added is asked of the classic selection
// mask and pick filter (hxdialog/gt.h) first: one they refuse is not added.
// Boundaries are the host's scratch state of one analysis: not undoable.
#pragma once

#include <vector>

#include "hxcore/types.h"

// Error codes: an object the mask or filter refuses, or that is no entity;
// nothing to take back.
inline constexpr int BE_ERR_REFUSED = 1073101;
inline constexpr int BE_ERR_NOTHING_PICKED = 1073102;

// Resets the boundary data: the definition, its boundaries and the step's
// picks (the three calls the boundary menu makes before it starts).
int be200();
int be210();
int be211();
// Starts a definition: no boundaries yet. 0.
int be109();
// Adds a picked object to the open boundary (a boundary opens when none is),
// with the plane it was picked in (3x3 matrix, then origin). 0 or BE_ERR_REFUSED.
int be101(tag_t object, const double plane[12]);
// Chains from a picked curve: the user picks the last curve of the chain
// (a pick through the mask and filter); the seed and the chain's curves up
// to it (as a test lined them up, hx::boundary::set_chain, each asked of
// the mask) join the open boundary. *response 5 after a chain, else the
// user's answer 1 Back, 2 Cancel or 3 OK (the seed alone). 0 or BE_ERR_REFUSED.
int be106(tag_t seed, int* response);
// Closes the open boundary; answers the number of boundaries (an empty
// open boundary is dropped and not counted).
int be104();
// Ends the definition as be104 closes the open boundary; answers the count.
int be108();
// Deletes the boundaries of the definition. 0.
int be110();
// Opens a boundary for a face loop (the loop's object); a loop counts as an
// object of the boundary. 0 or BE_ERR_REFUSED.
int be130(tag_t loop);
// Adds a whole boundary object as a boundary of its own with the boundary
// method (3: an existing boundary object); the step remembers it. 0 or BE_ERR_REFUSED.
int be220(tag_t object, int method);
// Takes back the step's last be220. 0 or BE_ERR_NOTHING_PICKED.
int be230();

namespace hx::boundary {
// The closed boundaries of the definition, each its objects in order.
std::vector<std::vector<tag_t>> closed();
// The objects of the open boundary.
std::vector<tag_t> open();
// The curves that follow `seed` along its chain, in order.
void set_chain(tag_t seed, std::vector<tag_t> curves);
}  // namespace hx::boundary
