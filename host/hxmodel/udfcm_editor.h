// The host's module editor: where a designer defines a module (a
// user-defined feature whose features stay in the module's part files) or
// edits one. It works on the library's module record (hxmodel/udfcm_data.h)
// through the library's own entries, found by name: the record is made for
// its mode (UDFCM__init_create_edit_ui_data), the editor's dialog takes the
// module's name, library, part-name prefix and suffix, OK populates the
// definition (UDFCM__populate_feature, which saves a new module in the
// library) and the record is given back (UDFCM__clean_up_memory).
//
// Started two ways, as the host starts it:
// - defining: the menubar button MB_MODULE_EDITOR_BUTTON ("QJ_UDF_MODULE_EDITOR")
//   on the work part (which must be the displayed part);
// - editing: the main menubar's post actions "QJ_MODELING_EXPORT_MODULE_EDIT",
//   which the library's edit of a module definition runs after handing over
//   the definition (UDFCM_UTIL_ask_edit_data); the editor leaves its
//   response there (UDFCM_UTIL_ask_edit_response).
//
// The dialog "Define Module Parameters" / "Edit Module Parameters" (the
// record's title and cue) has the items "Module Name", "Library" (defining
// only), "Prefix" and "Suffix". OK checks them with the library's rules and
// messages: a name that breaks the feature naming rules (FREC_valid_name)
// or is longer than 32 characters, "Name must follow feature naming
// rules."; an empty prefix or one the module part's name does not begin
// with, "Prefix name must match the start of the part name."; a suffix it
// does not end with, "Suffix name must be the last portion of the part
// name."; a module without references and input expressions, "You must
// have at least 1 Feature Reference or Module Input Parameter defined.";
// defining without a library, "No library found.". A refusal keeps the
// dialog open and changes nothing. Events `module-editor.answer` {create|edit,
// response}; without the library's entries `module-editor.no-method` and the
// button answers FMI_ERR_NO_METHOD; a host error inside is reported
// (`module-editor.error` {code}) and answered as Cancel.
#pragma once

// The host's button of the module editor's definition command.
inline constexpr int MB_MODULE_EDITOR_BUTTON = 0x8810;
inline constexpr const char* MB_MODULE_EDITOR_BUTTON_NAME = "QJ_UDF_MODULE_EDITOR";
// The post actions that edit a module definition.
inline constexpr const char* MB_MODULE_EDIT_POST_ACTIONS = "QJ_MODELING_EXPORT_MODULE_EDIT";

namespace hx::module_editor {
// Runs the editor for a new module (create) or for the definition handed
// over (edit): the dialog's response, -2 OK, -3 Cancel, or FMI_ERR_NO_METHOD
// when the library lacks the module entries.
int run(bool create);
}  // namespace hx::module_editor
