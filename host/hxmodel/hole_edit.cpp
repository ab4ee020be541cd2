/*
 * Answers queries about holes and slots from two tables keyed by feature tag, and records type
 * edits as journal events without changing those tables. The two set functions at the end fill the
 * tables, and a feature with no entry gets a neutral answer or an error code. The face-selection
 * menu appends picks to a separate trim face list, which CM_gtcmtgli reads and
 * CM_misc_set_trim_fref_list empties. Master queries look at instance arrays first and fall back
 * on the hole entry. Where a function checks for a programmed answer, that answer is returned
 * before the stored data is consulted.
 */
#include "hxmodel/hole_edit.h"

#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/iset.h"
#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"
#include "standin/scripted_user.h"

namespace {

hx::model::LoggedTable<hx::hole::Hole>& holes() {
    static hx::model::LoggedTable<hx::hole::Hole> table;
    return table;
}

// The trim face list the face-selection menu fills.
std::vector<tag_t>& trim_faces() {
    // A plain vector, unlike the two logged tables: picks are appended and cleared here without an
    // undo entry.
    static std::vector<tag_t> faces;
    return faces;
}

hx::model::LoggedTable<hx::slot::Slot>& slots() {
    static hx::model::LoggedTable<hx::slot::Slot> table;
    return table;
}

// All three stores are emptied together, so a new host state starts with no hole, slot or picked
// face of the previous one.
const hx::StateRegistrar reset_holes{"holes", [] {
                                         holes().clear();
                                         slots().clear();
                                         trim_faces().clear();
                                     }};

// The shared lookup of the hole queries. Null means either a null record or a feature that was not
// given hole data, and callers treat both alike.
const hx::hole::Hole* hole_of(Norvik::FEATURE_RECORD* frec) {
    return frec ? holes().find(FREC_ask_feature_tag(frec)) : nullptr;
}

// The tag of a live feature record, NULL_TAG for anything else.
tag_t instance_tag(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_RECORD* f = hx::feature::live(frec);
    return f ? f->Tag() : NULL_TAG;
}

}  // namespace

// Answers 0 for a feature without hole data, the same value a default Hole has, so 0 does not tell
// the two cases apart.
short HOLE_ask_thru_kind(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<short>();
    const auto* h = hole_of(frec);
    return h ? h->thru_kind : 0;
}

tag_t RPO_ask_frec_link_face(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    const auto* h = hole_of(frec);
    return h ? h->placement_face : NULL_TAG;
}

int get_face_ref_data(tag_t face, int* face_type, double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, face_type, normal);
    if (call.programmed()) return call.result<int>();
    const auto* e = hx::entity::find(face);
    // The outputs are written only after this check, so on the error the caller's face type and
    // normal keep their former values.
    if (e == nullptr || e->subtype != ENTITY_SUBTYPE_FACE) return RM_ERR_NO_ENTITY;
    *face_type = e->surface_kind;
    normal[0] = e->normal.x;
    normal[1] = e->normal.y;
    normal[2] = e->normal.z;
    return 0;
}

// The comparison is strict: with time_stamp 7, a face of feature 7 answers false and one of
// feature 8 answers true. A face that belongs to no feature answers false, and the test for
// NULL_TAG must stay first so that no record is asked for it.
logical FREC_search_greater_time_stamp(tag_t face, int time_stamp) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, time_stamp);
    if (call.programmed()) return call.result<logical>();
    const tag_t feature = hx::feature::feature_of_object(face);
    return feature != NULL_TAG && FREC_ask_time_stamp(hx::feature::record(feature)) > time_stamp;
}

int qm9008(tag_t face) { return hx::recorded<int>(HX_CALL_SITE(__func__), face); }

// Consumes one scripted user action per call. An answer of 1 or 2 is passed through as the
// response, while a selection of exactly one face is stored and reported as 5. The cue is
// journaled before the action is taken, so the event is there even when the action is refused.
int UI_MODL_mrpo_refs_sel_menu(const C_MSG_s* prompt, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), prompt, response);
    if (call.programmed()) return call.result<int>();
    const std::string cue = hx::classic::title_text(prompt);
    hx::journal().add_event("face_selection", cue);
    const std::string what = "face selection \"" + cue + "\"";
    std::unique_ptr<hx::Action> action = hx::user().next(what + " waits for a face or an answer 1 or 2");
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
        if (a->code != 1 && a->code != 2) hx::user().refuse(*a, what + " has no answer " + std::to_string(a->code));
        *response = a->code;
        return 0;
    }
    auto* s = dynamic_cast<hx::SelectAction*>(action.get());
    // The next line dereferences s, which may be null here, so this relies on refuse not
    // returning.
    if (s == nullptr || s->objects.size() != 1) hx::user().refuse(*action, what + " takes one face");
    trim_faces().push_back(s->objects[0]);
    *response = 5;
    return 0;
}

// Reads the newest pick without removing it: after picks A and then B, repeated calls all give B
// and return 0. An empty list gives NULL_TAG and returns 1.
int CM_gtcmtgli(tag_t* face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<int>();
    *face = trim_faces().empty() ? NULL_TAG : trim_faces().back();
    return trim_faces().empty() ? 1 : 0;
}

int CM_misc_set_trim_fref_list(int state) {
    hx::HostCall call(HX_CALL_SITE(__func__), state);
    if (call.programmed()) return call.result<int>();
    // Only 0 has an effect. Any other state leaves the list as it is, since the faces themselves
    // come from the selection menu.
    if (state == 0) trim_faces().clear();
    return 0;
}

logical ISET_is_an_instance_frec(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // Membership of an instance array decides first. A feature outside any array still counts as
    // an instance when its hole data names an initial master.
    if (hx::iset::array_of(instance_tag(frec)) != NULL_TAG) return true;
    const auto* h = hole_of(frec);
    return h && h->initial_master != NULL_TAG;
}

// For an array member this gives the array's master, the same record ISET_ask_master_of_instance
// gives. The two functions can differ only for features answered from hole data, where the initial
// master and the instance master are separate fields.
Norvik::FEATURE_RECORD* ISET_ask_initial_master_of_ins(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (const auto* a = hx::iset::find_array(hx::iset::array_of(instance_tag(frec)))) return hx::feature::record(a->master);
    const auto* h = hole_of(frec);
    return h ? FREC_ask_frec_of_tag(h->initial_master) : nullptr;
}

Norvik::FEATURE_RECORD* ISET_ask_master_of_instance(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (const auto* a = hx::iset::find_array(hx::iset::array_of(instance_tag(frec)))) return hx::feature::record(a->master);
    const auto* h = hole_of(frec);
    return h ? FREC_ask_frec_of_tag(h->instance_master) : nullptr;
}

namespace {
// A null record becomes "0", so the journal events keep the same number of fields whether or not a
// feature was passed.
std::string tag_text(Norvik::FEATURE_RECORD* frec) { return std::to_string(frec ? FREC_ask_feature_tag(frec) : 0); }
}  // namespace

// Both are journaled as events naming the features by tag, so a test sees
// which feature the change went to.
int HOLE_remove_thru_face(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    hx::journal().add_event("hole.thru_removed", tag_text(frec));
    return 0;
}

// The event holds six texts in fixed order: feature, master, thru face, type, sheet or solid,
// changed or unchanged. The flag behind changed is read, not written, and a null pointer counts as
// unchanged. The stored hole data stays as it was, so HOLE_ask_thru_kind answers the same after
// the edit.
int HOLE_edit_hole_type(Norvik::FEATURE_RECORD* frec, Norvik::FEATURE_RECORD* master, tag_t thru_face, int type,
                        logical sheet_metal, logical* changed) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, master, thru_face, type, sheet_metal, changed);
    if (call.programmed()) return call.result<int>();
    hx::journal().add_event("hole.type_edited",
                            std::vector<std::string>{tag_text(frec), tag_text(master), std::to_string(thru_face),
                                                     std::to_string(type), sheet_metal ? "sheet" : "solid",
                                                     changed && *changed ? "changed" : "unchanged"});
    return 0;
}

int SLOT_ask_path_type(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    const auto* s = frec ? slots().find(FREC_ask_feature_tag(frec)) : nullptr;
    return s ? s->path_type : 0;
}

int SLOT_ask_direction_exps(Norvik::FEATURE_RECORD* frec, tag_t exps[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, exps);
    if (call.programmed()) return call.result<int>();
    const auto* s = frec ? slots().find(FREC_ask_feature_tag(frec)) : nullptr;
    // Returns before writing, so exps is untouched on the error. On success all three elements are
    // written, and an axis that was not set comes back as NULL_TAG.
    if (s == nullptr || exps == nullptr) return FREC_ERR_NO_FEATURE;
    for (int i = 0; i < 3; ++i) exps[i] = s->direction[i];
    return 0;
}

int SLOT_remove_thru_faces(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    hx::journal().add_event("slot.thru_removed", tag_text(frec));
    return 0;
}

// Works like HOLE_edit_hole_type but carries two thru faces, which makes seven texts in the event.
// The second field is the instance, where the hole event has the master.
int SLOT_edit_slot_type(Norvik::FEATURE_RECORD* frec, Norvik::FEATURE_RECORD* instance, tag_t first_thru_face,
                        tag_t second_thru_face, int type, logical sheet_metal, logical* changed) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, instance, first_thru_face, second_thru_face, type, sheet_metal, changed);
    if (call.programmed()) return call.result<int>();
    hx::journal().add_event("slot.type_edited",
                            std::vector<std::string>{tag_text(frec), tag_text(instance), std::to_string(first_thru_face),
                                                     std::to_string(second_thru_face), std::to_string(type),
                                                     sheet_metal ? "sheet" : "solid",
                                                     changed && *changed ? "changed" : "unchanged"});
    return 0;
}

// This and the next two pass the state to hx::recorded and keep no list here, unlike the trim face
// list.
int CM_misc_set_link_fref_list(int state) { return hx::recorded<int>(HX_CALL_SITE(__func__), state); }
int CM_misc_set_thru_fref_list1(int state) { return hx::recorded<int>(HX_CALL_SITE(__func__), state); }
int CM_misc_set_thru_fref_list2(int state) { return hx::recorded<int>(HX_CALL_SITE(__func__), state); }

namespace hx::slot {
void set(tag_t feature, const Slot& slot) { slots().put(feature, slot, "slot data"); }
}  // namespace hx::slot

namespace hx::hole {
// Slots share this table for their placement face and masters, so a slot that is asked for those
// needs an entry here besides its slot data.
void set(tag_t feature, const Hole& hole) { holes().put(feature, hole, "hole data"); }
}  // namespace hx::hole
