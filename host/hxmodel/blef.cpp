// The face blend feature's stand-in: its parameters class, what a feature
// holds (undoably), the UI data record and the wall-object queries.
#include "hxmodel/blef.h"

#include <map>
#include <new>
#include <optional>
#include <utility>

#include <algorithm>
#include <cmath>
#include <limits>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/cmp_profile.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace Norvik {

// Keeps the parameters of face blend features and answers the blend calls from them. A UI record
// is captured, the reference callbacks run and `check_record` judges it; then a feature is made,
// and for a parametric blend `hx::blef::set` stores the values with an undo step. Queries come
// back through `find`, which hides features that have no feature record. One `BlefState` holds the
// stored parameters, classifications, previews, radius limit and last captured record, and a
// registered reset replaces it whole.
OM::ClassId BLEF_attach_parmsClassId = 0;

// Builds the object in memory the caller supplies, so nothing is allocated here and null memory
// gives null.
OM::Object* BLEF_attach_parms::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) BLEF_attach_parms(memoryType, context) : nullptr;
}

int UICOMP_face_blend::AskSubComponents(int count, UIFW_Component** blocks) {
    int filled = 0;
    // Stops at the smaller of `count` and 4: a count of 2 gives two blocks, a count of 9 gives
    // four. The pointers lead into this component's own array, so they last no longer than it
    // does.
    for (; blocks != nullptr && filled < count && filled < 4; ++filled) blocks[filled] = &blocks_[filled];
    return filled;
}

}  // namespace Norvik

namespace {

const hx::feature::ParmsClassRow blef_rows[] = {
    {"Norvik::BLEF_attach_parms", &Norvik::BLEF_attach_parmsClassId, nullptr,
     {&Norvik::BLEF_attach_parms::CreateCallback, &Norvik::BLEF_attach_parms::Size}},
};
const hx::feature::ParmsClassTable blef_classes{blef_rows};

// A type of 70 with subtype 0 is treated as a body and with subtype 2 as a face.
constexpr int kSolidEntity = 70, kBodySubtype = 0, kFaceSubtype = 2;

struct BlefState {
    // Keyed by feature tag. An entry may outlast its feature record, so readers should go through
    // `find`.
    std::map<tag_t, hx::blef::Stored> stored;
    // Answers set by hand, which win over an object's type and subtype.
    std::map<tag_t, int> classification;
    std::map<tag_t, bool> previews;  // face -> blanked
    // Infinity means no limit, since no radius compares greater than it.
    double largest_radius = std::numeric_limits<double>::infinity();
    hx::blef::Captured captured;
};

BlefState& blef_state() {
    // Built on first use, so other static objects can reach it whatever order they are initialised
    // in.
    static BlefState s;
    return s;
}

const hx::StateRegistrar reset_blef{"face blends", [] { blef_state() = BlefState{}; }};

const hx::BalanceRegistrar balance_previews{{
    "face blend previews",
    [] {
        std::vector<std::string> problems;
        // A preview leaves the map when it is deleted or replaced by a newer one. One still there,
        // say face 41, gives one problem line naming 41.
        for (const auto& [face, unused] : blef_state().previews)
            problems.push_back("preview face blend face " + std::to_string(face) + " was not deleted");
        return problems;
    },
    {},
}};

// Null both for a null record and for a feature that holds no face blend parameters, so callers
// need one test.
const hx::blef::Stored* stored_of(Norvik::FEATURE_RECORD* frec) {
    return frec != nullptr ? hx::blef::find(frec->Tag()) : nullptr;
}

// A host block holding the tags; null for none.
tag_t* copy_tags(const std::vector<tag_t>& tags, int* count) {
    *count = 0;
    if (tags.empty()) return nullptr;
    auto* block = static_cast<tag_t*>(SM_alloc(static_cast<int>(tags.size() * sizeof(tag_t))));
    // The count is still 0 here, so a failed allocation never leaves a count without an array.
    if (block == nullptr) return nullptr;
    for (std::size_t i = 0; i < tags.size(); ++i) block[i] = tags[i];
    *count = static_cast<int>(tags.size());
    return block;
}

}  // namespace

void BLEF_init_ui_data(BLEF_ui_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    // Arrays the record pointed at are not freed by this assignment.
    if (data != nullptr) *data = BLEF_ui_data_t{};
}

int BLEF_load_ui_data_from_parms(Norvik::BLEF_attach_parms* parms, char frec_flag, logical option1, logical option2,
                                 BLEF_ui_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, static_cast<int>(frec_flag), option1, option2, data);
    if (call.programmed()) return call.result<int>();
    if (parms == nullptr || data == nullptr) return BLEF_ERR_NOT_FACE_BLEND;
    const hx::blef::Stored* s = nullptr;
    // The map is keyed by feature, so the parameters object is found by comparing each feature's
    // own. `find` then turns down a feature without a record.
    for (const auto& [feature, stored] : blef_state().stored)
        if (hx::feature::parms_of(feature) == parms) s = hx::blef::find(feature);
    if (s == nullptr) return BLEF_ERR_NOT_FACE_BLEND;
    *data = s->values;
    // The stored values have null arrays and zero counts, so the lists are filled in from the
    // vectors after the plain copy.
    data->trim_option = s->trim_option;
    data->cliff_edges = copy_tags(s->cliff_edges, &data->cliff_edge_count);
    int count = 0;
    // The flag saved at writing time picks the edge or the curve pointer; the other one stays
    // null. Both share a single count.
    tag_t* first = copy_tags(s->first_tangency, &count);
    (s->first_tangency_edges ? data->first_tangency_edges : data->first_tangency_curves) = first;
    data->first_tangency_count = count;
    tag_t* second = copy_tags(s->second_tangency, &count);
    (s->second_tangency_edges ? data->second_tangency_edges : data->second_tangency_curves) = second;
    data->second_tangency_count = count;
    data->middle_faces = copy_tags(s->middle_faces, &data->middle_face_count);
    // A start and end pair has no count in the record, so it is handed out with exactly two tags
    // or as null.
    data->start_end = s->start_end.size() == 2 ? copy_tags(s->start_end, &count) : nullptr;
    data->start_end_2 = s->start_end_2.size() == 2 ? copy_tags(s->start_end_2, &count) : nullptr;
    data->first_wall_faces = copy_tags(s->first_wall, &data->first_wall_count);
    data->second_wall_faces = copy_tags(s->second_wall, &data->second_wall_count);
    // Index 0 is the first wall's side and index 1 the second's, in both collector arrays.
    data->first_wall_collector = s->face_set_collectors[0];
    data->second_wall_collector = s->face_set_collectors[1];
    data->first_tangency_collector = s->tangency_collectors[0];
    data->second_tangency_collector = s->tangency_collectors[1];
    return 0;
}

int BLEF_ask_blend_type(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    const hx::blef::Stored* s = stored_of(frec);
    // A feature that is not a face blend gives -1.
    return s ? s->blend_type : -1;
}

namespace {

// The classification bits of an object: those recorded for it, else those of
// its type and subtype, which `type_of` answers.
template <typename TypeOf>
int classification_bits(tag_t object, TypeOf type_of) {
    // A recorded value is returned even when it is 0, so recording 0 makes a face or body count as
    // unclassified.
    if (auto it = blef_state().classification.find(object); it != blef_state().classification.end()) return it->second;
    const auto [type, subtype] = type_of(object);
    // Other entity types have no bits, which callers read as not usable for a wall.
    if (type != kSolidEntity) return 0;
    if (subtype == kBodySubtype) return BLEF_CLASS_WHOLE_BODY;
    return subtype == kFaceSubtype ? BLEF_CLASS_FACE : 0;
}

// The type and subtype as the host finds them inside its own services: no
// entry of its own is called (a wall of thousands of faces is classified at
// every preview).
std::pair<int, int> type_inside(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    // Type 0 is not the solid type, so an unknown tag ends up with no bits.
    return e ? std::pair<int, int>{e->type, e->subtype} : std::pair<int, int>{0, 0};
}

}  // namespace

logical BLEF_classify_entity(Norvik::FEATURE_RECORD* frec, tag_t object, int* flags, tag_t* body) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, object, flags, body);
    if (call.programmed()) return call.result<logical>();
    const int bits = classification_bits(object, [](tag_t o) {
        // Both start at 0, so an object the call does not answer for gets no bits.
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(o, &type, &subtype);
        return std::pair<int, int>{type, subtype};
    });
    // Returns before the outputs are written, so `flags` and `body` keep the caller's values on
    // false.
    if (bits == 0) return false;
    if (flags) *flags = bits;
    if (body) *body = ES_solid_ask_parent_body(object);
    return true;
}

logical BLEF__is_face_editable(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    const hx::blef::Stored* s = stored_of(frec);
    // False as well for a feature without face blend parameters.
    return s != nullptr && s->faces_editable;
}

int BLEF_delete_back_links(Norvik::FEATURE_RECORD* frec, logical option, int mode) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, option, mode);
}

// Only deletes the preview faces it was handed: the host does not fail it.
const hx::GivesBack BLEF_delete_preview_blend_gives_back{"BLEF_delete_preview_blend"};

int BLEF_delete_preview_blend(int count, tag_t* faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, faces);
    if (call.programmed()) return call.result<int>();
    // Erasing a tag that is not in the map does nothing, so a repeated or unknown face does no
    // harm. A programmed answer returns earlier and leaves the previews listed.
    for (int i = 0; faces != nullptr && i < count; ++i) blef_state().previews.erase(faces[i]);
    return 0;
}

namespace {

constexpr int kTrimOptionCount = BLEF_TRIM_OPTION_COUNT;
// Types 0 to 4 are the ordinary ones; `check_record` adds 1 and 2 to this for the soft blends, so
// it accepts 0 to 6.
constexpr int kLargestRadiusType = 4;

// A null array or a count of 0 or less gives an empty list.
std::vector<tag_t> tags_of(int count, const tag_t* tags) {
    std::vector<tag_t> out;
    for (int i = 0; tags != nullptr && i < count; ++i) out.push_back(tags[i]);
    return out;
}

double value_of(tag_t exp) {
    double value = 0.0;
    // A missing or failing expression counts as 0, which the tests for a positive radius or
    // tolerance then refuse.
    if (exp == NULL_TAG || EXP_ask_value_of_exp(exp, &value) != 0) return 0.0;
    return value;
}

// Must run before the reference callbacks: it starts from an empty `Captured`, which would wipe
// the flag `BLEF_ret_data_CB` sets.
void capture(const BLEF_ui_data_t& d) {
    hx::blef::Captured& c = blef_state().captured;
    c = hx::blef::Captured{};
    // A shallow copy whose array pointers are still the caller's. The vectors filled below hold
    // the tags themselves and are the ones to read later.
    c.record = d;
    c.first_wall = tags_of(d.first_wall_count, d.first_wall_faces);
    c.second_wall = tags_of(d.second_wall_count, d.second_wall_faces);
    // Edges win when both pointers are set, and the one count applies to whichever is taken.
    c.first_tangency = tags_of(d.first_tangency_count,
                               d.first_tangency_edges != nullptr ? d.first_tangency_edges : d.first_tangency_curves);
    c.second_tangency = tags_of(d.second_tangency_count, d.second_tangency_edges != nullptr
                                                             ? d.second_tangency_edges
                                                             : d.second_tangency_curves);
    c.middle_faces = tags_of(d.middle_face_count, d.middle_faces);
    // Evaluated now, so a later edit of the expression does not alter what was captured.
    c.radius = value_of(d.radius_exp);
    c.tolerance = value_of(d.tolerance_exp);
}

// The host runs the reference-error callbacks while it makes a blend.
void call_reference_callbacks(BLEF_ui_data_t* data) {
    // Reason 0 and NULL_TAG are passed as the call data. The struct is a local, so a callback must
    // not keep its address.
    struct { int reason; tag_t object; } ref_error{0, NULL_TAG};
    CALLBACK_call_list(BLEF_ask_ref_error_data_reason(), &ref_error);
    (void)data;
}

// 0 when a blend can be made from the record, else the host's code.
int check_record(BLEF_ui_data_t* d) {
    // Tests run in order and the first failure returns. The wall tests come early because
    // `body_of_wall` later reads the first wall's first face unguarded.
    if (d == nullptr) return BLEF_ERR_BAD_RECORD;
    if (d->first_wall_count <= 0 || d->first_wall_faces == nullptr || d->second_wall_count <= 0 ||
        d->second_wall_faces == nullptr)
        return BLEF_ERR_BAD_RECORD;
    if (d->trim_option < 0 || d->trim_option >= kTrimOptionCount) return BLEF_ERR_BAD_RECORD;
    // With the largest ordinary type at 4, this lets 5 and 6 through for the soft blends.
    if (d->radius_type < 0 || d->radius_type > kLargestRadiusType + 2) return BLEF_ERR_BAD_RECORD;
    // A soft blend: match tangents along the skew law, or curvature with a rho law too.
    if (d->radius_type == kLargestRadiusType + 1 && d->first_offset_law == nullptr) return BLEF_ERR_BAD_RECORD;
    if (d->radius_type == kLargestRadiusType + 2 && (d->first_offset_law == nullptr || d->second_offset_law == nullptr))
        return BLEF_ERR_BAD_RECORD;
    // No tolerance expression is accepted, but one that is given must be positive. The negated
    // comparison also refuses a value that is not a number.
    if (d->tolerance_exp != NULL_TAG && !(value_of(d->tolerance_exp) > 0.0)) return BLEF_ERR_BAD_RECORD;
    if (d->radius_type == 0) {
        const double radius = value_of(d->radius_exp);
        if (!(radius > 0.0)) return BLEF_ERR_BAD_RECORD;
        // The limit itself is allowed: with a limit of 5, a radius of 5 passes, while 6 fails and
        // puts 5 into the caller's record as the suggestion.
        if (radius > blef_state().largest_radius) {
            d->suggested_radius = blef_state().largest_radius;
            return BLEF_ERR_RADIUS_TOO_LARGE;
        }
    }
    if (d->radius_type == 2 && d->radius_law == nullptr) return BLEF_ERR_BAD_RECORD;
    // Type 4 needs the two offset laws; type 3 needs these and, by the next test, a radius law as
    // well.
    if ((d->radius_type == 3 || d->radius_type == 4) &&
        (d->first_offset_law == nullptr || d->second_offset_law == nullptr))
        return BLEF_ERR_BAD_RECORD;
    if (d->radius_type == 3 && d->radius_law == nullptr) return BLEF_ERR_BAD_RECORD;
    return 0;
}

// `s` is the starting point, and members not set here keep its values. A new feature starts from
// an empty `Stored`, a rewrite from the feature's present one.
hx::blef::Stored stored_of_record(const BLEF_ui_data_t& d, hx::blef::Stored s) {
    s.values = d;
    // These blocks belong to the caller, so the stored copy drops the pointers and keeps the tags
    // in vectors.
    for (tag_t** block : {&s.values.first_wall_faces, &s.values.second_wall_faces, &s.values.cliff_edges,
                          &s.values.first_tangency_edges, &s.values.first_tangency_curves,
                          &s.values.second_tangency_edges, &s.values.second_tangency_curves, &s.values.middle_faces,
                          &s.values.start_end, &s.values.start_end_2})
        *block = nullptr;
    // Zeroed together with the pointers, so no stored count speaks of an array that is gone.
    s.values.first_wall_count = s.values.second_wall_count = s.values.cliff_edge_count = 0;
    s.values.first_tangency_count = s.values.second_tangency_count = s.values.middle_face_count = 0;
    s.cliff_edges = tags_of(d.cliff_edge_count, d.cliff_edges);
    // Remembered so that loading can put the tags back under the same pointer, edges or curves.
    s.first_tangency_edges = d.first_tangency_edges != nullptr;
    s.first_tangency = tags_of(d.first_tangency_count, s.first_tangency_edges ? d.first_tangency_edges : d.first_tangency_curves);
    s.second_tangency_edges = d.second_tangency_edges != nullptr;
    s.second_tangency = tags_of(d.second_tangency_count,
                                s.second_tangency_edges ? d.second_tangency_edges : d.second_tangency_curves);
    s.middle_faces = tags_of(d.middle_face_count, d.middle_faces);
    // The pair is read only when its flag is set, and the array must then hold two tags.
    s.start_end = d.has_start_end ? tags_of(2, d.start_end) : std::vector<tag_t>{};
    s.start_end_2 = d.has_start_end_2 ? tags_of(2, d.start_end_2) : std::vector<tag_t>{};
    s.trim_option = d.trim_option;
    s.first_wall = tags_of(d.first_wall_count, d.first_wall_faces);
    s.second_wall = tags_of(d.second_wall_count, d.second_wall_faces);
    s.face_set_collectors[0] = d.first_wall_collector;
    s.face_set_collectors[1] = d.second_wall_collector;
    s.tangency_collectors[0] = d.first_tangency_collector;
    s.tangency_collectors[1] = d.second_tangency_collector;
    s.radius_type = d.radius_type;
    s.section_kind = d.section_kind;
    // The number is stored beside the expression's tag, so it stays at its value from the time of
    // writing.
    s.radius = value_of(d.radius_exp);
    return s;
}

// The laws the record hands over, and the spines they run along.
std::vector<Norvik::MODL_law*> laws_of(const BLEF_ui_data_t& d) {
    std::vector<Norvik::MODL_law*> laws;
    // Radius type plays no part: a law present in the record is included even if that type has no
    // use for it.
    for (Norvik::MODL_law* law : {d.radius_law, d.first_offset_law, d.second_offset_law})
        if (law != nullptr) laws.push_back(law);
    return laws;
}
std::vector<CM_profile*> spines_of(const std::vector<Norvik::MODL_law*>& laws) {
    std::vector<CM_profile*> spines;
    // Laws may share a spine. Listing it once keeps the callers below from linking or deleting the
    // same profile twice.
    for (Norvik::MODL_law* law : laws)
        if (law->spine != nullptr && std::find(spines.begin(), spines.end(), law->spine) == spines.end())
            spines.push_back(law->spine);
    return spines;
}

// A blend feature keeps the laws and their spines.
void give_laws_to(Norvik::FEATURE_RECORD* frec, const BLEF_ui_data_t& d) {
    const std::vector<Norvik::MODL_law*> laws = laws_of(d);
    // Laws are linked to the feature first, then the spines they run along.
    for (Norvik::MODL_law* law : laws) MODL_law_fix_up_links(1, frec, law);
    for (CM_profile* spine : spines_of(laws)) CMP_fix_up_links(CMP_LINK, frec, spine);
}

// An unparameterized blend uses the laws up: they and their spines go.
void use_up_laws(const BLEF_ui_data_t& d) {
    const std::vector<Norvik::MODL_law*> laws = laws_of(d);
    // Collected before the laws are freed, because each spine is reached through its law.
    const std::vector<CM_profile*> spines = spines_of(laws);
    for (Norvik::MODL_law* law : laws) MODL_law_pm_free(law);
    for (CM_profile* spine : spines) CMP_delete_profile(1, nullptr, spine);
}

tag_t body_of_wall(const BLEF_ui_data_t& d) {
    // Needs a first wall with at least one object, which `check_record` has made sure of.
    const tag_t object = d.first_wall_faces[0];
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    // A wall given as a whole body is its own answer; for other objects the parent body is asked.
    return type == kSolidEntity && subtype == kBodySubtype ? object : ES_solid_ask_parent_body(object);
}

}  // namespace

tag_t BLEF_create_feature(BLEF_ui_data_t* data, void* options, int* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, options, result);
    // A programmed answer goes out through `result` with a null tag, and the record is not
    // captured.
    if (call.programmed()) {
        if (result != nullptr) *result = call.result<int>();
        return NULL_TAG;
    }
    // Captured before the check, so a refused record can still be read through `last_record`.
    if (data != nullptr) capture(*data);
    call_reference_callbacks(data);
    const int code = check_record(data);
    // `check_record` may have written a suggestion into the record after it was captured, so it is
    // copied over here.
    if (data != nullptr) blef_state().captured.record.suggested_radius = data->suggested_radius;
    if (result != nullptr) *result = code;
    if (code != 0) return NULL_TAG;
    const tag_t feature = hx::feature::create_feature(
        CONTEXT_ask_work_part(), {Norvik::BLEF_attach_parmsClassId, "Face Blend", {body_of_wall(*data)}});
    if (feature == NULL_TAG) {
        // Overwrites the 0 stored just above, since the check passed but no feature came of it.
        if (result != nullptr) *result = BLEF_ERR_NO_MEMORY;
        return NULL_TAG;
    }
    // The parameters are stored before the laws are linked, and neither happens for a refused
    // record.
    hx::blef::set(feature, stored_of_record(*data, hx::blef::Stored{}));
    give_laws_to(FREC_ask_frec_of_tag(feature), *data);
    hx::journal().add_event("face-blend.created", std::vector<std::string>{std::to_string(feature), "parametric"});
    return feature;
}

int BLEF_create_blend(BLEF_ui_data_t* data, int* n_faces, tag_t** faces, tag_t* first_list, tag_t* second_list,
                      int* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, n_faces, faces, first_list, second_list, result);
    // The outputs are cleared before the programmed answer, so a caller never reads old values
    // after a failure.
    if (n_faces != nullptr) *n_faces = 0;
    if (faces != nullptr) *faces = nullptr;
    if (first_list != nullptr) *first_list = NULL_TAG;
    if (second_list != nullptr) *second_list = NULL_TAG;
    if (call.programmed()) {
        if (result != nullptr) *result = call.result<int>();
        return call.result<int>();
    }
    if (data != nullptr) capture(*data);
    call_reference_callbacks(data);
    int code = check_record(data);
    if (data != nullptr) blef_state().captured.record.suggested_radius = data->suggested_radius;
    tag_t feature = NULL_TAG;
    if (code == 0) {
        // An unparameterized blend: a body feature without face blend parameters.
        feature = hx::feature::create_feature(CONTEXT_ask_work_part(),
                                              {Norvik::BREP_PARMSClassId, "Face Blend", {body_of_wall(*data)}});
        // The code turns non-zero here, which skips both the face list and the using up of the
        // laws.
        if (feature == NULL_TAG) code = BLEF_ERR_NO_MEMORY;
    }
    if (code == 0 && faces != nullptr && n_faces != nullptr) {
        *faces = static_cast<tag_t*>(SM_alloc(static_cast<int>(sizeof(tag_t))));
        // One new tag stands for the blend's faces. The count becomes 1 only once the block
        // exists.
        if (*faces != nullptr) (*faces)[0] = hx::model::new_tag(), *n_faces = 1;
    }
    if (code == 0) {
        // Only a successful blend consumes the laws; after a failure the caller still has them and
        // can try again.
        use_up_laws(*data);
        hx::journal().add_event("face-blend.created", std::vector<std::string>{std::to_string(feature), "unparameterized"});
    }
    if (result != nullptr) *result = code;
    return code;
}

int BLEF_load_blef_parms(Norvik::FEATURE_RECORD* frec, const BLEF_ui_data_t* data, logical update) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, data, update);
    if (call.programmed()) return call.result<int>();
    const hx::blef::Stored* s = stored_of(frec);
    if (s == nullptr || data == nullptr) return BLEF_ERR_NOT_FACE_BLEND;
    // Captures the record as handed over, before missing walls are filled in from the feature.
    capture(*data);
    BLEF_ui_data_t copy = *data;
    // The first wall alone decides: without it the second wall is disregarded too, even if one was
    // given.
    if (copy.first_wall_count <= 0 || copy.first_wall_faces == nullptr) {
        // Walls that are not handed keep the feature's.
        copy.first_wall_count = 0, copy.second_wall_count = 0;
    }
    hx::blef::Stored next = stored_of_record(copy, *s);
    // `s` points at the entry that `set` is about to replace, so the old walls are copied out
    // before that call.
    if (copy.first_wall_count == 0) next.first_wall = s->first_wall, next.second_wall = s->second_wall;
    hx::blef::set(frec->Tag(), next);
    hx::journal().add_event("face-blend.written",
                            std::vector<std::string>{copy.has_help_point ? "help-point" : "no-help-point",
                                                     std::to_string(frec->Tag())});
    return 0;
}

int BLEF_fill_faces_set(Norvik::FEATURE_RECORD* frec, int count, const tag_t* objects, int* wall_type, int* n_faces,
                        tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, objects, wall_type, n_faces, faces);
    // Outputs are reset first, so each early return leaves them empty and not stale.
    if (wall_type != nullptr) *wall_type = 0;
    if (n_faces != nullptr) *n_faces = 0;
    if (faces != nullptr) *faces = nullptr;
    if (call.programmed()) return call.result<int>();
    if (count < 0 || (count > 0 && objects == nullptr) || n_faces == nullptr || faces == nullptr)
        return BLEF_ERR_BAD_RECORD;
    // One whole body among the objects is enough for wall type 1. A caller that passes no
    // `wall_type` skips the loop.
    for (int i = 0; i < count && wall_type != nullptr; ++i)
        if ((classification_bits(objects[i], type_inside) & BLEF_CLASS_WHOLE_BODY) != 0) *wall_type = 1;
    // An empty selection succeeds with a null array and a count of 0.
    if (count == 0) return 0;
    *faces = static_cast<tag_t*>(SM_alloc(static_cast<int>(static_cast<std::size_t>(count) * sizeof(tag_t))));
    if (*faces == nullptr) return BLEF_ERR_NO_MEMORY;
    // Tags are copied as given, in order; a body stays one entry and is not expanded into its
    // faces.
    for (int i = 0; i < count; ++i) (*faces)[i] = objects[i];
    *n_faces = count;
    return 0;
}

logical BLEF__walls_on_one_body(int n_first, const tag_t* first, int n_second, const tag_t* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_first, first, n_second, second);
    if (call.programmed()) return call.result<logical>();
    std::vector<tag_t> objects = tags_of(n_first, first);
    for (tag_t t : tags_of(n_second, second)) objects.push_back(t);
    tag_t body = NULL_TAG;
    // Each object's body is compared with the one before it: bodies 10, 10, 10 give true, and 10,
    // 12 stops with false.
    for (tag_t t : objects) {
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(t, &type, &subtype);
        const tag_t b = type == kSolidEntity && subtype == kBodySubtype ? t : ES_solid_ask_parent_body(t);
        if (body != NULL_TAG && b != body) return false;
        body = b;
    }
    // No objects at all leaves the body null, which answers false.
    return body != NULL_TAG;
}

logical BLEF_is_trim_option_valid(Norvik::FEATURE_RECORD* frec, int trim_option, int n_first, const tag_t* first,
                                  int n_second, const tag_t* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, trim_option, n_first, first, n_second, second);
    if (call.programmed()) return call.result<logical>();
    // The answer depends on the option's range alone; the feature and the walls go no further than
    // the `HostCall`.
    return trim_option >= 0 && trim_option < kTrimOptionCount;
}

int BLEF_create_preview_blend_with_display(BLEF_ui_data_t* data, const char* radius, const char* tolerance,
                                           int n_old, tag_t* old_faces, int* n_faces, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, radius, tolerance, n_old, old_faces, n_faces, faces);
    if (n_faces != nullptr) *n_faces = 0;
    if (faces != nullptr) *faces = nullptr;
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || n_faces == nullptr || faces == nullptr || data->first_wall_count <= 0 ||
        data->second_wall_count <= 0)
        return BLEF_ERR_BAD_RECORD;
    // Allocated before the old previews are dropped, so running out of memory leaves them in
    // place.
    auto* made = static_cast<tag_t*>(SM_alloc(static_cast<int>(sizeof(tag_t))));
    if (made == nullptr) return BLEF_ERR_NO_MEMORY;
    // The new preview takes the place of the old faces, which leave the map here and need no
    // separate delete call.
    for (int i = 0; old_faces != nullptr && i < n_old; ++i) blef_state().previews.erase(old_faces[i]);
    made[0] = hx::blef::make_preview_face();
    *faces = made;
    *n_faces = 1;
    hx::journal().add_event("face-blend.preview", std::vector<std::string>{std::to_string(made[0])});
    return 0;
}

int BLEF_blank_preview_blend(logical blank, int count, tag_t* faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), blank, count, faces);
    if (call.programmed()) return call.result<int>();
    // Looks tags up without inserting, so an unknown face is skipped and does not become a
    // preview.
    for (int i = 0; faces != nullptr && i < count; ++i)
        if (auto it = blef_state().previews.find(faces[i]); it != blef_state().previews.end()) it->second = blank != 0;
    return 0;
}

int BLEF_ask_ref_error_data_reason() {
    // Registered once, on the first call, and ahead of the `HostCall`, so even a programmed first
    // call registers it.
    static const int reason = hx::register_callback_reason("face blend reference error");
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return reason;
}

void BLEF_ret_data_CB(void* call_data, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), call_data, client_data);
    // Leaves a mark that the callback ran, which lasts until the next capture; neither argument is
    // read.
    blef_state().captured.had_reference_callback = true;
}

logical FACEBLEND_invoke_new_UI(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    const hx::blef::Stored* s = stored_of(frec);
    // A feature without stored face blend parameters answers false.
    return s != nullptr && s->new_ui;
}

namespace hx::blef {

namespace {
// The parameters object carries the collectors, as the host's does.
void put(tag_t feature, const Stored& stored) {
    // The map is written first, so the values are kept even when there is no parameters object to
    // update.
    blef_state().stored[feature] = stored;
    auto* parms = static_cast<Norvik::BLEF_attach_parms*>(hx::feature::parms_of(feature));
    if (parms == nullptr) return;
    parms->trim_option = stored.trim_option;
    // The collectors are mirrored pair by pair, so the object and the map agree after each `put`,
    // including one made by an undo.
    for (int i = 0; i < 2; ++i) {
        parms->face_set_collectors[i] = stored.face_set_collectors[i];
        parms->tangency_collectors[i] = stored.tangency_collectors[i];
    }
}
}  // namespace

bool set(tag_t feature, Stored stored) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    // Another class's parameters are refused before `put`, whose cast relies on the class being
    // this one.
    if (parms == nullptr || parms->ClassId() != Norvik::BLEF_attach_parmsClassId) return false;
    auto& all = blef_state().stored;
    // Empty when the feature had no entry, which undo must tell apart from an entry holding
    // default values.
    std::optional<Stored> before;
    if (auto it = all.find(feature); it != all.end()) before = it->second;
    put(feature, stored);
    // While an undo is being restored the values are stored without logging a further change.
    if (hx::undo::restoring()) return true;
    // The former values are captured by copy, since the map entry has already been overwritten.
    // Undo uses `put` and not `set`, so it logs nothing itself.
    hx::undo::log_change("face blend parameters", [feature, before] {
        if (before)
            put(feature, *before);
        else
            blef_state().stored.erase(feature);
    });
    return true;
}

const Stored* find(tag_t feature) {
    // A feature that no longer has a record is treated as absent, though its entry may still be in
    // the map.
    if (FREC_ask_frec_of_tag(feature) == nullptr) return nullptr;
    auto it = blef_state().stored.find(feature);
    // The pointer leads into the map: a later `set` changes what it shows, and erasing the entry
    // or resetting the state ends it.
    return it == blef_state().stored.end() ? nullptr : &it->second;
}

// A second call for the same object replaces its bits.
void set_classification(tag_t object, int flags) { blef_state().classification[object] = flags; }

tag_t make_preview_face() {
    const tag_t face = hx::model::new_tag();
    // A preview starts blanked and stays so until `BLEF_blank_preview_blend` is called with false.
    blef_state().previews[face] = true;
    return face;
}

std::vector<tag_t> live_previews() {
    std::vector<tag_t> out;
    // The map is ordered, so the faces come out by ascending tag and not by age.
    for (const auto& [face, unused] : blef_state().previews) out.push_back(face);
    return out;
}

std::vector<tag_t> blanked_previews() {
    std::vector<tag_t> out;
    for (const auto& [face, blanked] : blef_state().previews)
        if (blanked) out.push_back(face);
    return out;
}

// Applies to constant-radius records, type 0, at their next check; features already stored are not
// checked again.
void set_largest_radius(double radius) { blef_state().largest_radius = radius; }

// Refers to the one shared capture, which the next create or load call overwrites, so copy it to
// compare two calls.
const Captured& last_record() { return blef_state().captured; }

}  // namespace hx::blef
