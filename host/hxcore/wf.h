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

namespace hx::worklist {
// The rows of a live list (empty for an unknown one) and its name.
std::vector<std::vector<int>> rows(int list);
std::string name(int list);
std::size_t live_count();
}  // namespace hx::worklist
