// The product-data-management integration: whether its manager is active,
// hook-up names of managed files and the relinking of imported files to
// their current revision. Recorded services: tests program their answers.
#pragma once

#include "hxcore/types.h"

logical RTENV_ask_qjmanager_active();
// Whether the integration lets the part file be imported as a component
// (recorded: false unless programmed; asked only in such sessions).
logical QJMGR_ok_to_import_part(const char* part_file);
// Whether the user may file a user-defined-feature definition from the
// managed work part (true unless programmed), and the filing of the saved
// definition in the manager (0 unless programmed).
logical QJMGR_check_ok_to_export_udf();
int QJMGR_save_udf();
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

// The part-naming service of the integration. Field buffers: number and
// name QJMGR_NAME_SIZE, revision and type QJMGR_FIELD_SIZE, description
// QJMGR_DESC_SIZE, file names QJMGR_FILE_SIZE (each with the end).
inline constexpr int QJMGR_NAME_SIZE = 129;
inline constexpr int QJMGR_FIELD_SIZE = 33;
inline constexpr int QJMGR_DESC_SIZE = 241;
inline constexpr int QJMGR_FILE_SIZE = 257;
// A managed file name the service cannot read.
inline constexpr int QJMGR_ERR_BAD_NAME = 1335001;
// No such part.
inline constexpr int QJMGR_ERR_NO_PART = 1335002;

// The internal file name of a name the user typed into `file_name`. Outside
// the integration (its manager not active) the name is taken as it is;
// QJMGR_ERR_BAD_NAME for a null or over-long name (`file_name` empty).
int QJMGR_decode_cli_part_file(const char* cli_name, char* file_name);
// A managed file name ("@DB/number/revision", with "/type/name" after it
// when either is given) into number, revision, type and name: 0 with the
// fields, 0 with them emptied for a name that is not managed, or
// QJMGR_ERR_BAD_NAME for a managed name it cannot read. Encoding makes that
// form: 0, or QJMGR_ERR_BAD_NAME (no number, too long; `file_name` empty).
int QJMGR_decode_part_filename(const char* file_name, char* number, char* revision, char* type, char* name);
int QJMGR_encode_part_filename(const char* number, const char* revision, const char* type, const char* name,
                               char* file_name);
// The same encoding through the integration's session handle.
int QJMGR_encode_part_filename_with_handle(const char* number, const char* revision, const char* type,
                                           const char* name, char* file_name);
// Whether a part number (with the part type `type`) may name a new part:
// QJMGR_NAME_NEW (3) when it is valid and no loaded part carries it,
// QJMGR_NAME_TAKEN (2) when one does, 0 for an empty or unreadable number.
int QJMGR_valid_prt_name_desc(const char* number, const char* type);
inline constexpr int QJMGR_NAME_TAKEN = 2;
inline constexpr int QJMGR_NAME_NEW = 3;
// Checks a revision of a part number and writes the forms the integration
// keeps into `number_out` and `revision_out` (QJMGR_NAME_SIZE each; they may
// be the inputs): *status 0 for a revision of letters and digits, 1 for an
// empty or other one (outputs unchanged). 0, or QJMGR_ERR_BAD_NAME for null
// arguments.
int QJMGR_validate_part_rev(const char* number, const char* revision, const char* type, char* number_out,
                            char* revision_out, int* status);
// The part type new parts take (a host text the caller frees). 0.
int QJMGR_ask_default_part_type(char** type);
// An attribute the integration keeps for a loaded part ("DB_PART_NAME":
// the part number of its managed file name) as a host text the caller
// frees; null with 0 when the part has no such attribute. 0, or
// QJMGR_ERR_NO_PART.
int QJMGR__get_part_attribute(tag_t part, const char* title, char** value);
// The loaded part whose managed file name carries the number (NULL_TAG for
// none; 0, or QJMGR_ERR_BAD_NAME for null arguments); the name and
// description kept for a part (emptied when none were set), and keeping
// them (0, or QJMGR_ERR_NO_PART). Kept for the session.
int QJMGR_ask_part_tag(const char* number, tag_t* part_tag);
int QJMGR_ask_part_name_desc(tag_t part_tag, char* name, char* description);
int QJMGR_set_part_name_desc(tag_t part_tag, const char* name, const char* description);
// Recorded: whether new numbers and revisions are asked of the user (false:
// assigned), and the two that ask the user (outputs emptied). Assigned
// numbers run "000001", "000002", ... for the session; an assigned revision
// is "A".
logical QJMGR_get_new_part_no();
logical QJMGR_get_new_part_rev();
int QJMGR_ask_new_part_number(char* number);
int QJMGR_ask_new_part_revision(const char* number, char* revision);
int QJMGR_assign_part_number(char* number);
int QJMGR_assign_part_rev(const char* number, char* revision);

// The managed object of a file name (`kind` 2: a part file's model object),
// NULL_TAG when the file is not managed. Recorded: NULL_TAG unless programmed.
tag_t QJMGR__ask_api_object(const char* file_name, int kind);
// Frees an array of `count` texts the integration handed out (each text,
// then the array; null: nothing).
void QJMGR_free_pdi_string_array(char** texts, int count);
// The folder new managed files go to. Recorded: 0 unless programmed.
int QJMGR_set_default_container(const char* folder);
// Whether the managed file exists: 0 when it does, QJMGR_ERR_NO_FILE when
// it does not. Outside the integration the session's file system answers.
int QJMGR_check_file_existence(const char* file_name);
inline constexpr int QJMGR_ERR_NO_FILE = 1335002;
// The command-line name of a managed file into `cli_name`
// (QJMGR_FILE_SIZE); outside the integration the name as it is.
// 0 or QJMGR_ERR_BAD_NAME (`cli_name` empty).
int QJMGR_convert_name_to_cli(const char* file_name, char* cli_name);
