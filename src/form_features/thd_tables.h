// Thread forms, methods and tables: the forms and methods the symbolic
// thread dialog offers (from the customer defaults), and the lookups over the
// two thread table files: the entry nearest to a picked face (close fit),
// the callouts of a form ("Choose from Table") and the values of one callout.
#pragma once

#include "brevel_release.h"

#include "frame/brevel_export.h"
#include "hxmodelcore/thd.h"

#ifdef BREVEL_EARLIER_RELEASE
#define THD_SCAN_TABLES_API BREVEL_API
#else
#define THD_SCAN_TABLES_API
#endif

// One callout of a form, as THD__get_names lists them.
struct thread_name {
    char* name;  // host allocator
    thread_name* next;
};

// The forms and methods of a symbolic dialog run and the entries chosen in
// them; the dialog's Form and Method items are bound to the indices.
struct THD_options_s {
    char** methods = nullptr;  // each a zeroed 133-byte persistent block
    int method_count = 0;
    char** forms = nullptr;
    int form_count = 0;
    int method_index = 0;
    int form_index = 0;
    int previous_form_index = 0;
};
THD_options_s& THD__options();

// Lines of a table file longer than this are read in pieces of this length.
inline constexpr int THD_LINE_LENGTH = 132;

// A per-line function of a table read: non-zero, or *stop set, ends the read.
using THD_line_fn = int (*)(thread* record, char* stop);

extern "C" {
// The callouts of the record's form and face kind in file order, from the
// host allocator (THD__free_names); *n the index of the last, null and 0
// when there are none (the user is told).
BREVEL_API thread_name* THD__get_names(thread* record, int* n);
// Close fit (by_callout 0) or callout lookup (1) over both table files; 0,
// or the code that stopped the read (1 for a missing file name or a line
// the host's parser cannot read; the user is told).
THD_SCAN_TABLES_API int THD__scan_tables(thread* record, int by_callout);
}

void THD__free_names(thread_name* names);
void THD__load_option_lists();
void THD__free_option_lists();
// Version "V102", and the form and method chosen, where the lists exist.
int THD__set_form_and_method(thread* record);
// Reads both table files line by line with `per_line`.
int THD__read_table_files(thread* record, THD_line_fn per_line);
// The per-line functions of the three lookups.
int THD__collect_name_cb(thread* record, char* stop);
int THD__close_fit_cb(thread* record, char* stop);
int THD__callout_cb(thread* record, char* stop);
// "Choose from Table": the callouts of the form in a list; OK on one of
// them fills the record from it. *answer the list dialog's answer.
void THD__choose_from_table(thread* record, int* answer);
