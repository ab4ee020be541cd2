// User-defined feature placement as the host keeps it. The stand-in knows
// the definition files a test adds; importing one makes a definition record
// and its meta record. The classic menus answer what a test programs, else
// OK with nothing picked (the body menu: Cancel), so an unscripted session
// never loops.
#include "hxmodel/udf.h"

#include "hxcore/user_name.h"
#include "hxfeature/frec.h"

#include <algorithm>
#include <map>
#include <set>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/udf_classic.h"
#include "hxmodel/udfs_definition.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

// An import sets only Udf_Meta_Tag; the new record's tag goes back through the output parameter of
// udf_import_file.
tag_t Udf_Record_Tag = NULL_TAG;
tag_t Udf_Meta_Tag = NULL_TAG;

namespace {

// What has been declared and what imports have made of it. `files` is keyed by the file text,
// `records` by the feature tag of an import, and `metas` by a separate tag made in the same
// import.
struct UdfState {
    int status = UDF_STATUS_DONE;
    std::map<std::string, hx::udf::Definition> files;
    // Holds copies taken at import, so adding another definition under the same file text leaves
    // earlier records as they were.
    std::map<tag_t, hx::udf::Definition> records;
    std::map<tag_t, UDF_meta_record_s> metas;
    std::set<tag_t> placed;
    tag_t current_bref = NULL_TAG;
};

UdfState& udf_state() {
    static UdfState s;
    return s;
}

const hx::StateRegistrar reset_udf{"user-defined features", [] {
    udf_state() = UdfState{};
    // The two globals live outside UdfState and have to be cleared by hand.
    Udf_Record_Tag = Udf_Meta_Tag = NULL_TAG;
}};

// Null for a record that no import made; the queries below turn that into their own answer for
// none, such as NULL_TAG, 0 or false. The pointer goes into the map.
const hx::udf::Definition* definition(tag_t record) {
    auto it = udf_state().records.find(record);
    return it == udf_state().records.end() ? nullptr : &it->second;
}

constexpr int kMenuOk = 3;
constexpr int kMenuCancel = 2;

}  // namespace

// Stores the status even when a result is programmed for the call; inq_udf_status can be
// programmed to answer something else.
void set_udf_status(int status) {
    hx::HostCall call(HX_CALL_SITE(__func__), status);
    udf_state().status = status;
}

int inq_udf_status() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return udf_state().status;
}

int bui_Udf_Part_Import(const char* file) { return hx::recorded<int>(HX_CALL_SITE(__func__), file); }

int udf_import_file(UDF_importer_t importer, const char* file, tag_t* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), file, record);
    if (call.programmed()) return call.result<int>();
    // The lookup is by the exact text given to add_definition; no file is opened here.
    auto it = udf_state().files.find(file ? file : "");
    if (it == udf_state().files.end()) return UDF_ERR_NO_DEFINITION;
    const tag_t work = CONTEXT_ask_work_part();
    if (work == NULL_TAG) return UDF_ERR_NO_DEFINITION;
    // The importer is optional. It runs once the definition and the work part are known but before
    // anything is created, so its failure leaves no record behind.
    if (importer != nullptr && importer(file) != 0) return UDF_ERR_NO_DEFINITION;
    const hx::udf::Definition& d = it->second;
    // A definition without a name lends its file text to the feature.
    const std::string name = d.name.empty() ? std::string(file) : d.name;
    const tag_t r = hx::feature::create_group(work, name, {}, Norvik::UDFS_ins_parmsClassId);
    if (r == NULL_TAG) return UDF_ERR_NO_DEFINITION;
    Norvik::OM::UserObjectName::Set(r, name.c_str());
    hx::udf::set_instance_prompts(r, name, d.prompts);
    const tag_t meta = hx::model::new_tag();
    // No failure return follows, so the definition and the meta record are always entered
    // together.
    udf_state().records[r] = d;
    udf_state().metas[meta] = UDF_meta_record_s{0, NULL_TAG, {}, {}, {}};
    if (record) *record = r;
    Udf_Meta_Tag = meta;
    hx::journal().add_event("udf.imported", file);
    return 0;
}

// Runs the parameter dialog for an imported record and answers its menu response. The meaning of
// *had_parms depends on the path: without a dialog run it tells whether the definition has
// prompts, after one whether the dialog counted any parameters.
int udf_set_udf_parms(tag_t record, UDF_parms_dialog_t dialog, logical* had_parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, dialog != nullptr, had_parms);
    if (call.programmed()) return call.result<int>();
    FEATURE_RECORD_p_t udf = hx::feature::record(record);
    const auto* d = definition(record);
    const bool has_parameters = d != nullptr && !d->prompts.empty();
    // With nothing to ask, the answer is OK so that the caller goes on. A definition with two
    // prompts and a null dialog gives *had_parms true and 3.
    if (dialog == nullptr || udf == nullptr || !has_parameters) {
        if (had_parms) *had_parms = has_parameters;
        return kMenuOk;
    }
    // Starts as Cancel, so a dialog that returns without setting a response counts as cancelled.
    int count = 0, response = kMenuCancel, error = 0;
    dialog(udf, &count, &response, &error);
    if (had_parms) *had_parms = count > 0;
    if (error != 0) return kMenuCancel;  // the dialog has shown what went wrong
    return response;
}

int UDF_ask_placement_value(tag_t record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    const auto* d = definition(record);
    return d ? d->placement_value : 0;
}

// Recorded as a host call, but answered from the definition even when a result is programmed; the
// tool face, guide curve flag and component list queries do the same.
tag_t UDF_ask_tool_body(tag_t record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    const auto* d = definition(record);
    return d ? d->tool_body : NULL_TAG;
}

tag_t UDF_get_tool_face(tag_t record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    const auto* d = definition(record);
    return d ? d->tool_face : NULL_TAG;
}

logical UDF_has_guide_curves(tag_t record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    const auto* d = definition(record);
    return d && d->guide_curves;
}

FEATURE_RECORD_p_t UDF_ask_guide_curve_frec(tag_t record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    // A result programmed for this call is a feature tag, not a record pointer, and is resolved
    // here.
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    const auto* d = definition(record);
    return d ? hx::feature::record(d->guide_feature) : nullptr;
}

namespace {
// Kept apart from UdfState, so it needs a reset of its own.
tag_t global_feature_record = NULL_TAG;
const hx::StateRegistrar reset_global_record{"global feature record", [] { global_feature_record = NULL_TAG; }};
}  // namespace

int FREC_set_global_feature_record(tag_t record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    global_feature_record = record;
    return 0;
}

tag_t FREC_ask_global_feature_record() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    // Validated when read, not when set: a stored tag that no longer leads to a feature record
    // reads as NULL_TAG, while the variable keeps its value.
    return hx::feature::record(global_feature_record) ? global_feature_record : NULL_TAG;
}

int UDF_ask_component_list_of_udf(tag_t record, int* count, tag_t** components) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, count, components);
    const auto* d = definition(record);
    // A record without a definition gives a count of 0 and a null block, and the call still
    // answers 0.
    std::vector<tag_t> list = d ? d->components : std::vector<tag_t>{};
    if (count) *count = static_cast<int>(list.size());
    // The block is a fresh SM_alloc copy, so changing it does not touch the definition. For an
    // empty list the pointer is null and the copy below has nothing to write.
    if (components) {
        *components = list.empty() ? nullptr : static_cast<tag_t*>(SM_alloc(list.size() * sizeof(tag_t)));
        std::copy(list.begin(), list.end(), *components);
    }
    return 0;
}

int boolean_udf_uf(tag_t record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    // Uniting checks the record and notes the event; no body is changed here.
    if (definition(record) == nullptr) return UDF_ERR_NO_DEFINITION;
    hx::journal().add_event("udf.united", std::to_string(record));
    return 0;
}

// Opens no HostCall, so it is neither recorded nor programmable. The answer points at the stored
// record itself: writes through it persist, and a reset ends it.
UDF_meta_record_s* UDF_ask_meta_record(tag_t meta) {
    auto it = udf_state().metas.find(meta);
    return it == udf_state().metas.end() ? nullptr : &it->second;
}

int BREF_set_current_bref(tag_t bref) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref);
    if (call.programmed()) return call.result<int>();
    // Stored without a check; BREF_ask_current_target resolves it when asked.
    udf_state().current_bref = bref;
    return 0;
}

tag_t BREF_ask_current_bref() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    return udf_state().current_bref;
}

tag_t CM_ask_current_part_ptr() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    return PART_ask_cm_part_of_part(CONTEXT_ask_work_part());
}

// Goes from the current body reference to its host body and on to the kernel tag, and a NULL_TAG
// at either step ends the chain. The part argument is recorded but does not affect the answer.
tag_t BREF_ask_current_target(tag_t cm_part) {
    hx::HostCall call(HX_CALL_SITE(__func__), cm_part);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t bref = udf_state().current_bref;
    const tag_t body = bref != NULL_TAG ? BREF_ask_qjeid_of_bref(bref) : NULL_TAG;
    return body != NULL_TAG ? ES_solid_ask_keldon_tag(body) : NULL_TAG;
}

void get_init_horz_dir() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
void null_horz_vert_refs() { hx::recorded<void>(HX_CALL_SITE(__func__)); }

int get_fref_type(tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref);
    if (call.programmed()) return call.result<int>();
    return fref != NULL_TAG ? UDF_PLANAR_FACE : 0;  // the stand-in's faces are planar
}

namespace {
// The menus' shared ending: the programmed response if there is one, else `normal`. It writes no
// output, so an unprogrammed menu leaves the caller's pick variable as it was, and callers should
// set it to NULL_TAG beforehand.
int menu_answer(const hx::HostCall& call, int normal) { return call.programmed() ? call.result<int>() : normal; }
}  // namespace

int UI_MODL_lface_sel_menu(const char* title_and_cue, tag_t* face) {
    hx::HostCall call(HX_CALL_SITE(__func__), title_and_cue, face);
    return menu_answer(call, kMenuOk);
}

int UI_MODL_set_feature_name(tag_t feature, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, name ? name : "");
    if (call.programmed()) return call.result<int>();
    // An unknown feature or a null or empty name answers 1 before anything is renamed.
    if (hx::feature::record(feature) == nullptr || name == nullptr || *name == '\0') return 1;
    Norvik::OM::UserObjectName::Set(feature, name);
    return 0;
}

int UI_MODL_frefs_sel_menu(const char* title_and_cue, tag_t* fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), title_and_cue, fref);
    return menu_answer(call, kMenuOk);
}

int CM_change_solid_menu(tag_t* body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    return menu_answer(call, kMenuCancel);
}

// Records only whether a dimension menu was given; the menu itself is not called.
int udf_rpo_uf(tag_t record, int (*dimension_menu)()) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, dimension_menu != nullptr);
    return menu_answer(call, kMenuOk);
}

int create_rpo_dim_menu() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
void blank_rpo_dim() { hx::recorded<void>(HX_CALL_SITE(__func__)); }

const hx::ParameterNames increment_index_names{"UI_FEAT_increment_index", {"response", "index", "last_index", "done"}};

// Steps an index by a menu response: 1 goes back, 3 goes on, 5 stays, and other responses finish.
// `last_index` is inclusive, and the index moves even when that ends the run: with last_index 2,
// response 3 at index 2 leaves 3 and *done 1, and response 1 at index 0 leaves -1 and *done 1.
// Callers must test *done before using the index.
int UI_FEAT_increment_index(int response, int* index, int last_index, int* done) {
    hx::HostCall call(HX_CALL_SITE(__func__), response, index, last_index, done);
    if (call.programmed()) return call.result<int>();
    if (index == nullptr || done == nullptr) return 1;
    switch (response) {
    case 1: *done = --*index < 0; break;
    case 3: *done = ++*index > last_index; break;
    case 5: *done = 0; break;
    default: *done = 1; break;
    }
    return 0;
}

// The cyclic variant, selected by the UI_FEAT_step_count argument where a plain int selects the
// one above. The step stays within 0 to steps - 1: with 3 steps, response 3 at step 2 gives step 0
// and *done 0. Response 5 moves on here, whereas above it stays.
int UI_FEAT_increment_index(int response, int* step, UI_FEAT_step_count count, int* done) {
    hx::HostCall call(HX_CALL_SITE(__func__), response, step, count.steps, done);
    if (call.programmed()) return call.result<int>();
    // Rejects bad input before any output is written; it also keeps the divisor of the modulo
    // below from being 0.
    if (step == nullptr || done == nullptr || count.steps < 1 || *step < 0 || *step >= count.steps) return 1;
    *done = 0;
    switch (response) {
    case 3:
    case 5: *step = (*step + 1) % count.steps; break;
    case 1:
        // Going back from the first step finishes and leaves the step at 0, unlike the index
        // variant, which goes to -1.
        if (*step == 0)
            *done = 1;
        else
            --*step;
        break;
    case 2: *done = 1; break;
    default: break;  // 4 shows the step again; other answers are the step's own
    }
    return 0;
}

logical UDFS_is_a_udfs(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    const FEATURE_RECORD_p_t f = hx::feature::live(frec);
    // Either source is enough: a mark set through mark_placed, or a feature that hx::udf knows as
    // an instance. A record that is not live is neither.
    return f && (udf_state().placed.count(f->Tag()) > 0 || hx::udf::is_instance(f->Tag()));
}

// Runs the entry function whether or not a result is programmed. The HostCall stays open until the
// entry returns, so calls made by it fall within this one.
void UDFS_enter_function(void (*entry)()) {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (entry) entry();
}

namespace hx::udf {
// A second definition under the same file text replaces the first.
void add_definition(const std::string& file, Definition definition) { udf_state().files[file] = std::move(definition); }
bool has_definition(const std::string& file) { return udf_state().files.count(file) > 0; }
void mark_placed(tag_t feature) { udf_state().placed.insert(feature); }
}  // namespace hx::udf

logical ui_is_udf_component(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }

logical ui_is_udf_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // This opens a second HostCall, so a result programmed for UDFS_is_a_udfs also decides this
    // answer when none is programmed here.
    return UDFS_is_a_udfs(frec);
}
