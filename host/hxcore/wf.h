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

// Record lists: besides its rows, a list holds a stream of typed records
// (ints, tags, doubles) with a read position. Writes append at the end;
// reads and skips take `count` records of one kind from the position on.
// Each answers 0, or 1 for an unknown list, a null pointer or a negative
// count, or WF_ERR_END / WF_ERR_KIND for a read or skip past the end or
// onto a record of another kind: then nothing is read and the position
// stays.
inline constexpr int WF_ERR_END = 2;
inline constexpr int WF_ERR_KIND = 3;

int wf222(int list, int count, const int* values);     // write ints
int wf225(int list, int count, const tag_t* values);   // write tags
int wf223(int list, int count, const double* values);  // write doubles
int wf212(int list, int count, int* values);           // read ints
int wf215(int list, int count, tag_t* values);         // read tags
int wf213(int list, int count, double* values);        // read doubles
int wf232(int list, int count);                        // skip ints
int wf235(int list, int count);                        // skip tags
int wf218(int list, int count);                        // skip doubles
int wf243(int list);                                   // back to the first record
// The read position (*position), and back to a position asked before:
// the records after it are dropped, so the next write replaces them (a
// position past the end is WF_ERR_END).
int wf242(int list, int* position);
int wf241(int list, int position);

// Named scratch files: wf100 makes the file `name` (the two further texts
// are the host's, kept as given) as a list of one column; wf120 gives the
// list of a named file (1 for no such file); wf110 deletes it.
int wf100(const char* name, const char* option, const char* mode);
int wf120(const char* name, int* list);
int wf110(const char* name);

namespace hx::worklist {
// Host side of the read-back: appends records to the list's stream.
void stage(int list, const double* values, int count);
void stage_ints(int list, const int* values, int count);
// Empties the list's stream (the host rewriting a scratch file); false for an unknown list.
bool clear_records(int list);
// The rows of a live list (empty for an unknown one) and its name.
std::vector<std::vector<int>> rows(int list);
std::string name(int list);
std::size_t live_count();
// The stream's records of a live list in order, each as a double (empty for
// an unknown list); the read position stays.
std::vector<double> records(int list);
}  // namespace hx::worklist
