// Placement of a user-defined feature from a library or palette entry, and
// the deformation of a deformable component: the entry loads the
// definition's part under the undo mark "Create User Defined Feature",
// finds the definition by name, and hands the placement to the host's
// block component "UICOMP_udf", whose callback gathers the definition and
// runs the placement dialog. Whatever way a placement ends, the load
// settings are back, the definition part is unloaded unless it is the work
// part, and a mark under which nothing was made is gone.
#include "udf/udfs_placement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/tag_handle.h"
#include "hxcore/user_name.h"
#include "hxdialog/uifw.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/flex.h"
#include "hxmodel/reorder.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"
#include "hxuihelp/rdebug.h"
#include "udf/udfcm_module.h"
#include "udf/udfcm_part_files.h"
#include "udf/udfcm_util.h"
#include "udf/udfs_browser.h"
#include "udf/udfs_entries.h"
#include "udf/udfs_library_setup.h"
#include "udf/udfs_replace_state.h"

namespace {

// These double as the dialog's answers and the entries' own: kPlaced (-2) is also returned after a
// failed load, differing units or missing modeling data. A caller therefore cannot read -2 as
// proof that a feature exists; the created flag says that.
constexpr int kPlaced = -2, kBackedOut = -4, kCancelled = -3;
constexpr int kUnitsDiffer = 670384, kNoModelingData = 670068, kNoDefinition = 670419;

// One instance serves the running placement. The request only borrows its strings, matrix and
// created pointer, so they are good only while the entry that stored them is still running.
struct PlacementState {
    UDFS_placement_request request;
    Norvik::UICOMP_udf* component = nullptr;
    bool process_map = false;
    tag_t module_part = NULL_TAG;  // the part of the module being placed
};

// A function-local static is built on first use and lives until the program ends, so pointers into
// it, such as those to module_part and process_map, do not dangle when an entry returns.
PlacementState& placement() {
    static PlacementState state;
    return state;
}

// The assembly load settings of before the load, put back at the end.
class LoadSettings {
public:
    // The constructor only reads. Members are initialised in declaration order, so linked_data_
    // must stay declared before linked_option_, which tests it. When autoload for inter-part
    // updates is enabled, linked_data_ is false and that option is neither read, set nor restored.
    LoadSettings()
        : failure_action_(ASSY_ask_failure_action()),
          component_option_(ASSY_ask_component_load_option()),
          linked_data_(!ASSY_is_autoload_for_interpart_update_enabled()),
          linked_option_(linked_data_ ? ASSY_ask_load_vesko_option() : 0) {}
    // The settings a definition part loads with; whatever of them was set
    // is put back at the end.
    void set_for_loading() {
        // Setting is kept out of the constructor on purpose: a destructor runs only for a fully
        // built object. If one of these calls raises an error, the object already exists and
        // unwinding puts the earlier values back.
        ASSY_set_failure_action(0);
        ASSY_set_component_load_option(0);
        if (linked_data_) ASSY_set_load_vesko_option(0);
    }
    LoadSettings(const LoadSettings&) = delete;
    LoadSettings& operator=(const LoadSettings&) = delete;
    // Restoring calls the host, which may raise an error. A destructor is noexcept by default and
    // such an error would end the program, hence noexcept(false).
    ~LoadSettings() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            brevel::end_all([this] { ASSY_set_failure_action(failure_action_); },
                            [this] { ASSY_set_component_load_option(component_option_); },
                            [this] {
                                // Uses the same condition as set_for_loading, so the option is
                                // written back only where it was read; otherwise linked_option_ is
                                // just the placeholder 0.
                                if (linked_data_) ASSY_set_load_vesko_option(linked_option_);
                            });
        });
    }

private:
    int failure_action_;
    int component_option_;
    bool linked_data_;
    int linked_option_;
    brevel::GuardEnd end_;
};

// Inter-part link update warnings off while the definition part loads.
class LinkWarningsOff {
public:
    // Switching off and remembering are one call: its answer is kept as the setting to give back,
    // so warnings that were already off stay off afterwards.
    LinkWarningsOff() : before_(Norvik::Assy::Vesko::UpdateUtils::EnableUpdateLinkWarnings(false)) {}
    LinkWarningsOff(const LinkWarningsOff&) = delete;
    LinkWarningsOff& operator=(const LinkWarningsOff&) = delete;
    ~LinkWarningsOff() noexcept(false) { end(); }
    void end() { end_.run([this] { Norvik::Assy::Vesko::UpdateUtils::EnableUpdateLinkWarnings(before_); }); }

private:
    bool before_;
    brevel::GuardEnd end_;
};

// Three tests in order: the feature has parameters, their class is the definition class or derived
// from it, and the feature carries a name. The null test must come first because ClassId is called
// on the parameters.
bool is_definition(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms(feature);
    return parms != nullptr && OM_IsSubClass(parms->ClassId(), Norvik::UDFS_def_parmsClassId) &&
           ES_is_entity_named(feature->Tag());
}

// The first named definition feature of the part called `name`, ignoring case.
Norvik::FEATURE_RECORD* find_definition(tag_t part, const char* name) {
    // The host fills an array that is freed here, while the feature records in it are not, so the
    // returned pointer outlives the array. The guard copies the pointer and must therefore be
    // created after the call that fills it.
    int count = 0;
    Norvik::FEATURE_RECORD** features = nullptr;
    FREC_ask_frecs_of_part(part, &count, &features);
    brevel::ScopeExit free_features([features] { SM_free(features); });
    for (int i = 0; i < count; ++i)
        if (is_definition(features[i]) &&
            STR_compare_i(Norvik::OM::UserObjectName::Get(features[i]->Tag()), name) == 0)
            return features[i];
    // Null covers both a part without definitions and one whose definitions have other names. When
    // two names differ only in case, the one listed earlier by the host wins.
    return nullptr;
}

void make_current(tag_t root, tag_t work) {
    brevel::end_all([root] { CONTEXT_set_root_part_quiet(root); }, [work] { CONTEXT_set_work_part_quiet(work); });
}

// Only the first status is reported. Without an error count or a status array the answer is 0, so
// a load that failed without details still gives the caller a code to decode.
int first_load_code(const PART_load_status_t& status) {
    return status.n_errors > 0 && status.statuses != nullptr ? status.statuses[0] : 0;
}

// Runs the block component on the loaded definition; a host error inside
// is reported and leaves the result as it was.
int place_definition(tag_t loaded, Norvik::FEATURE_RECORD* definition, const char* preview_file,
                     const char* web_page, int mark, bool* created, int result) {
    // The undo button stays locked until this function returns, including while a caught error is
    // being reported. The caller passes -4 as result, so a host error ends the placement as backed
    // out.
    brevel::UndoButtonLock undo_locked;
    try {
        return UDFS_inst_start_command(true, loaded, "UDF", "User Defined Feature Definition", definition,
                                       preview_file, web_page, 0, nullptr, mark, created, NULL_TAG);
    } catch (const Norvik::Error::Exception& error) {
        CMERR_print_error(error.askCode());
    }
    return result;
}

// A module: the module state starts afresh, the module's parts are loaded
// and remembered with the running suffix. False when they cannot be loaded.
bool prepare_module(const char* part_file, const char* name) {
    // These flags and the instance tag are global to the module code, so they are reset before
    // loading; otherwise values of the previous module placement would carry over into this one.
    UDFCM__UTIL_set_ModuleCopyUsed(false);
    UDFCM__UTIL_set_UseDescAsName(true);
    UDFCM__UTIL_set_ModuleRenamed(false);
    UDFCM__UTIL_set_ModuleInstanceTag(NULL_TAG);
    // The module state keeps a pointer to the part's tag: it lives as long
    // as the placement state, not the entry's frame.
    tag_t& module_part = placement().module_part;
    module_part = NULL_TAG;
    // The module functions receive writable buffers, so they work on copies and the caller's
    // strings cannot be changed through them.
    std::string file = part_file;
    // On failure the suffix and the part tag pointer are not registered. The caller then drops the
    // definition and ends as if none had been found, with error 670419 and result -4.
    if (!UDFCM__UTIL_load_module_parts(file.data(), 0, &module_part)) return false;
    std::string module_name = name;
    UDFCM__UTIL_update_ModuleSuffix_info(file.data(), module_name.data());
    UDFCM__UTIL_update_ModulePartTag_ptr(&module_part, file.data(), module_name.data());
    return true;
}

// Runs the block component on a module definition: no definition part
// shown, the undo button left as it is.
int place_module(Norvik::FEATURE_RECORD* definition, const char* preview_file, const char* web_page, int mark,
                 bool* created, int result) {
    // Passing false and NULL_TAG is what keeps the definition part from being shown. As in
    // place_definition, only host errors are caught here; any other exception passes through to
    // the caller's guards.
    try {
        return UDFS_inst_start_command(false, NULL_TAG, "UDF", "User Defined Feature Definition", definition,
                                       preview_file, web_page, 0, nullptr, mark, created, NULL_TAG);
    } catch (const Norvik::Error::Exception& error) {
        CMERR_print_error(error.askCode());
    }
    return result;
}

// The request's feature list widened by the features each pulls in, in
// feature order.
std::vector<Norvik::FEATURE_RECORD*> widened_features(Norvik::FEATURE_RECORD** features, int count) {
    // Each listed feature adds itself or its companions to one shared set, which is then flattened
    // into an array. The set is released by its scope, the array by the guard, and the returned
    // vector holds plain pointers that own nothing.
    Norvik::OM::AutoSet::Scope set;
    for (int i = 0; i < count; ++i) CMCP_add_more_features_to_set(features[i], set.get());
    int members = 0;
    Norvik::OM::Object** objects = nullptr;
    OM_flatten_set(set.get(), &members, &objects);
    brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    std::vector<Norvik::FEATURE_RECORD*> widened;
    // Members that are not feature records are dropped by the cast, so the result may be shorter
    // than the set.
    for (int i = 0; i < members; ++i)
        if (auto* feature = dynamic_cast<Norvik::FEATURE_RECORD*>(objects[i])) widened.push_back(feature);
    // Sorted in C++: the host's comparison may raise an error, which must not
    // unwind through the C library's sort (nor may it sort an empty list).
    std::stable_sort(widened.begin(), widened.end(), [](Norvik::FEATURE_RECORD* a, Norvik::FEATURE_RECORD* b) {
        // The host answers a signed comparison. Testing for below zero makes it the strict
        // ordering the sort needs: for equal features both directions give false, and the stable
        // sort then keeps their order from the set.
        return FREC_sort_frecs(a, b) < 0;
    });
    return widened;
}

// What a definition holds, freed with it.
struct DefinitionData {
    // The arrays belong to this struct, as do the single reference names. The features and
    // expressions the arrays point to belong to the host and are not freed here.
    int feature_count = 0;
    Norvik::FEATURE_RECORD** features = nullptr;
    tag_t* references = nullptr;
    char** reference_names = nullptr;
    int reference_count = 0;
    char* reference_flags = nullptr;
    Norvik::FSET_exp** expressions = nullptr;
    int expression_count = 0;

    DefinitionData() = default;
    // A copy would hold the same pointers and free them a second time, so copying is ruled out.
    DefinitionData(const DefinitionData&) = delete;
    DefinitionData& operator=(const DefinitionData&) = delete;
    ~DefinitionData() {
        SM_free(features);
        SM_free(references);
        // The names go before the array that holds them, since their pointers are read from it.
        // The null test covers a count that was filled in without a name array.
        for (int i = 0; i < reference_count && reference_names != nullptr; ++i) SM_free(reference_names[i]);
        SM_free(reference_names);
        SM_free(reference_flags);
        SM_free(expressions);
    }
};

// An object without a handle gives an empty text, which the record then shows as an empty pair of
// braces.
std::string handle_text(tag_t object) {
    char* handle = TAG_ask_handle_of_tag(object);
    std::string text = handle ? handle : "";
    SM_free(handle);
    return text;
}

}  // namespace

const UDFS_placement_request& UDFS_ask_placement_request() { return placement().request; }
Norvik::UICOMP_udf* UDFS_ask_placement_component() { return placement().component; }
bool* UDFS_ask_process_map_flag() { return &placement().process_map; }

void UDFS_inst_info_dialog(const char* title, int code) {
    const char* lines[] = {ERROR_decode(code)};
    mtInformationDialog(title, lines, 1, 1, nullptr);
}

// The steps run in order and stop at the first failure. *loaded may be set even when the answer is
// -2, for example when the units differ, so the caller must unload it on failure too.
int UDFS_inst_load_definition_part(const char* part_file, bool link_warnings_off, int* mark, tag_t* loaded,
                                   bool* units_differ) {
    *loaded = NULL_TAG;
    *units_differ = false;
    const tag_t work = CONTEXT_ask_work_part();
    PART_load_status_t status{};
    {
        // The inner block ends before the status is examined, so the load settings and link
        // warnings are back before an error dialog opens. Guards end in reverse order: first the
        // warnings, then the settings.
        LoadSettings settings;
        settings.set_for_loading();
        *mark = CMERR_set_undo_mark(UDFS_CREATE_MARK);
        // Stays empty unless filled below, so the warnings are left untouched when the caller did
        // not ask for them off.
        brevel::LaterGuard<LinkWarningsOff> warnings_off;
        if (link_warnings_off) warnings_off.emplace();
        *loaded = PART_load(part_file, 0, &status);
    }
    brevel::ScopeExit free_status([&status] { PART_free_load_status(&status); });
    if (status.failed || *loaded == NULL_TAG) {
        UDFS_inst_info_dialog("ERROR", first_load_code(status));
        return kPlaced;
    }
    // Checked before custom units are copied, so a part refused for its units has no units copied
    // on its account.
    if (PART_ask_units(work) != PART_ask_units(*loaded)) {
        *units_differ = true;
        CMERR_print_error(kUnitsDiffer);
        return kPlaced;
    }
    UNIT_copy_custom_units_from_part(work, *loaded);
    if (PART_ask_cm_part_of_part(*loaded) == NULL_TAG) {
        CMERR_print_error(kNoModelingData);
        return kPlaced;
    }
    return 0;
}

Norvik::FEATURE_RECORD* UDFS_inst_find_definition(tag_t part, const char* name) { return find_definition(part, name); }

int UDFS_create_inst_frec(const char* name, const char* part_file, const char* preview_file, const char* web_page) {
    const tag_t work = CONTEXT_ask_work_part();
    const tag_t root = CONTEXT_ask_root_part();
    // Starts as backed out, so a host error caught while the command runs leaves -4 as the answer.
    int result = kBackedOut;
    bool created = false;
    int mark = 0;
    // Whatever way the placement ends, a mark under which nothing was made
    // goes, and the process-map flag is clear.
    brevel::ScopeExit end_mark([&mark, &created] {
        placement().process_map = false;
        // Read when the function ends, since both variables are captured by reference. A mark of 0
        // means none was set, and the existence test covers a mark that went during the command.
        // This guard is declared before the load, so its failure return is covered too.
        if (mark != 0 && !created && UNDO_QJ_ask_mark_exist(mark, UDFS_CREATE_MARK))
            UNDO_QJ_delete_mark(mark, UDFS_CREATE_MARK);
    });
    tag_t loaded = NULL_TAG;
    bool units_differ = false;
    const int failure = UDFS_inst_load_definition_part(part_file, true, &mark, &loaded, &units_differ);
    // Unless it is the work part, the definition part goes at the end.
    brevel::ScopeExit unload([&loaded, work] {
        // Looks at loaded when it runs, not when it is declared: clearing that variable further
        // down is how a placed module keeps its part. It ends before the mark guard, which was
        // declared earlier.
        if (loaded != NULL_TAG && loaded != work) PART_unload(loaded, 1, 1, nullptr);
    });
    if (failure != 0) return failure;
    Norvik::FEATURE_RECORD* definition = find_definition(loaded, name);
    const bool module = definition != nullptr && UDFCM__is_module_definition(definition);
    // A module that cannot be prepared is treated like a missing definition from here on, while
    // module stays true; created is still false, so the part is unloaded.
    if (module && !prepare_module(part_file, name)) definition = nullptr;
    if (definition != nullptr) {
        // Root and work part were read before the load. They are put back here so the feature goes
        // into the user's part, and again after the command.
        make_current(root, work);
        result = module ? place_module(definition, preview_file, web_page, mark, &created, result)
                        : place_definition(loaded, definition, preview_file, web_page, mark, &created, result);
    }
    // A placed module's part stays loaded: the module component is made of it.
    if (module && created) loaded = NULL_TAG;
    make_current(root, work);
    if (definition == nullptr) {
        CMERR_print_error(kNoDefinition);
        result = kBackedOut;
    }
    FREC_set_global_feature_record(NULL_TAG);
    return result;
}

// The mark is either an important one or a temporary one, but both are cleaned up by the same
// guard. The matrix is passed on as a pointer and must stay valid until the command has returned.
int UDFS_create_flex_inst_frec(tag_t definition_feature, tag_t component, const char* preview_file,
                               const char* web_page, double matrix[], bool important_mark) {
    brevel::ScopeExit clear_flag([] { placement().process_map = false; });
    auto* definition = static_cast<Norvik::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(definition_feature));
    int mark = 0;
    if (important_mark) {
        mark = CMERR_set_undo_mark(UDFS_DEFORM_MARK);
        logical unused = false;
        UNDO_QJ_set_mark_importance(mark, nullptr, &unused);
    } else {
        CMERR_set_temp_undo_mark(&mark, UDFS_DEFORM_MARK);
    }
    bool created = false;
    // Starts as cancelled so that an exception out of the command, which never assigns result,
    // also makes the guard below undo the work.
    int result = kCancelled;
    // A deformation that is not placed leaves nothing, its mark neither.
    brevel::ScopeExit undo_unplaced([&mark, &result] {
        // Only -3 and -4 undo. With -2 the guard leaves the work and its mark alone. The undo is
        // listed before the deletion because it needs the mark to go back to.
        if (mark == 0 || (result != kCancelled && result != kBackedOut)) return;
        brevel::end_all([&mark] { UNDO_QJ_undo_to_mark(mark, nullptr); },
                        [&mark] { UNDO_QJ_delete_to_mark(mark, nullptr); });
    });
    result = UDFS_inst_start_command(false, NULL_TAG, nullptr, nullptr, definition, preview_file, web_page, 1, matrix,
                                     mark, &created, component);
    return result;
}

void UDFS_inst_store_request(bool show_definition, tag_t definition_part, const char* view_title,
                             const char* view_subtitle, Norvik::FEATURE_RECORD* definition, const char* preview_file,
                             const char* web_page, int deform, double* matrix, int undo_mark, bool* created,
                             tag_t component) {
    placement().request = {show_definition, definition_part, view_title, view_subtitle, definition, preview_file,
                           web_page, deform, matrix, undo_mark, created, component};
}

int UDFS_inst_start_command(bool show_definition, tag_t definition_part, const char* view_title,
                            const char* view_subtitle, Norvik::FEATURE_RECORD* definition, const char* preview_file,
                            const char* web_page, int deform, double* matrix, int undo_mark, bool* created,
                            tag_t component) {
    // Cleared first, so that until the component calls back nobody takes the block component of an
    // earlier placement for this one.
    placement().component = nullptr;
    // Must come before the command is created: the callback receives only the component and takes
    // everything else from the stored request.
    UDFS_inst_store_request(show_definition, definition_part, view_title, view_subtitle, definition, preview_file,
                            web_page, deform, matrix, undo_mark, created, component);
    // The target layer is reset however the command ends, by result or by exception, so a layer
    // chosen for this placement does not carry over to the next.
    brevel::ScopeExit reset_layer([] { UDFS_set_target_layer(0); });
    return UIFW_create_command("UICOMP_udf", nullptr, nullptr);
}

int UDFS_bui_create_inst_frec_uifw(Norvik::UICOMP_udf* component) {
    const bool insert_deform = FLEX_replace_is_insert_in_replace_deform_mode();
    placement().component = component;
    const UDFS_placement_request& r = placement().request;
    // Without a definition there is nothing to gather, so this returns before any array is filled.
    if (r.definition == nullptr) return kPlaced;
    if (!insert_deform && UDFS_REPLACE_is_insert_in_replace() && !UDFS_REPLACE_should_continue_replace(r.definition))
        return kBackedOut;
    // Owns the arrays handed to the dialog as raw pointers. It and the widened vector live until
    // the dialog has returned, and are released only then.
    DefinitionData data;
    UDFS_ask_udf_features(r.definition, &data.feature_count, &data.features);
    UDFS_ask_definition(r.definition, &data.references, &data.reference_names, &data.reference_count,
                        &data.reference_flags, &data.expressions, &data.expression_count);
    std::vector<Norvik::FEATURE_RECORD*> features = widened_features(data.features, data.feature_count);
    // Inserting during a replace in deform mode takes the ordinary dialog, whatever the request
    // says. With deform = 1 and that mode off, the deformation dialog runs; with it on,
    // UDFS_placement_dialog does.
    const bool module_or_deform = !insert_deform && (r.deform != 0 || UDFCM__is_module_definition(r.definition));
    if (module_or_deform)
        return UDFS_deform_module_placement_dialog(r.definition, features.data(), static_cast<int>(features.size()),
                                                   data.expressions, data.expression_count, data.references,
                                                   data.reference_names, data.reference_count, r.preview_file,
                                                   r.web_page, r.deform, r.matrix, r.undo_mark, r.created,
                                                   r.component);
    return UDFS_placement_dialog(r.show_definition, r.definition_part, r.view_title, r.view_subtitle, r.definition,
                                 features.data(), static_cast<int>(features.size()), data.expressions,
                                 data.expression_count, data.references, data.reference_names, data.reference_count,
                                 r.preview_file, r.web_page, r.created);
}

void UDFS_bui_create_feature() {
    try {
        UDFS_ui_sel_frec_from_library(1);
    } catch (const Norvik::Error::Exception& error) {
        // Only errors that belong to this feature code are reported here; others go on to the
        // caller, which may need to stop on them.
        if (!UDFS_is_own_error(error.askCode())) error.reThrow();
        CMERR_print_error(error.askCode());
    }
}

// Builds one text and writes it in a single call. It starts with the definition's name, its part
// file and the preview file, then come the mapped references and the expressions, with " _" before
// a line break marking a continued record.
void UDFS_write_create_udf_record(Norvik::FEATURE_RECORD* definition, const char* preview_file,
                                  Norvik::OM_tag_map* reference_map, UDFS_exp_data_t* expressions) {
    const tag_t tag = definition ? definition->Tag() : NULL_TAG;
    const char* file = PART_ask_filename_of_part(PART_ask_part_of_object(tag));
    std::string record = "CREATE_UDF ";
    record += Norvik::OM::UserObjectName::Get(tag);
    record += " ";
    record += file ? file : "";
    record += " ";
    record += preview_file ? preview_file : "";
    int count = 0;
    tag_t* sources = nullptr;
    tag_t* targets = nullptr;
    if (reference_map != nullptr) OM_flatten_tag_map(reference_map, &count, &sources, &targets);
    brevel::ScopeExit free_pairs([sources, targets] {
        SM_free(sources);
        SM_free(targets);
    });
    for (int i = 0; i < count; ++i) {
        // Pairs whose source is no longer an object are left out. The others become {MAP {source
        // handle} {target handle}}, with the pick point inside the braces when the host has one.
        if (RM_is_object(sources[i])) {
            record += " {MAP {" + handle_text(sources[i]) + "} {" + handle_text(targets[i]) + "}";
            double point[3] = {};
            int direction = 0, reversed = 0;
            if (CMCP_ask_object_pick_point(NULL_TAG, targets[i], point, &direction, &reversed) != 0) {
                char text[160];
                // The point 1.5, 0, -2 with direction 1 gives {PICK_POINT 1.500000 0.000000
                // -2.000000 1}. The buffer size limits what is written, and ordinary coordinates
                // stay far below it.
                std::snprintf(text, sizeof text, " {PICK_POINT %.6f %.6f %.6f %d}", point[0], point[1], point[2],
                              direction);
                record += text;
            }
            record += "}";
        }
        if (i + 1 < count) record += " _\n";
    }
    if (expressions != nullptr && expressions->num_exps > 0) {
        record += " _\n";
        for (int i = 0; i < expressions->num_exps; ++i) {
            char* variable = EXP_ask_var_name_of_exp_tag(expressions->exps[i]);
            // A missing value array or entry becomes an empty text, since building a string from
            // null is not allowed. An expression d with value 5 is written as {d 5}.
            const char* value = expressions->values && expressions->values[i] ? expressions->values[i] : "";
            record += "{" + std::string(variable ? variable : "") + " " + value + "} ";
            SM_free(variable);
            if (i + 1 < expressions->num_exps) record += " _\n";
        }
    }
    // The record goes through "%s" because names and paths may contain percent signs, which would
    // otherwise be read as format directives.
    ERROR_lprintf("%s", record.c_str());
}

void UDFS_write_create_udf_record_if_asked(Norvik::FEATURE_RECORD* definition, const char* preview_file,
                                           Norvik::OM_tag_map* reference_map, UDFS_exp_data_t* expressions) {
    // The flag is asked only when the checking level is above zero, and the record is not even
    // built unless both hold.
    if (MACH__checking_level > 0 && RDEBUG_ask_flag("AT_write_auto_test", 1) == 1)
        UDFS_write_create_udf_record(definition, preview_file, reference_map, expressions);
}

bool UDFS_open_entry_web_page(const char* address) {
    if (address == nullptr) return false;
    const std::string text = address;
    const auto starts_with = [&text](const char* scheme) {
        const std::size_t n = std::strlen(scheme);
        return text.size() > n && STR_compare_i(text.substr(0, n).c_str(), scheme) == 0;
    };
    if (!starts_with("http://") && !starts_with("https://")) return false;
    HELP__display_inbrowser(address);
    return true;
}
