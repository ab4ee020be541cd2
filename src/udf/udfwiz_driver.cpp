// The definition wizard's driver: the record of a new or edited
// definition, the page loop that reacts to Next, Back, Cancel, Finish and
// the step list, and the clean-up every way out of a run takes (temporary
// image deleted, arrays and sets freed, Undo button unlocked).
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "hxcore/cfi.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_query.h"
#include "hxknowledge/knowledge.h"
#include "hxmessages/messages.h"
#include "hxmodel/udfs_library.h"
#include "hxmodel/udfs_picture.h"
#include "hxpartdoc/part.h"
#include "hxpdm/qjmgr.h"
#include "hxundo/undo.h"
#include "udf/cmcp_ref_items.h"
#include "udf/udfs_library_setup.h"
#include "udf/udfwiz_pages.h"

namespace {

constexpr int kInitFailed = 670412;

// The pages in order: their picture, help contexts and dialog numbers
// (user-defined feature / deformable part), and how each is shown.
struct PageRow {
    // One row holds what show_page needs to present a page, with separate help and dialog entries
    // for the two kinds of definition.
    const char* bitmap;
    const char* help_udf;
    const char* help_flex;
    int dialog_udf;
    int dialog_flex;
    // Shows the page and returns how it ended: a page button, a step number, or the number of an
    // item that closes the page, such as Browse.
    int (*show)(UDFWIZ__data_ui_t*, WIZ_dialog_s*);
};
// The row's position is the page number used throughout: by show_page, by UDFWIZ__validate_page
// and, one higher, by the step list. kStepNames must keep the same order.
constexpr PageRow kPages[UDFWIZ_PAGE_COUNT] = {
    {"udf_definition.bmp", "DSN_UDF_WIZARD_definition_page", "FLEX_definition_page", 5581, 5573,
     UDFWIZ__definition_page},
    {"udf_features.bmp", "DSN_UDF_WIZARD_feature_page", "FLEX_feature_page", 5582, 5587, UDFWIZ__features_page},
    {"expressions_large.bmp", "DSN_UDF_WIZARD_expression_page", "FLEX_expression_page", 5583, 5588,
     UDFWIZ__expressions_page},
    {"udf_reference.bmp", "DSN_UDF_WIZARD_reference_page", "FLEX_reference_page", 5584, 5589,
     UDFWIZ__references_page},
    {"summary.bmp", "DSN_UDF_WIZARD_summary_page", "FLEX_summary_page", 0, 0, UDFWIZ__summary_page},
};
constexpr const char* kStepNames[UDFWIZ_PAGE_COUNT] = {"Definition", "Features", "Expressions", "References",
                                                       "Summary"};

// A default that was read but is empty counts as not set. The text is owned here and freed after
// the test, on both outcomes.
bool customer_library_file_set() {
    char* file = nullptr;
    const bool read = cdUIgetDefaultByPlatform("Solids_UdfLibraryFile", cdUI_STRING, &file) != CDUI_NOT_READ;
    const bool set = read && file != nullptr && file[0] != '\0';
    SM_free(file);
    return set;
}

// A library source for a user-defined feature, or the library reset to
// "No Library" when none can be configured.
void check_library() {
    // With a source configured and its library object present there is nothing to do. With a
    // source but no object, the user is told first. Either way the configuration is then tried,
    // and only when that returns nothing is the library environment unset and the current library
    // set to UDFS_NO_LIBRARY.
    const bool source = UDFS_use_qj_library() || customer_library_file_set();
    if (source && UDFS_ask_dbc_object() != nullptr) return;
    if (source) {
        const char* lines[] = {ERROR_decode(kInitFailed)};
        mtInformationDialog("Library Configuration", lines, 1, false, nullptr);
    }
    int status = 0;
    if (UDFS_config_library(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, &status) != nullptr) return;
    UDFS_unset_lib_environment();
    UDFS_lib_store_registry();
    UDFS_reset_dbc_object(nullptr, nullptr);
    UDFS_set_current_library(UDFS_NO_LIBRARY);
}

// Prepares the shared wizard record for a run. The item offset is fetched first because the dialog
// set-up takes it and run_pages uses it to tell step numbers from item numbers. Assigning a fresh
// WIZ_dialog_s drops what the previous run left.
void init_wizard_record(bool deformable) {
    UDFWIZ_memory_s& m = UDFWIZ__memory();
    m.item_offset = WIZ_get_item_offset();
    MT_init_attributes(&m.attributes, 0);
    m.wizard = WIZ_dialog_s{};
    for (int i = 0; i < UDFWIZ_PAGE_COUNT; ++i) m.steps[i] = {kStepNames[i], 0};
    WIZ_init_dialog(&m.wizard, m.title, m.cue, deformable ? nullptr : "wizard_udf.bmp", 50, 60, &m.item_offset,
                    UDFWIZ_PAGE_COUNT, m.steps, 1, &m.attributes);
    WIZ_step_enable_finish_button(&m.wizard);
    WIZ_init_steps(UDFWIZ_PAGE_COUNT, m.steps);
}

void set_texts(const char* title, const char* cue) {
    UDFWIZ_memory_s& m = UDFWIZ__memory();
    UDFWIZ__copy(m.title, sizeof m.title, nat110(title));
    UDFWIZ__copy(m.cue, sizeof m.cue, nat110(cue));
}

// The caller's pointer is cleared before the deletion, so a failing deletion or a second clean-up
// does not meet a deleted set. Null is accepted.
void delete_set(Norvik::OM::Set*& set) {
    Norvik::OM::Set* deleted = set;
    set = nullptr;
    if (deleted != nullptr) OM_delete_object(deleted);
}

// A range test, so it relies on Back and Cancel having codes between those of Next and Finish.
bool is_page_button(int result) { return result >= WIZ_NEXT_RESPONSE && result <= WIZ_FINISH_RESPONSE; }

// The first page whose check fails, or -1 when all pass.
int first_failing_page(UDFWIZ__data_ui_t* data) {
    // Pages are checked in order, so Finish leads the user to the earliest page that still needs
    // attention, even if a later one fails too.
    for (int page = 0; page < UDFWIZ_PAGE_COUNT; ++page)
        if (!UDFWIZ__validate_page(data, page)) return page;
    return -1;
}

// Shows page `page` as the current step; its result.
int show_page(UDFWIZ__data_ui_t* data, int page) {
    UDFWIZ_memory_s& m = UDFWIZ__memory();
    const PageRow& row = kPages[page];
    m.steps[page].state = 0;
    // The wizard counts steps from 1 and the page table from 0: page 2, Expressions, is step 3.
    m.wizard.current_step = page + 1;
    m.wizard.page_bitmap = row.bitmap;
    m.wizard.first_page = page == 0;
    m.wizard.last_page = page == UDFWIZ_PAGE_COUNT - 1;
    brevel::HelpContext help(data->deformable ? row.help_flex : row.help_udf, brevel::HelpContext::primary);
    m.attributes.dialog_number = data->deformable ? row.dialog_flex : row.dialog_udf;
    const int result = row.show(data, &m.wizard);
    // The wizard record is shared by the pages, so the first and last marks are taken back once
    // the page has closed.
    m.wizard.first_page = false;
    m.wizard.last_page = false;
    help.end();
    mtClearStatusArea();
    return result;
}

// The page loop; the last page result.
int run_pages(UDFWIZ__data_ui_t* data) {
    int page = 0, last = 0;
    for (;;) {
        // A result from 1 up to just below the item offset is a click in the step list: step 3
        // gives page 2. The starting value 0 is outside that range, so a run opens on page 0. Such
        // a jump makes no page check, and the test relies on the button codes lying outside the
        // range.
        if (last >= 1 && last < UDFWIZ__memory().item_offset) page = last - 1;
        last = show_page(data, page);
        // Highlights are cleared for Next, Back, Cancel and Finish. A step click or an item that
        // ends the page, such as Browse, leaves them lit.
        if (is_page_button(last)) UDFWIZ__clear_highlights(data);
        if (last == WIZ_NEXT_RESPONSE) {
            // A failing check leaves the page number alone, so the same page comes up again.
            if (UDFWIZ__validate_page(data, page)) page++;
        } else if (last == WIZ_BACK_RESPONSE) {
            if (page > 0) page--;
        } else if (last == WIZ_CANCEL_RESPONSE) {
            return last;
        } else if (last == WIZ_FINISH_RESPONSE) {
            // Finish can be pressed before the last page, so the pages are all checked here, not
            // just the current one. If they pass but applying returns nonzero, the loop goes on
            // with the current page and the user can correct the input.
            const int failing = first_failing_page(data);
            if (failing >= 0)
                page = failing;
            else if (UDFWIZ__apply_cb(nullptr, data) == 0)
                return last;
        }
    }
}

}  // namespace

// Frees the option texts, their array and the record itself. The expression it points to is left
// alone: it was obtained from the part, not allocated for the record. Null is accepted.
void UDFWIZ__free_exp(UDFS_exp_t* exp) {
    if (exp == nullptr) return;
    for (int i = 0; exp->options != nullptr && i < exp->num_options; ++i) SM_free(exp->options[i]);
    SM_free(exp->options);
    SM_free(exp);
}

// Empties the record but does not free the record itself. Pointers are set to null and counts to 0
// along the way, so a second call finds nothing left to release.
void UDFWIZ__free_data(UDFWIZ__data_ui_t* data) {
    // Every step runs, also after a host error in one (the first goes on).
    brevel::end_all([data] { UDFWIZ__delete_temp_image(data); },
                    [data] {
                        // Taken out of the record before it is freed, so the record never points
                        // at a released picture.
                        VISED_cgm_t* picture = data->cgm_data;
                        data->cgm_data = nullptr;
                        UDFS_free_cgm_data(picture);
                    },
                    [data] {
                        for (int i = 0; data->exps != nullptr && i < data->num_exps; ++i) UDFWIZ__free_exp(data->exps[i]);
                        SM_free(data->exps);
                        data->exps = nullptr;
                        data->num_exps = 0;
                        // The prompts are freed one by one while num_refs still holds their
                        // number; array and count are reset only afterwards.
                        for (int i = 0; data->ref_prompts != nullptr && i < data->num_refs; ++i)
                            SM_free(data->ref_prompts[i]);
                        SM_free(data->ref_prompts);
                        SM_free(data->ref_tags);
                        data->ref_prompts = nullptr;
                        data->ref_tags = nullptr;
                        data->num_refs = 0;
                        // Only the array is owned: its entries point into the shared history,
                        // which outlives the run.
                        SM_free(data->library_history);
                        data->library_history = nullptr;
                    },
                    [data] { delete_set(data->features); }, [data] { delete_set(data->highlighted); },
                    [data] { delete_set(data->added_refs); }, [data] { delete_set(data->excluded_refs); });
}

// The first root library counts when data management is on, or when a library file is set and its
// object exists; otherwise the answer is UDFS_NO_LIBRARY. The caller's buffer must hold
// UDFWIZ_SPEC_SIZE characters.
void UDFWIZ__default_library(char* out) {
    char library[UDFS_MAX_TEXT + 1] = {};
    if ((customer_library_file_set() && UDFS_ask_dbc_object() != nullptr) || UDFWIZ__pdm()) {
        UDFS_get_first_root_library(library);
        UDFWIZ__copy(out, UDFWIZ_SPEC_SIZE, library);
    } else {
        UDFWIZ__copy(out, UDFWIZ_SPEC_SIZE, UDFS_NO_LIBRARY);
    }
}

// Gives the record its starting values. Owned pointers are set to null without being freed, so it
// must be called on a record that holds nothing yet or has been through UDFWIZ__free_data. The
// deformable flag must be set beforehand, because allow_explode depends on it.
void UDFWIZ__init_data(UDFWIZ__data_ui_t* data) {
    UDFWIZ__copy(data->filter, sizeof data->filter, "*");
    data->add_children = 0;
    if (!data->deformable) data->allow_explode = 1;
    data->new_prompt[0] = data->exp_prompt[0] = '\0';
    data->def_url_data[0] = data->def_part_data[0] = data->def_revision_data[0] = data->def_cgm_spec[0] = '\0';
    data->exp_rule = UDFWIZ_RULE_NONE;
    data->features = data->highlighted = data->added_refs = data->excluded_refs = nullptr;
    data->selected_frec = nullptr;
    data->ref_tags = nullptr;
    data->ref_prompts = nullptr;
    data->num_refs = 0;
    data->exps = nullptr;
    data->num_exps = 0;
    data->highlighted_ref = NULL_TAG;
    // The starting limits for a new range rule: an input first given a range gets 0 to 1000 until
    // the user changes it.
    data->int_max = 1000;
    data->int_min = 0;
    data->real_max = 1000.0;
    data->real_min = 0.0;
    UDFWIZ__copy(data->def_name_data, sizeof data->def_name_data, "untitled");
    data->exp_tree = nullptr;
    // The pointers were set to null above, so if something in here fails, UDFWIZ__free_data can
    // still clean a half-filled record.
    try {
        data->library_history = static_cast<char**>(SM_calloc(UDFWIZ_HISTORY_COUNT, sizeof(char*)));
        if (data->library_history == nullptr)
            ERROR_raise("udfwiz_ui", __LINE__, UDFS_ERR_NO_MEMORY, "no memory for the library history");
        for (int i = 0; i < UDFWIZ_HISTORY_COUNT; ++i)
            data->library_history[i] = UDFWIZ__memory().library_history[i];
        char current[UDFS_MAX_TEXT + 1] = {};
        UDFS_get_current_library(current);
        // The current library is kept only if it is named and still exists; otherwise the default
        // is taken and made current.
        if (current[0] != '\0' && UDFS_does_library_exist(current, 0)) {
            UDFWIZ__copy(data->current_library, sizeof data->current_library, current);
        } else {
            UDFWIZ__default_library(data->current_library);
            UDFS_set_current_library(data->current_library);
        }
        UDFS_ask_default_names(data->current_library, data->def_path, data->def_part_data, data->def_cgm_spec);
        UDFWIZ__copy(data->def_part_spec, sizeof data->def_part_spec, data->def_part_data);
        // With data management the default name carries number and revision together. It is split
        // into the two fields, then encoded again so that the spec matches them.
        if (UDFWIZ__pdm()) {
            char type[QJMGR_NAME_SIZE] = {}, name[QJMGR_NAME_SIZE] = {};
            QJMGR_decode_part_filename(data->def_part_spec, data->def_part_data, data->def_revision_data, type, name);
            QJMGR_encode_part_filename_with_handle(data->def_part_data, data->def_revision_data, nullptr, nullptr,
                                                   data->def_part_spec);
        }
        // Copied after the split, so with data management the picture file is named by the part
        // number alone. From here on UDFWIZ__delete_temp_image has a name to look for.
        UDFWIZ__copy(data->cgm_file, sizeof data->cgm_file, data->def_part_data);
        data->cgm_data = nullptr;
        data->features = OM_create_set();
        data->highlighted = OM_create_set();
        data->added_refs = OM_create_tag_set();
        data->excluded_refs = OM_create_tag_set();
    } catch (const Norvik::Error::Exception& error) {
        // The original code goes to the log, since the error raised below replaces it with
        // kInitFailed for the caller.
        ERROR_note("udfwiz_ui", __LINE__, "UDF wizard initialisation failed: %d", error.askCode());
        CMERR_print_error(kInitFailed);
        ERROR_raise("udfwiz_ui", __LINE__, kInitFailed,
                    "Failed to initialize UDF Wizard. Please check library configuration and make sure you have "
                    "correct files.");
    }
}

// Fills the record for editing. The defaults must come first, because UDFWIZ__init_data resets the
// expression and reference arrays that the definition's information then fills. Those arrays
// belong to the record afterwards and go with UDFWIZ__free_data; def_frec is not touched by the
// reset.
void UDFWIZ__fill_from_definition(Norvik::FEATURE_RECORD* def, UDFWIZ__data_ui_t* data) {
    data->def_frec = def;
    UDFWIZ__init_data(data);
    char* name = nullptr;
    int feature_count = 0, explode = 1;
    UDFS_get_def_info(def, &data->exps, &data->num_exps, &data->ref_tags, &data->ref_prompts, &data->num_refs,
                      &feature_count, &name, &explode);
    brevel::ScopeExit free_name([name] { SM_free(name); });
    // A definition without a name keeps the "untitled" set by the defaults.
    if (name != nullptr) UDFWIZ__copy(data->def_name_data, sizeof data->def_name_data, name);
    data->allow_explode = explode ? 1 : 0;
    // The definition's features, in its own order.
    FEATURE_RECORD_p_t* features = nullptr;
    int count = 0;
    UDFS_ask_udf_features(def, &count, &features);
    brevel::ScopeExit free_features([features] { SM_free(features); });
    for (int i = 0; i < count; ++i)
        if (features[i] != nullptr) OM_insert_into_set(data->features, features[i]);
}

void UDFWIZ__top_body_of_feature(Norvik::FEATURE_RECORD* frec, tag_t* out) {
    *out = NULL_TAG;
    if (FREC_is_a_feat_frec(frec)) BREF_ask_curr_top_bref_of_frec(frec, nullptr, out);
}

// Only blanks are skipped, so two spaces give false and " a" gives true; null and empty text give
// false.
bool UDFWIZ__has_text(const char* text) {
    for (const char* c = text; c != nullptr && *c != '\0'; ++c)
        if (*c != ' ') return true;
    return false;
}

// Finish needs a name and, besides, either a feature in the set or rules in the work part. The
// rules are looked up only when the set is empty; a record whose set was not created yet keeps the
// button off.
void UDFWIZ__update_finish(DLG_cb_data_s* dialog, UDFWIZ__data_ui_t* data) {
    bool sensitive = data->def_name_data[0] != '\0' && data->features != nullptr;
    if (sensitive)
        sensitive = OM_sizeof_set(data->features) > 0 || KLINK_does_rules_exist_in_part(CONTEXT_ask_work_part());
    WIZ_change_finish_sensitivity(dialog, sensitive);
}

// Usable only for a page whose client is the wizard record itself. The Expressions page passes its
// own structure and so has its own construct callback.
void UDFWIZ__page_construct_cb(DLG_cb_data_s* dialog, void* data) {
    UDFWIZ__update_finish(dialog, static_cast<UDFWIZ__data_ui_t*>(data));
}

void UDFWIZ__panic_cb(void* data) { UDFWIZ__delete_temp_image(static_cast<UDFWIZ__data_ui_t*>(data)); }

// Turns the lights off but keeps the set, the reference and the selected feature in the record, so
// it can be called again, as the clean-up does after a page button.
void UDFWIZ__clear_highlights(UDFWIZ__data_ui_t* data) {
    UDFWIZ__unlight_set(data->highlighted);
    if (data->highlighted_ref != NULL_TAG) CMCP_unhighlight_object(data->highlighted_ref);
    if (data->selected_frec != nullptr) CMCP_unhighlight_object(data->selected_frec->Tag());
}

// Looks in the same folder, and with the same file type, as the capture. No name, a path that
// cannot be built or a file that is not there ends it quietly; a failed deletion is only logged,
// so the rest of the clean-up goes on.
void UDFWIZ__delete_temp_image(UDFWIZ__data_ui_t* data) {
    if (data->cgm_file[0] == '\0') return;
    const char* folder = ENV_translate_variable("QJOV_TMP_DIR");
    char path[CFI_MAX_SPEC + 1] = {};
    if (CFI_merge_filespec(folder ? folder : "", data->cgm_file, CFI_TYPE_PICTURE, path) != 0) return;
    if (CFI_ask_file_exist(path) != 0) return;
    if (CFI_delete_file(path, CFI_TYPE_PICTURE) != 0) ERROR_lprintf("ERROR : - unable to delete file :%s\n", path);
}

int UDFWIZ__run(UDFWIZ__data_ui_t* data, int type, int* response, bool deformable) {
    // Set before the lock: a host error locking the Undo button is a way
    // out too. A page a host error ends leaves its lights: they go first.
    brevel::ScopeExit clean_up([data] {
        brevel::end_all([data] { UDFWIZ__clear_highlights(data); }, [data] { UDFWIZ__free_data(data); });
    });
    brevel::UndoButtonLock undo_lock;
    // Stored before anything else reads it: the defaults, the help contexts and the dialog numbers
    // all depend on this flag.
    data->deformable = deformable;
    if (!deformable) check_library();
    init_wizard_record(deformable);
    if (deformable && type == UDFWIZ_CREATE) {
        set_texts("Define Deformable Part", "Specify the definition of the deformable part");
        UDFWIZ__init_data(data);
        // Applied after the defaults, which would otherwise put "untitled" over it.
        if (data->preset_name != nullptr)
            UDFWIZ__copy(data->def_name_data, sizeof data->def_name_data, data->preset_name);
    } else if (deformable) {
        // A deformable definition can only be created. The refusal answers Cancel and returns
        // before any page is shown; the guard above still empties the record.
        ERROR_internal("udfwiz_ui", __LINE__, "The ability to edit the definition of a flex component is not allowed \n");
        if (response) *response = WIZ_CANCEL_RESPONSE;
        return 0;
    } else if (type == UDFWIZ_CREATE) {
        set_texts("User Defined Feature Wizard", "Specify the definition of the user defined feature");
        UDFWIZ__init_data(data);
    } else {
        // No defaults are set here: for an edit the caller must already have filled the record, as
        // UDFWIZ__fill_from_definition does, and resetting it would lose that content.
        set_texts("User Defined Feature Wizard", "Edit the definition of the user defined feature");
    }
    data->mode = type;
    WIZ_change_window_size(100, 19);
    const int last = run_pages(data);
    // The record is emptied before the Undo button is released, so its arrays and sets are gone
    // when the caller gets the response.
    clean_up.end();
    if (response) *response = last;
    undo_lock.end();
    return 0;
}
