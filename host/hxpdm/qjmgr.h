// The product-data-management integration: whether its manager is active,
// hook-up names of managed files and the relinking of imported files to
// their current revision. Recorded services: tests program their answers.
#pragma once

#include "hxcore/types.h"

logical RTENV_ask_qjmanager_active();
logical QJMGR_is_hookup_full_name(const char* name);
// Whether the import file may need relinking to its current revision.
logical QJMGR_possibly_need_update_relink(const char* part_file, const char* import_file);
// Relinks: 0 with the new name in *new_name (host allocator, caller frees), or an error code.
int QJMGR_do_update_link_redefinition(const char* part_file, const char* import_file, int flag, char** new_name);
void QJMGR__print_message(int message, const char* text);
// The status names of managed model objects: `n` objects in, their status
// names out (host allocator).
// Recorded: no statuses.
int PDI_ask_modelobj_status(int n, const tag_t* objects, char*** status_names);
