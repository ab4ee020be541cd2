// The integers the surface builders leave with their last error: which
// string pairs of a mesh or skin did not intersect. A test queues them per
// read (hx::tool::queue with integers: the pairs, flattened), as the failing
// builder would have left them.
#pragma once

inline constexpr int K43_ERR_BAD_ARGUMENT = 1790010;  // no array, or no room for the count

// Writes the count of pairs and then the pairs (primary and cross string
// positions, from 0) into `values`, which has room for `size` integers:
// pairs beyond the room are left out and the count says how many were
// written. No error left: a count of 0. Answers 0 or K43_ERR_BAD_ARGUMENT.
int k43_error_read_int_array(int size, int* values);
