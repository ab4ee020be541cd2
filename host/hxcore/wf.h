// The host's legacy scratch work lists: named lists of integer rows that a
// routine makes, fills and deletes again. A list left alive after a command
// is a leak: the balance check "work lists" reports it.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"

// Makes a list of `columns` integers a row under `name`; its handle goes to
// *list. 1 for a bad column count.
int wf101(const char* name, int columns, int* list);
// Deletes the list; 1 for an unknown list.
int wf131(int list);
// Appends one row of the list's column count; 1 for an unknown list.
int wf228(int list, const int* row);

// Read-back of numbers a host service staged on the list (points files):
// the next staged number as an int (wf212) or the next `count` as doubles
// (wf213); wf243 rewinds to the first. Each returns 0, or 1 for an unknown
// list, a read past the end or a staged number that is not a whole one.
int wf212(int list, int* value);
int wf213(int list, int count, double* values);
int wf243(int list);

namespace hx::worklist {
// Host side of the read-back: appends numbers to the list's staged stream.
void stage(int list, const double* values, int count);
// The rows of a live list (empty for an unknown one) and its name.
std::vector<std::vector<int>> rows(int list);
std::string name(int list);
std::size_t live_count();
}  // namespace hx::worklist
