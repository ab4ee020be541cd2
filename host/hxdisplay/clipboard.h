// System clipboard data types: a name establishes a data type once; the same
// name answers the same identifier for the rest of the process.
#pragma once

// The data type's identifier (from 1), or 0 for a null or empty name.
int CLIPBOARD_establish_datatype(const char* name);
