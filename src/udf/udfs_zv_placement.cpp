// Rule-language placement: the host's rule-language component names a
// library entry; the entry's definition part is loaded and placed through
// the placement dialog, whose OK or Apply hands back a placement rule text
// (the expression values, the references with their pick points, the layer
// and the mapped objects) from which the component creates the feature.
#include <string>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxfeature/cmerr.h"
#include "hxknowledge/knowledge.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/udf.h"
#include "hxmodel/udfs_library.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "udf/udfs_placement.h"
#include "udf/udfs_placement_dialog.h"
#include "udf/udfs_replace_state.h"
#include "udf/udfs_zv_entry.h"
#include "udf/udfs_zv_placement.h"
#include "udf/udfs_zv_rule_text.h"

namespace {

// kPlaced is also the answer of two exits that place nothing: a stored request without a
// definition, and a name without a library entry.
constexpr int kPlaced = -2, kBackedOut = -4;
constexpr int kNoEntry = 671394, kNoDefinition = 670419, kTextFailed = 671254;
constexpr int kEduOptions = 7680;

// Answers a reference to the static pointer so that UDFS_bui_create_inst_frec_zv_uifw can assign
// through the call. The component is not owned here, and the pointer stays set after the placement
// ends.
Norvik::UICOMP_udf_zv*& stored_component() {
    static Norvik::UICOMP_udf_zv* component = nullptr;
    return component;
}

// A library's entry lists, host blocks freed with it.
struct EntryLists {
    char** names = nullptr;
    char** part_files = nullptr;
    char** previews = nullptr;
    char** web_pages = nullptr;
    int count = 0;
    EntryLists() = default;
    // Copying is barred because two objects would free the same blocks.
    EntryLists(const EntryLists&) = delete;
    EntryLists& operator=(const EntryLists&) = delete;
    ~EntryLists() {
        for (char** list : {names, part_files, previews, web_pages}) {
            for (int i = 0; list != nullptr && i < count; ++i) SM_free(list[i]);
            SM_free(list);
        }
    }
};

bool is_application(const char* library) {
    char* lower = QJ_STRING_lower_case(library);
    const bool application = lower != nullptr && std::string(lower) == "application";
    SM_free(lower);
    return application;
}

void ask_entries(const char* name, const char* library, const char* application, EntryLists* lists) {
    std::string chosen = library != nullptr && *library != '\0' ? library : "No Library";
    // The library name "application" is special only together with a non-empty application;
    // without one it is looked up below like any other library name.
    if (is_application(chosen.c_str()) && application != nullptr && *application != '\0') {
        UDFS_ask_udfs_from_application(name, application, &lists->names, &lists->part_files, &lists->previews,
                                       &lists->web_pages, &lists->count);
        return;
    }
    // An unknown library falls back to "No Library" before the index is built, so the index and
    // the query use the same name.
    if (!UDFS_does_library_exist(chosen.c_str(), 0)) chosen = "No Library";
    if (UDFS_get_config()->pdm) UDFS_build_lib_index_from_pdm(chosen.c_str(), UDFS_get_config()->local_database_file);
    UDFS_ask_udfs_from_library(0, chosen.c_str(), &lists->names, &lists->part_files, &lists->previews,
                               &lists->web_pages, &lists->count);
}

// The host keeps the copy.
char* persistent_copy(char* const* list, int index) {
    return list != nullptr && list[index] != nullptr ? SM_string_copy_persistent(list[index]) : nullptr;
}

// The rule text of a host object; a null text (no live object) is the
// host's invalid-object error.
std::string rule_text_of(tag_t object) {
    char* text = ZV_get_hostpointer_rule_text_utf8(object, false);
    // The copy below relies on this call not returning, since a std::string cannot be made from a
    // null pointer.
    if (text == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_INVALID_OBJECT, "no rule text for %u", object);
    std::string copy = text;
    SM_free(text);
    return copy;
}

// The edit-during-update options disabled while the rule curves are copied.
class EduOptionsOff {
public:
    EduOptionsOff() : before_(UPDATE_disable_edu_options(kEduOptions)) {}
    EduOptionsOff(const EduOptionsOff&) = delete;
    EduOptionsOff& operator=(const EduOptionsOff&) = delete;
    // end() may throw, and a destructor is noexcept unless declared otherwise, so without
    // noexcept(false) the exception would terminate the program. On the normal path end() is
    // reached twice, by the explicit call in UDFS_zv_make_placement_text and from here, both times
    // through end_.
    ~EduOptionsOff() noexcept(false) { end(); }
    void end() { end_.run([this] { UPDATE_disable_edu_options(before_); }); }

private:
    int before_;
    brevel::GuardEnd end_;
};

}  // namespace

Norvik::UICOMP_udf_zv* UDFS_zv_ask_component() { return stored_component(); }

int UDFS_zv_make_placement_text(const UDFS_zv_text_input& in, char** rule_text) {
    Norvik::OM_tag_map* map_copy = nullptr;
    Norvik::OM::Set* set_copy = nullptr;
    // Declared before either copy exists and bound by reference, so it deletes whichever copies
    // were made, on return and on error alike.
    brevel::ScopeExit delete_copies([&map_copy, &set_copy] {
        brevel::end_all([&map_copy] { if (map_copy) OM_delete_object(map_copy); },
                        [&set_copy] { if (set_copy) OM_delete_object(set_copy); });
    });
    try {
        {
            EduOptionsOff edu_off;
            // The map has to be copied before the curves, because UDFS_copy_curves takes map_copy,
            // and the references below are looked up in that copy and not in the caller's map.
            map_copy = static_cast<Norvik::OM_tag_map*>(UDFS_inst_copy_map_or_set(in.map));
            set_copy = static_cast<Norvik::OM::Set*>(UDFS_inst_copy_map_or_set(in.unmapped));
            if (in.rule_curve_count > 0)
                UDFS_copy_curves(const_cast<tag_t*>(in.rule_curves), in.rule_curve_count, map_copy);
            edu_off.end();
        }
        std::vector<UDFS_zv_expression_value> expressions;
        const UDFS_exp_data_t* data = in.expression_data;
        for (int i = 0; data != nullptr && i < data->num_exps; ++i) {
            // Row i of the data counts only if it names the expression at the same index; a
            // mismatch drops the row, while a missing value is passed on as an empty text.
            if (data->exps == nullptr || data->exps[i] != EXP_ask_exp_of_object(in.expressions[i]->exp)) continue;
            const char* value = data->values != nullptr && data->values[i] != nullptr ? data->values[i] : "";
            expressions.push_back({in.expressions[i]->exp_name, value});
        }
        std::vector<UDFS_zv_reference_text> references;
        for (int i = 0; i < in.kept; ++i) {
            const tag_t reference = in.reference_tags[i];
            const tag_t target = OM_lookup_in_tag_map(map_copy, reference);
            UDFS_zv_reference_text r;
            r.rule = rule_text_of(target);
            int direction = 0, reversed = 0;
            r.has_pick_point = CMCP_ask_object_pick_point(reference, target, r.point, &direction, &reversed) != 0;
            // The reversed flag is taken over only for direction 1: direction 0 with reversed 1
            // gives false.
            r.reversed = reversed != 0 && direction == 1;
            references.push_back(std::move(r));
        }
        std::string mapping;
        std::string text;
        // The mapping text is written first because it goes into the call for the placement text.
        // If either writer fails, *rule_text keeps its earlier text.
        if (!UDFS_zv_write_mapping_text(in.mapping_pairs ? *in.mapping_pairs : std::vector<UDFS_zv_mapping_pair>{},
                                        &mapping) ||
            !UDFS_zv_write_placement_text(expressions, references, UDFS_ask_target_layer(), mapping, &text))
            return kTextFailed;
        // A null rule_text still runs the whole composition, so errors are reported, but the text
        // is dropped.
        if (rule_text == nullptr) return 0;
        // The text of an earlier Apply gives way to the new one.
        SM_free(std::exchange(*rule_text, SM_string_copy(text.c_str())));
    } catch (const Norvik::Error::Exception& error) {
        // A caught error must not look like success, so an exception with code 0 is turned into
        // kTextFailed.
        return error.askCode() != 0 ? error.askCode() : kTextFailed;
    }
    return 0;
}

int UDFS_zv_run_placement(char** rule_text) {
    const UDFS_placement_request& r = UDFS_ask_placement_request();
    if (r.definition == nullptr) return kPlaced;
    if (UDFS_REPLACE_is_insert_in_replace() && !UDFS_REPLACE_should_continue_replace(r.definition))
        return kBackedOut;
    int feature_count = 0;
    Norvik::FEATURE_RECORD** features = nullptr;
    tag_t* references = nullptr;
    char** names = nullptr;
    int reference_count = 0;
    char* flags = nullptr;
    Norvik::FSET_exp** expressions = nullptr;
    int expression_count = 0;
    // Set up before the queries so that a throw from either one still frees what was filled. The
    // guard runs after the dialog has returned its result, so the arrays stay valid throughout the
    // dialog.
    brevel::ScopeExit free_data([&] {
        SM_free(features);
        SM_free(references);
        for (int i = 0; names != nullptr && i < reference_count; ++i) SM_free(names[i]);
        SM_free(names);
        SM_free(flags);
        SM_free(expressions);
    });
    UDFS_ask_udf_features(r.definition, &feature_count, &features);
    UDFS_ask_definition(r.definition, &references, &names, &reference_count, &flags, &expressions, &expression_count);
    return UDFS_zv_placement_dialog(r.show_definition, r.definition_part, r.view_title, r.view_subtitle, r.definition,
                                    features, feature_count, expressions, expression_count, references, names,
                                    reference_count, r.preview_file, r.web_page, r.created, rule_text);
}

int UDFS_zv_store_and_run(bool show_definition, tag_t definition_part, const char* view_title,
                          const char* view_subtitle, Norvik::FEATURE_RECORD* definition, const char* preview_file,
                          const char* web_page, int deform, double* matrix, int undo_mark, bool* created,
                          tag_t component, char** rule_text) {
    // UDFS_zv_run_placement takes no placement data but reads the stored request, so the store has
    // to come first. The request carries the `created` pointer, whose target must outlive the
    // dialog.
    UDFS_inst_store_request(show_definition, definition_part, view_title, view_subtitle, definition, preview_file,
                            web_page, deform, matrix, undo_mark, created, component);
    return UDFS_zv_run_placement(rule_text);
}

int UDFS_bui_create_inst_frec_zv_uifw(Norvik::UICOMP_udf_zv* component, char* name, char* library,
                                      char* application, char** rule_text, tag_t* loaded_part) {
    // Remembered before the definition part is loaded, as both are put back before the placement
    // and once more at the end.
    const tag_t work = CONTEXT_ask_work_part();
    const tag_t root = CONTEXT_ask_root_part();
    int result = kBackedOut;
    // Cleared first, so the early exits below leave null. A text already there is overwritten and
    // not freed.
    if (rule_text != nullptr) *rule_text = nullptr;
    stored_component() = component;
    EntryLists lists;
    ask_entries(name, library, application, &lists);
    const int entry = UDFS_zv_find_entry(name, lists.names, lists.count);
    if (entry < 0 || lists.part_files == nullptr || lists.part_files[entry] == nullptr) {
        CMERR_print_error(kNoEntry);
        return kPlaced;
    }
    // `lists` frees its strings when this function returns, so the three texts passed on to the
    // load and the placement are copies.
    char* part_file = persistent_copy(lists.part_files, entry);
    char* preview = persistent_copy(lists.previews, entry);
    char* web_page = persistent_copy(lists.web_pages, entry);
    bool created = false;
    int mark = 0;
    // Runs on each exit from here on, a failed load included. The mark is deleted only if it was
    // set, nothing was created and it still exists; after a placement that created a feature it
    // stays.
    brevel::ScopeExit end_mark([&mark, &created] {
        *UDFS_ask_process_map_flag() = false;
        if (mark != 0 && !created && UNDO_QJ_ask_mark_exist(mark, UDFS_CREATE_MARK))
            UNDO_QJ_delete_mark(mark, UDFS_CREATE_MARK);
    });
    tag_t loaded = NULL_TAG;
    bool units_differ = false;
    // A nonzero answer is the failure code and is returned as it is. The part is unloaded only
    // when the units differ, and not if it is the work part.
    if (const int failure = UDFS_inst_load_definition_part(part_file, false, &mark, &loaded, &units_differ)) {
        if (units_differ && loaded != NULL_TAG && loaded != work) PART_unload(loaded, 1, 1, nullptr);
        return failure;
    }
    Norvik::FEATURE_RECORD* definition = UDFS_inst_find_definition(loaded, name);
    if (definition != nullptr) {
        brevel::end_all([root] { CONTEXT_set_root_part_quiet(root); }, [work] { CONTEXT_set_work_part_quiet(work); });
        brevel::UndoButtonLock undo_locked;
        // An error raised by the placement is printed here and goes no further; result keeps
        // kBackedOut and, as long as created is false, end_mark removes the mark.
        try {
            result = UDFS_zv_store_and_run(true, loaded, "UDF", "User Defined Feature Definition", definition, preview,
                                           web_page, 0, nullptr, mark, &created, NULL_TAG, rule_text);
        } catch (const Norvik::Error::Exception& error) {
            CMERR_print_error(error.askCode());
        }
    }
    // Repeated because the placement may have switched parts, and because a missing definition
    // skips the first restore.
    brevel::end_all([root] { CONTEXT_set_root_part_quiet(root); }, [work] { CONTEXT_set_work_part_quiet(work); });
    // Handed over even if the part holds no definition of that name, whereas the earlier returns
    // leave *loaded_part untouched.
    if (loaded_part != nullptr) *loaded_part = loaded;
    if (definition == nullptr) {
        CMERR_print_error(kNoDefinition);
        result = kBackedOut;
    }
    FREC_set_global_feature_record(NULL_TAG);
    return result;
}
