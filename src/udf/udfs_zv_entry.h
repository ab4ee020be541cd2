// The library entry a rule-language component names: by its name, or by
// the first part of a name that goes on with "/" (a library's folder).
#pragma once

// The index of the first entry whose name is `name` ignoring case, or
// starts with it ignoring case and goes on with "/"; -1 for none.
int UDFS_zv_find_entry(const char* name, char* const* names, int count);
