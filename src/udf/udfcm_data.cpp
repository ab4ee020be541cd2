// The working record of a module definition (create, edit) or placement
// (specify): what the module part holds (its expressions, the references
// its linked features make outside it), what the definition adds (names,
// prompts, the link/export targets, prefix and suffix), and the dialog
// texts and library data of its mode. Everything it holds goes with
// UDFCM__clean_up_memory.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/cfi.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/text.h"
#include "hxcore/user_name.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxgraphics/aw2d.h"
#include "hxmodel/udfs_library.h"
#include "hxmodel/udfs_picture.h"
#include "hxmodel/vesko.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"
#include "hxpdm/qjmgr.h"
#include "udf/udfcm_module.h"
#include "udf/udfcm_part_files.h"
#include "udf/udfcm_util.h"
#include "udf/udfs_preview.h"
#include "udf/udfwiz.h"

namespace {

constexpr int kNotReady = -1;
// One less than the 133-byte label arrays of the record, which leaves room for the terminator.
constexpr int kLabelChars = 132;

// Rows and indexes of the module message table this module shows.
enum Message { NO_LIBRARY = 0, NOT_A_MODE = 1, NOT_SAME_PART = 4, PARENTS_NOT_OPEN = 6, NO_MODULE_PART = 7 };

void status(int index) { UDFCM__UTIL_my_msgs(5, index, 1, 0, nullptr, nullptr); }

// Returns null for n <= 0, so an empty list is a null pointer with a zero count. The zero fill
// matters: UDFCM__clean_up_memory walks these arrays even when they were only partly filled, and
// relies on unset pointers being null.
template <typename T>
T* zeroed(int n) {
    if (n <= 0) return nullptr;
    auto* block = static_cast<T*>(SM_calloc(static_cast<std::size_t>(n), sizeof(T)));
    if (block == nullptr) ERROR_raise(__FILE__, __LINE__, UDFCM_ERR_NO_MEMORY, "module record");
    return block;
}

// Two limits apply: at most 132 characters are taken from the text, and the buffer size cuts
// further if it is smaller.
void copy_label(char* out, std::size_t size, const std::string& text) {
    std::snprintf(out, size, "%.*s", kLabelChars, text.c_str());
}

std::string text_of(const TEXT_s* text) {
    const char* s = text ? TEXT_ask_string(text) : nullptr;
    return s ? s : "";
}

// The module extension object of a definition, null for none.
Norvik::OM::Object* module_extension(Norvik::FEATURE_RECORD* definition) {
    // The class is checked before the attribute is read, because the attribute id belongs to
    // UDFS_def_parms. The object behind the tag is checked in the same way before it is handed on
    // as a module extension.
    Norvik::FEATURE_PARMS* parms = definition ? FREC_ask_parms_of_frec(definition) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::UDFS_def_parmsClassId)) return nullptr;
    tag_t ext = NULL_TAG;
    if (OM_ask_tag(parms, Norvik::UDFS_def_parms::module_ext_objectAttId, &ext) != 0 || ext == NULL_TAG)
        return nullptr;
    auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(ext));
    return object != nullptr && OM_check_ptr_class(object, Norvik::UDFS_module_ext_parmsClassId) ? object : nullptr;
}

// A null object, an empty array and a failed read all give an empty vector, so callers handle
// "nothing there" in one way.
std::vector<tag_t> tags_of(Norvik::OM::Object* object, const Norvik::OM::AttributeId& att) {
    int n = 0;
    if (object == nullptr || OM_ask_array_length(object, att, &n) != 0 || n <= 0) return {};
    std::vector<tag_t> tags(static_cast<std::size_t>(n));
    if (OM_ask_tags(object, att, tags.data()) != 0) return {};
    return tags;
}

// The caller owns the new text. A missing or empty attribute gives null, not an empty text, so
// each caller decides what to show for it.
TEXT_s* string_of(Norvik::OM::Object* object, const Norvik::OM::AttributeId& att) {
    const char* value = nullptr;
    if (object == nullptr || OM_ask_string(object, att, &value) != 0 || value == nullptr || *value == '\0')
        return nullptr;
    return TEXT_create_string(value);
}

// ---- expression rows ----------------------------------------------------------

void build_expression_rows(UDFCM_data_ui_s* d) {
    // Makes one row for each expression of the module part. It has to run before read_definition,
    // which looks up its expressions in these rows.
    int count = 0;
    EXP_ask_num_exps(d->module_part, &count);
    if (count <= 0) return;
    d->exp_rows = zeroed<UDFCM_exp_row_s>(count);
    // The count is set as soon as the rows exist, so clean-up finds the rows already filled if a
    // later allocation raises an error.
    d->exp_count = count;
    tag_t* exps = nullptr;
    int sorted = 0;
    EXP_ask_sorted_exps(d->module_part, 1, &sorted, &exps);
    // The guard copies the pointer, so it must be created after the call that sets exps.
    brevel::ScopeExit free_exps([exps] { SM_free(exps); });
    const int n = std::min(sorted, count);
    for (int i = 0; i < n; ++i) {
        UDFCM_exp_row_s& row = d->exp_rows[i];
        row.exp = zeroed<UDFS_exp_t>(1);
        // Each row starts as a plain expression under its own name; take_definition_expression
        // later changes the kind and the new name for those the definition holds.
        row.exp->kind = UDFS_EXP_PLAIN;
        row.exp->expression = EXP_ask_object_of_exp(exps[i]);
        char* name = EXP_ask_var_name_of_exp_tag(exps[i]);
        std::snprintf(row.exp->prompt, sizeof row.exp->prompt, "%s", name ? name : "");
        SM_free(name);
        row.new_name = TEXT_create_string("");
        row.label = TEXT_create_string(row.exp->prompt);
        char* formula = EXP_ask_exp_str_of_exp_tag(exps[i]);
        row.interpart = EXP__check_for_filename(formula) ? 1 : 0;
        SM_free(formula);
        // Expressions that reach into another part start out selected; the others wait for the
        // user or the definition.
        row.selected = row.interpart;
    }
    d->exp_count = n;  // fewer expressions than rows: the rows past them are unused and zero
}

// ---- references ----------------------------------------------------------------

struct ReferenceLists {
    // Parallel lists: index i in all three describes one reference. The prompts are owned texts,
    // which must either be moved into the record or freed, since the vector does not free them.
    std::vector<tag_t> links, parents;
    std::vector<TEXT_s*> prompts;
};

// Adds one entry for each outside parent, not for each feature: a linked feature with three
// outside parents puts its own tag into links three times, beside three different parents.
void gather_references(tag_t module_part, ReferenceLists& r) {
    for (tag_t feature : UDFCM__linked_features(module_part)) {
        FEATURE_RECORD_p_t record = static_cast<FEATURE_RECORD_p_t>(TAG_ask_pointer_of_tag(feature));
        CMCP_parent_select_c* parents = nullptr;
        int parent_count = 0;
        Norvik::OM::Set* set = nullptr;
        CMCP_ask_ext_parents_of_frecs(&record, 1, false, false, false, &parents, &parent_count, &set);
        // Only the parent array is used here, so the set that comes with it is deleted at once.
        if (set != nullptr) OM_delete_object(set);
        brevel::ScopeExit free_parents([parents, parent_count] {
            if (parents != nullptr) CMCP_free_cmcp_parent_select_array(parents, parent_count);
        });
        for (int p = 0; p < parent_count; ++p) {
            if (parents[p].reference == NULL_TAG) continue;
            r.links.push_back(feature);
            r.parents.push_back(parents[p].reference);
            // A parent without a name gets a standard message text, so each reference has a prompt
            // to show.
            r.prompts.push_back(TEXT_create_string(parents[p].name[0] != '\0' ? parents[p].name
                                                                               : UDFCM__UTIL_message_text(4, 2)));
        }
    }
}

// Works in four steps: gather into local lists, allocate the record's arrays, move the entries
// over, then look up names of loaded parents. Returns 0 when done or when there are no references,
// kNotReady when a parent's part is not open outside specify mode, and otherwise the code of the
// error caught while gathering.
int build_references(UDFCM_data_ui_s* d) {
    ReferenceLists r;
    try {
        gather_references(d->module_part, r);
    } catch (const Norvik::Error::Exception& error) {
        // Nothing has reached the record yet, so the prompts gathered so far are freed here and
        // ref_count stays 0.
        for (TEXT_s* t : r.prompts) TEXT_free(t);
        ERROR_lprintf("udfcm_proc_ui: %d\n", error.askCode());
        return error.askCode();
    }
    const int n = static_cast<int>(r.links.size());
    if (n == 0) return 0;
    try {
        d->ref_link_tags = zeroed<tag_t>(n);
        d->ref_parent_tags = zeroed<tag_t>(n);
        d->ref_prompts = zeroed<TEXT_s*>(n);
        d->ref_names = zeroed<TEXT_s*>(n);
        d->ref_loaded = zeroed<int>(n);
    } catch (...) {
        // The prompts are the record's only once its arrays are there.
        for (TEXT_s* t : r.prompts) TEXT_free(t);
        // ref_count is still 0 at this point, so clean-up will free whichever arrays were made
        // without looking for prompts in them.
        throw;
    }
    d->ref_count = n;
    for (int i = 0; i < n; ++i) {
        d->ref_link_tags[i] = r.links[i];
        d->ref_parent_tags[i] = r.parents[i];
        // From here on the record owns the prompt, and the early return below must not free it.
        d->ref_prompts[i] = r.prompts[i];
    }
    for (int i = 0; i < n; ++i) {
        const tag_t part = PART_ask_part_of_object(d->ref_parent_tags[i]);
        if (part == NULL_TAG) {
            // A placement can go on with a closed parent part: the row keeps ref_loaded 0 and no
            // name. Create and edit stop instead, because there the parents have to be open.
            if (d->mode == UDFCM_MODE_SPECIFY) continue;
            status(PARENTS_NOT_OPEN);
            return kNotReady;
        }
        // A partly loaded part is treated like a closed one in specify mode: no name is read and
        // ref_loaded stays 0.
        if (!PART_is_fully_loaded(part)) continue;
        d->ref_loaded[i] = 1;
        int type = 0, subtype = 0;
        // The name is read from the displayable entity, since the parent itself may be a reference
        // to a face or edge.
        const tag_t eid = UDFCM__UTIL_ask_qj_eid(d->ref_parent_tags[i], &type, &subtype);
        const char* name = eid != NULL_TAG ? Norvik::OM::UserObjectName::Get(eid) : nullptr;
        if (name != nullptr && *name != '\0') d->ref_names[i] = TEXT_create_string(name);
    }
    return 0;
}

// ---- the definition's own data (edit, specify) ------------------------------------

void take_definition_expression(UDFCM_data_ui_s* d, const UDFS_exp_t& e) {
    // Rows are matched by expression tag, not by name, so a renamed expression still finds its
    // row. An expression with no row in the module part is passed over.
    for (int r = 0; r < d->exp_count; ++r) {
        UDFCM_exp_row_s& row = d->exp_rows[r];
        if (row.exp == nullptr || row.exp->expression != e.expression) continue;
        const std::string old_name = row.exp->prompt;
        row.exp->kind = e.kind;
        if (e.kind == UDFS_EXP_OPTIONS && e.num_options > 0) {
            // One extra pointer keeps the list null-terminated: three options take four slots, the
            // last one null. The strings are copied because read_definition frees the originals
            // when it returns.
            row.exp->options = zeroed<char*>(e.num_options + 1);
            for (int o = 0; o < e.num_options; ++o) {
                row.exp->options[o] = zeroed<char>(133);
                std::snprintf(row.exp->options[o], 133, "%s", e.options[o] ? e.options[o] : "");
            }
            row.exp->num_options = e.num_options;
        } else if (e.kind == UDFS_EXP_RANGE) {
            std::memcpy(row.exp->min, e.min, sizeof e.min);
            std::memcpy(row.exp->max, e.max, sizeof e.max);
            row.exp->real = e.real;
        }
        // The definition's prompt counts as a new name only if it differs from the expression
        // name. For an expression p5 with the prompt Width, new_name becomes "Width" and the label
        // "p5 -> Width", while row.exp->prompt stays "p5".
        if (old_name != e.prompt) {
            TEXT_free(row.new_name);
            row.new_name = TEXT_create_string(e.prompt);
            TEXT_free(row.label);
            row.label = TEXT_create_string((old_name + " -> " + e.prompt).c_str());
        }
        // Being part of the definition is what selects the row, whether or not it was renamed.
        row.selected = 1;
        return;
    }
}

// Reads the link/export targets and the prefix and suffix prompts. A definition without a module
// extension leaves all of these fields empty.
void read_module_extension(UDFCM_data_ui_s* d) {
    Norvik::OM::Object* ext = module_extension(d->def_frec);
    if (ext == nullptr) return;
    const std::vector<tag_t> prompts = tags_of(ext, Norvik::UDFS_module_ext_parms::prompt_targetAttId);
    const std::vector<tag_t> lists = tags_of(ext, Norvik::UDFS_module_ext_parms::target_tagsAttId);
    // The number of prompts decides the number of targets. A prompt without a matching list keeps
    // a zero count and null tags; lists beyond the last prompt are ignored.
    const int n = static_cast<int>(prompts.size());
    if (n > 0) {
        d->target_prompts = zeroed<TEXT_s*>(n);
        d->target_objects = zeroed<UDFCM_target_tags_s>(n);
        d->target_count = n;
    }
    bool parts_loaded = false;
    for (int i = 0; i < n; ++i) {
        auto* text = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(prompts[i]));
        d->target_prompts[i] = string_of(text, Norvik::UDFS_module_text::textAttId);
        // A target's prompt is never left null, unlike the prefix and suffix prompts, where null
        // means that there is none.
        if (d->target_prompts[i] == nullptr) d->target_prompts[i] = TEXT_create_string("");
        if (i >= static_cast<int>(lists.size())) continue;
        auto* list = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(lists[i]));
        const std::vector<tag_t> tags = tags_of(list, Norvik::UDFS_module_tags::array_of_tagsAttId);
        UDFCM_target_tags_s& target = d->target_objects[i];
        target.count = static_cast<int>(tags.size());
        // An empty list gives a null array here, which the loop below does not touch.
        target.tags = zeroed<tag_t>(target.count);
        for (int t = 0; t < target.count; ++t) {
            target.tags[t] = tags[static_cast<std::size_t>(t)];
            // The first target object whose part is not there loads the module parts.
            if (!parts_loaded && PART_ask_part_of_object(target.tags[t]) == NULL_TAG) {
                parts_loaded = true;
                UDFCM_part_files_s* list_of_parts = nullptr;
                int part_count = 0;
                // The call is made for its loading effect alone, so the list it returns is freed
                // straight away. The flag set above keeps this to one attempt for the whole
                // extension, even if objects are still missing afterwards.
                UDFCM__UTIL_id_module_parts(CONTEXT_ask_work_part(), nullptr, nullptr, true, true, false,
                                            &list_of_parts, &part_count);
                UDFCM__UTIL_free_part_list(&list_of_parts, &part_count);
            }
        }
    }
    d->prefix_prompt = string_of(ext, Norvik::UDFS_module_ext_parms::prompt_prefixAttId);
    d->suffix_prompt = string_of(ext, Norvik::UDFS_module_ext_parms::prompt_suffixAttId);
    // One choice slot for each target, needed only in a placement; with no targets the pointer
    // stays null.
    if (d->mode == UDFCM_MODE_SPECIFY) d->target_choice = zeroed<tag_t>(d->target_count);
}

// Lays the stored definition over the rows already built from the module part. Both
// build_expression_rows and build_references must have run, otherwise there is nothing to match
// against and the stored data is dropped.
void read_definition(UDFCM_data_ui_s* d) {
    UDFS_exp_t** exps = nullptr;
    int exp_count = 0, ref_count = 0;
    tag_t* refs = nullptr;
    char** prompts = nullptr;
    char* name = nullptr;
    UDFS_get_def_info(d->def_frec, &exps, &exp_count, &refs, &prompts, &ref_count, nullptr, &name, nullptr);
    // Everything the query returned is released on each way out, so whatever the record keeps has
    // to be a copy.
    brevel::ScopeExit free_info([&] {
        for (int i = 0; i < exp_count && exps; ++i) UDFS_free_exp(exps[i]);
        SM_free(exps);
        for (int i = 0; i < ref_count && prompts; ++i) SM_free(prompts[i]);
        SM_free(prompts);
        SM_free(refs);
        SM_free(name);
    });
    d->module_name = TEXT_create_string(name ? name : "");
    copy_label(d->module_name_line, sizeof d->module_name_line,
               std::string(UDFCM__UTIL_message_text(1, 2)) + (name ? name : ""));
    for (int i = 0; i < exp_count; ++i)
        if (exps[i] != nullptr) take_definition_expression(d, *exps[i]);
    // A feature with several outside parents has several rows with the same link tag, and the
    // stored prompt is decoded into each of them. The slots are passed by address, so the texts
    // put there by build_references are the starting values.
    for (int i = 0; i < ref_count; ++i)
        for (int r = 0; r < d->ref_count; ++r) {
            if (d->ref_link_tags[r] != refs[i]) continue;
            int code = 0;
            UDFCM__UTIL_decode_prompt(prompts[i], &d->ref_prompts[r], &d->ref_names[r], &code);
        }
    read_module_extension(d);
}

// ---- texts and library data ----------------------------------------------------

void set_dialog_texts(UDFCM_data_ui_s* d) {
    // A placement shows targets, prefix and suffix, so it depends on read_definition having filled
    // them. Create and edit need only a title, a cue and their mode flags.
    if (d->mode == UDFCM_MODE_SPECIFY) {
        d->mate_sensitive = false;
        // Both flags follow the same test: at least one link/export target.
        d->option_sensitive = d->has_targets = d->target_count > 0;
        d->target_list_sensitive = false;
        const std::string prefix = text_of(d->prefix_prompt), suffix = text_of(d->suffix_prompt);
        // Without a prefix the label stays the empty string of the cleared record, whereas a
        // missing suffix is spelled out as "Suffix: NA".
        if (!prefix.empty()) copy_label(d->prefix_label, sizeof d->prefix_label, "Prefix: " + prefix);
        d->has_suffix = !suffix.empty();
        copy_label(d->suffix_label, sizeof d->suffix_label, d->has_suffix ? "Suffix: " + suffix : "Suffix: NA");
        // The 2 is the length of "NA", the text shown when there is no suffix.
        d->name_width = UDFCM__name_width(TEXT_count_characters(d->prefix_prompt),
                                          d->has_suffix ? TEXT_count_characters(d->suffix_prompt) : 2);
        return;
    }
    const bool create = d->mode == UDFCM_MODE_CREATE;
    std::snprintf(d->title, sizeof d->title, "%s", UDFCM__UTIL_message_text(create ? 0 : 1, 1));
    std::snprintf(d->cue, sizeof d->cue, "%s", UDFCM__UTIL_message_text(create ? 0 : 1, 0));
    d->create_mode_flag = create ? 1 : 0;
    d->create_mode_count = create ? 3 : 0;
}

// Problems here are reported to the user but do not stop the dialog: the function returns nothing,
// and the icon sizes and layout simply stay zero.
void set_library_data(UDFCM_data_ui_s* d) {
    if (const int code = UDFS_ask_libraryes(&d->library_names, &d->library_count); code != 0) {
        char text[256] = {};
        UDFS_decode_error(code, text, sizeof text);
        UDFCM__UTIL_my_msgs(0, 0, 7, 0, text, nullptr);
        return;
    }
    if (d->library_count <= 0) {
        status(NO_LIBRARY);
        return;
    }
    UDFS_ask_draw_size(&d->icon_width, &d->icon_height);
    int layout[3] = {};
    // The grid may change width and height, so it must run before the size is passed on to the
    // library dialog below.
    UDFCM__icon_grid(&d->icon_width, &d->icon_height, layout);
    d->icon_layout_1 = layout[0];
    d->icon_layout_2 = layout[1];
    d->icon_layout_3 = layout[2];
    UDFS_ui_set_icon_size(d->icon_width, d->icon_height);
}

// Decides which part is the module part. For a placement it is the part that holds the definition;
// for create and edit it is the work part, which must also be the root part. In every refused case
// module_part keeps the NULL_TAG of the cleared record, and that is what the result tests.
bool find_parts(UDFCM_data_ui_s* d) {
    const tag_t root = CONTEXT_ask_root_part(), work = CONTEXT_ask_work_part();
    if (d->mode == UDFCM_MODE_SPECIFY) {
        d->target_root_part = d->root_part = root;
        d->target_part = work;
        d->module_part = d->def_frec ? PART_ask_part_of_object(d->def_frec->Tag()) : NULL_TAG;
        if (d->module_part == NULL_TAG) status(NO_MODULE_PART);
    } else {
        d->root_part = root;
        if (work != root)
            status(NOT_SAME_PART);
        else
            d->module_part = work;
    }
    return d->module_part != NULL_TAG;
}

// Needs module_part from find_parts and pdm_active from the init function. An empty display name
// counts as failure and ends the set-up.
bool read_names(UDFCM_data_ui_s* d) {
    const char* file = PART_ask_filename_of_part(d->module_part);
    const std::string file_name = file ? file : "";
    char* display = nullptr;
    PART_name_for_display(file_name.c_str(), 2, &display);
    const std::string shown = display ? display : "";
    SM_free(display);
    if (d->pdm_active) {
        char number[133] = {}, revision[133] = {}, type[133] = {}, name[133] = {};
        // The file name is split to get the part number, the number leads to the part tag, and the
        // tag gives the name and description, written directly into the record.
        QJMGR_decode_part_filename(file_name.c_str(), number, revision, type, name);
        tag_t pdm_part = NULL_TAG;
        QJMGR_ask_part_tag(number, &pdm_part);
        QJMGR_ask_part_name_desc(pdm_part, d->pdm_part_name, d->pdm_part_desc);
    }
    if (shown.empty()) return false;
    d->module_display_name = TEXT_create_string(shown.c_str());
    return true;
}

}  // namespace

// The base width is 10, widened by the amount the suffix exceeds the prefix. A prefix of 4 and a
// suffix of 9 characters give 15; a prefix of 9 and a suffix of 4 give 10.
int UDFCM__name_width(int prefix_chars, int suffix_chars) {
    return prefix_chars < suffix_chars ? suffix_chars - prefix_chars + 10 : 10;
}

// Chooses the layout from the icon width and, for wide icons only, resizes them in place. Widths
// from 161 to 180 and below 161 keep their size; below 161 the height decides whether the second
// value is 3 or 2.
void UDFCM__icon_grid(int* width, int* height, int layout[3]) {
    if (*width > 180) {
        layout[0] = 4, layout[1] = 4, layout[2] = 3;
        *height = static_cast<int>(*height * 1.75);
        *width = static_cast<int>(*height * 1.25);
    } else if (*width >= 161) {
        layout[0] = 3, layout[1] = 4, layout[2] = 3;
    } else {
        layout[0] = 2, layout[1] = *height >= 114 ? 3 : 2, layout[2] = 2;
    }
}

bool UDFCM__is_module_definition(Norvik::FEATURE_RECORD* definition) { return module_extension(definition) != nullptr; }

// Fills the record in a fixed order: parts, names, rows, references, definition data, then the
// texts and library data that build on them. The record is overwritten without freeing its old
// content, so a used one must go through UDFCM__clean_up_memory first. After a failure it holds
// what was built so far, for the same clean-up.
int UDFCM__init_create_edit_ui_data(UDFCM_data_ui_s* data, UDFCM_mode_type_t mode, UDFWIZ__data_ui_t* wizard_data,
                                    Norvik::FEATURE_RECORD* def_frec) {
    if (data == nullptr) return kNotReady;
    *data = UDFCM_data_ui_s{};
    data->mode = mode;
    // Index 0 is a real target, so -1 stands for no selection.
    data->selected_target = -1;
    if (mode != UDFCM_MODE_CREATE) data->def_frec = def_frec;
    // Only edit mode stores the wizard record, and storing it passes ownership, since clean-up
    // frees it in that mode.
    if (mode == UDFCM_MODE_EDIT) data->wizard_data = wizard_data;
    data->pdm_active = RTENV_ask_qjmanager_active();
    if (mode < UDFCM_MODE_CREATE || mode > UDFCM_MODE_SPECIFY) {
        status(NOT_A_MODE);
        return kNotReady;
    }
    // The order matters: read_names asks for the file name of the part that find_parts has just
    // set.
    if (!find_parts(data) || !read_names(data)) return kNotReady;
    build_expression_rows(data);
    const int references = build_references(data);
    if (mode != UDFCM_MODE_CREATE) read_definition(data);
    set_dialog_texts(data);
    set_library_data(data);
    // Only kNotReady fails the set-up, and only after the remaining data has been filled. Any
    // other code was already logged by build_references and leaves the dialog without reference
    // rows.
    return references == kNotReady ? kNotReady : 0;
}

// Frees each owned block and clears the record except for its mode. It copes with a partly filled
// record, and a second call finds only null pointers and zero counts.
void UDFCM__clean_up_memory(UDFCM_data_ui_s* data) {
    if (data == nullptr) return;
    // Edit mode owns the wizard record handed over with the definition:
    // its references, prompts, expressions and sets go with this record.
    if (data->mode == UDFCM_MODE_EDIT && data->wizard_data != nullptr) UDFWIZ__free_data(data->wizard_data);
    for (int i = 0; i < data->exp_count && data->exp_rows; ++i) {
        UDFCM_exp_row_s& row = data->exp_rows[i];
        if (row.exp != nullptr) {
            // The option count and list live inside the expression, so the strings go first, then
            // the list, then the expression.
            for (int o = 0; o < row.exp->num_options && row.exp->options; ++o) SM_free(row.exp->options[o]);
            SM_free(row.exp->options);
            SM_free(row.exp);
        }
        TEXT_free(row.new_name);
        TEXT_free(row.label);
    }
    SM_free(data->exp_rows);
    for (int i = 0; i < data->ref_count; ++i) {
        if (data->ref_prompts) TEXT_free(data->ref_prompts[i]);
        if (data->ref_names) TEXT_free(data->ref_names[i]);
    }
    SM_free(data->ref_prompts);
    SM_free(data->ref_names);
    SM_free(data->ref_link_tags);
    SM_free(data->ref_parent_tags);
    SM_free(data->ref_loaded);
    // Each target owns its tag array, so those arrays go before the array that points to them.
    for (int i = 0; i < data->target_count; ++i) {
        if (data->target_prompts) TEXT_free(data->target_prompts[i]);
        if (data->target_objects) SM_free(data->target_objects[i].tags);
    }
    SM_free(data->target_prompts);
    SM_free(data->target_objects);
    // The single texts of the record, including those that the set-up code above leaves null.
    for (TEXT_s* text : {data->module_display_name, data->module_name, data->prefix_prompt, data->suffix_prompt,
                         data->library_entry_text, data->new_prefix, data->new_suffix})
        TEXT_free(text);
    for (int i = 0; i < data->library_count && data->library_names; ++i) SM_free(data->library_names[i]);
    SM_free(data->library_names);
    SM_free(data->target_choice);
    if (data->image != nullptr) {
        UDFS_free_cgm_data(data->image);
    } else if (data->image_file_name[0] != '\0') {
        // A picture file made for the library and never read in goes.
        const char* folder = ENV_translate_variable("QJOV_TMP_DIR");
        // The slash is added only if the variable gives a folder: "/tmp" and "a.cgm" make
        // "/tmp/a.cgm", while without a folder the bare file name is used.
        const std::string file = std::string(folder ? folder : "") + (folder && *folder ? "/" : "") + data->image_file_name;
        // A result of 0 means that the file exists.
        if (CFI_ask_file_exist(file.c_str()) == 0) CFI_delete_file(file.c_str(), 0);
    }
    if (data->preview_context != nullptr) AW2D_delete_context(data->preview_context);
    // The mode is saved across the reset, so it can still be asked for after clean-up.
    const int mode = data->mode;
    *data = UDFCM_data_ui_s{};
    data->mode = static_cast<UDFCM_mode_type_t>(mode);
}
