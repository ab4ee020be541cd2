// Finding the library entry a rule-language placement names.
#include "udf/udfs_zv_entry.h"

#include <cstring>

#include "hxcore/error.h"
#include "hxcore/str.h"

// Scans the entries once from the front, skipping null ones and trying both the whole name and the
// folder prefix on each, so for "gear" an earlier "gear/a" wins over a later "Gear".
int UDFS_zv_find_entry(const char* name, char* const* names, int count) {
    if (name == nullptr || names == nullptr) return -1;
    const int length = static_cast<int>(std::strlen(name));
    for (int i = 0; i < count; ++i) {
        if (names[i] == nullptr) continue;
        if (STR_compare_i(names[i], name) == 0) return i;
        if (STR_ncompare_i(names[i], name, length) == 0 && names[i][length] == '/') return i;
    }
    return -1;
}
