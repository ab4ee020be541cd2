// Styled Sweep, the model of one run: the settings kept for the process, the
// session record, the guide and section strings, their profiles, the
// validation of the input and the host's styled-sweep data built from it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/entity_hide.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/qx.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/curve_record.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxpartdoc/update_log.h"
#include "hxprefs/pman.h"
#include "hxsteps/sc_collector_use.h"
#include "hxundo/undo.h"
#include "styled_surfaces/stysweep_ui.h"

namespace {

// Turns the angle tolerance, kept in degrees, into radians for the smoothness test in is_g1.
constexpr double kPi = 3.14159265358979323846;

// The remembered state of the command for the process: the settings, the
// selection-collector settings, and the three first-use flags.
struct SweepModule {
    STYSWEEP_UI_settings_t settings{};
    UI_SC_data_s sc_data{};
    struct {
        // Each flag falls by itself when its part is first filled: settings in fill_session,
        // sc_data in sc_data(), rebuild in set_up_rebuild. They never rise again, so later runs
        // find the values of earlier ones.
        bool settings = true, sc_data = true, rebuild = true;
    } first_use;
};

SweepModule& module() {
    // Made on the first call and kept until the process ends. Sessions hold pointers into it, such
    // as data->settings, so it must stay at one address.
    static SweepModule m;
    return m;
}

double distance_tolerance() { return srfc1.distance_tolerance; }
double angle_tolerance() { return srfc1.angle_tolerance; }

// ---------------------------------------------------------------------------
// Settings.

void reset_settings(STYSWEEP_UI_settings_t& s, bool first_use) {
    // The options are given defaults just once per process, and later runs keep the user's choice.
    // What follows the block restarts with each session: a second run keeps its sweep type, say
    // 2G, but its limits return to 0, 1, 0, 1.
    if (first_use) {
        s.sweep_type = STYSWEEP_1G;
        s.transition = 2;
        s.fixed_string = STYSWEEP_UI_FIX_GUIDE;
        s.orientation = STYSWEEP_KEEP_ANGLE;
        s.reference = STYSWEEP_TO_GUIDE;
        s.hinge = 0;
        s.alternate_solution = 0;
        s.shape_control = STYSWEEP_PIVOT;
        s.preview = 1;
        // One value per dialog group, in group order. Elements beyond the listed ones would be 0,
        // so a group added at the end starts collapsed until a value is added here.
        constexpr int expanded[STYSWEEP_UI_GROUP_COUNT] = {1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0};
        std::copy(std::begin(expanded), std::end(expanded), s.group_expanded);
    }
    s.selection_step = 0;
    s.spine_curve_step = 0;
    s.on_section = s.on_guide = 0.0;
    s.angle = 0.0;
    s.rotation_position = 1.0;
    s.scale_method = STYSWEEP_UNIFORM;
    s.scale_curve_toggle = 0;
    s.scale_value = s.scale_control = 1.0;
    s.scale_position = 0.5;
    // The order is U start, U end, V start, V end; load_feature, the limit handles and the host
    // calls depend on it.
    s.limits[0] = 0.0, s.limits[1] = 1.0, s.limits[2] = 0.0, s.limits[3] = 1.0;
    s.body_type = STYSWEEP_SOLID;
}

void first_rebuild_settings(STYSWEEP_UI_rebuild_settings_t& r) {
    // Clears the record first, so the fields not named below, such as the two rebuild types, start
    // at zero.
    r = STYSWEEP_UI_rebuild_settings_t{};
    r.section_degree = r.guide_degree = 3;
    r.continuity[0] = r.continuity[1] = 1;
    r.section_max_degree = r.guide_max_degree = modl_prefs_rb_ask_max_degree();
    r.section_max_segments = r.guide_max_segments = modl_prefs_rb_ask_max_segments();
    r.g0 = distance_tolerance();
    r.g1 = angle_tolerance();
    r.g2 = 0.5;
    r.extra[0] = r.extra[1] = distance_tolerance();
}

// The saved settings and the host's rebuild record meet field by field.
void rebuild_to_settings(const REBUILD_data_s& from, STYSWEEP_UI_rebuild_settings_t& to) {
    // In the host's record, index 0 is the section direction and index 1 the guide direction for
    // type, degree, maximum degree and segments. settings_to_rebuild has to keep the same mapping,
    // or a saved set would come back with the directions exchanged.
    to.section_type = from.rebuild_type[0], to.guide_type = from.rebuild_type[1];
    to.section_degree = from.degree[0], to.guide_degree = from.degree[1];
    to.continuity[0] = from.boundary_continuity[0], to.continuity[1] = from.boundary_continuity[1];
    to.section_max_degree = from.max_degree[0], to.guide_max_degree = from.max_degree[1];
    to.section_max_segments = from.max_segments[0], to.guide_max_segments = from.max_segments[1];
    to.g0 = from.tolerance[0], to.g1 = from.tolerance[1], to.g2 = from.tolerance[2];
    to.extra[0] = from.extra_tolerance[0], to.extra[1] = from.extra_tolerance[1];
}

void settings_to_rebuild(const STYSWEEP_UI_rebuild_settings_t& from, REBUILD_data_s& to) {
    // The reverse of rebuild_to_settings, field for field. The host's record also carries its
    // tolerances as text, so those are written anew below to agree with the numbers.
    to.rebuild_type[0] = from.section_type, to.rebuild_type[1] = from.guide_type;
    to.degree[0] = from.section_degree, to.degree[1] = from.guide_degree;
    to.boundary_continuity[0] = from.continuity[0], to.boundary_continuity[1] = from.continuity[1];
    to.max_degree[0] = from.section_max_degree, to.max_degree[1] = from.guide_max_degree;
    to.max_segments[0] = from.section_max_segments, to.max_segments[1] = from.guide_max_segments;
    to.tolerance[0] = from.g0, to.tolerance[1] = from.g1, to.tolerance[2] = from.g2;
    to.extra_tolerance[0] = from.extra[0], to.extra_tolerance[1] = from.extra[1];
    // The four texts of the first four tolerances.
    const double values[4] = {from.g0, from.g1, from.g2, from.extra[0]};
    for (int i = 0; i < 4; ++i) {
        char text[64];
        EXP_format_value(values[i], text);
        // The copy is made before the old text is freed, so a failed allocation leaves a usable
        // text in the slot.
        char* copy = SM_string_copy(text);
        if (copy == nullptr) continue;  // the old text stays
        // The first REBUILD_tolerance_count texts have slots in the array; the value after them
        // goes to the single extra slot.
        char*& slot = i < REBUILD_tolerance_count ? to.tolerance_text[i] : to.extra_tolerance_text;
        SM_free(slot);
        slot = copy;
    }
}

UI_SC_data_s* sc_data() {
    SweepModule& m = module();
    // Filled on the first request only. Later sessions get the same record back, with the curve
    // rule and tolerances as they were left.
    if (m.first_use.sc_data) {
        UI_SC_init_sc_data(&m.sc_data);
        m.sc_data.distance_tolerance = m.sc_data.chaining_tolerance = distance_tolerance();
        m.sc_data.angle_tolerance = angle_tolerance();
        m.sc_data.face_rule = m.sc_data.face_rule_mask = 0;
        // Starts at 0, so the rule has a definite value even if the preference query leaves it
        // untouched.
        int rule = 0;
        PMAN_ask_int("Solids_StyledSweepCurveSIRule", &rule);
        m.sc_data.curve_rule = rule;
        m.sc_data.curve_rule_mask = 111;
        m.sc_data.option = 5;
        m.first_use.sc_data = false;
    }
    return &m.sc_data;
}

// ---------------------------------------------------------------------------
// Lists.

// The host calls a list's element destructor for each element while it
// deletes the list: an error leaving one would stop the list's clean-up, with
// the elements after it left. The destructors keep the first error here
// instead, and delete_list reports it once the list is gone. A single
// element the host drops (FFU_list_remove_at) is out of its list already:
// its error leaves as it comes.
struct ListDeletion {
    // True while delete_list is at work. It decides whether an element's error is kept here or
    // leaves straight away.
    bool running = false;
    std::exception_ptr first;
};
ListDeletion& list_deletion() {
    static ListDeletion deletion;
    return deletion;
}

template <typename Free>
void free_element(Free free) {
    // Of several errors during one deletion the first is kept and the later ones are dropped; the
    // remaining elements are freed regardless.
    ListDeletion& deletion = list_deletion();
    if (!deletion.running) return free();
    try {
        free();
    } catch (...) {
        if (!deletion.first) deletion.first = std::current_exception();
    }
}

void free_string_element(void* element) {
    auto* string = static_cast<STYSWEEP_UI_string_t*>(element);
    // The free functions take the address of a holder and null it. The list passes a bare pointer,
    // so the local variable serves as the holder.
    free_element([&string] { STYSWEEP_UI__free_string(&string); });
}

void free_section_element(void* element) {
    auto* section = static_cast<STYSWEEP_UI_section_t*>(element);
    free_element([&section] { STYSWEEP_UI__free_section(&section); });
}

void delete_list(FFU_list_s*& list) {
    // The caller's pointer is nulled before anything is deleted, so even if an error leaves this
    // function, the session does not keep a list that is already gone.
    FFU_list_s* gone = std::exchange(list, nullptr);
    if (gone == nullptr) return;
    ListDeletion& deletion = list_deletion();
    // Also clears an error kept earlier, so that this deletion reports just its own.
    deletion = ListDeletion{true, nullptr};
    brevel::ScopeExit done([&deletion] { deletion.running = false; });
    OM_delete_object(gone);
    done.end();
    // Rethrown only after the deletion state has ended. The exchange empties the stored error, so
    // it cannot be reported a second time.
    if (deletion.first) std::rethrow_exception(std::exchange(deletion.first, nullptr));
}
// ---------------------------------------------------------------------------
// Profiles.

bool is_feature_profile(const STYSWEEP_UI_data_t* data, const CM_profile* profile) {
    // A new feature (mode 0) owns no profiles, so the answer is false. In an edit the profiles
    // read from the feature are compared by pointer; STYSWEEP_UI_del_cmp_profile relies on this to
    // leave them alone.
    if (data->mode == 0 || data->feature_profiles == nullptr) return false;
    for (int i = 0; i < data->n_feature_profiles; ++i)
        if (data->feature_profiles[i] == profile) return true;
    return false;
}

bool is_g1(const QF_CURVE_struct_s* curve) {
    // Makes a spline from the curve and an evaluator on it, asks for tangent continuity within the
    // angle tolerance, and frees both. If either cannot be made, the answer is false and the
    // string counts as not smooth. The curve passed in remains the caller's.
    BCURVE_DATA* bcurve = em0960(curve, 1);
    void* evaluator = bcurve ? ev09p1(bcurve) : nullptr;
    const bool smooth = evaluator && ev_crv_is_g1_continous(evaluator, angle_tolerance() * kPi / 180.0) == 1;
    if (evaluator) evcrvf(evaluator);
    BCURVE_free(bcurve);
    return smooth;
}

constexpr int kInvalidString = 671366;

// Builds the profile of a string from a copy of its section builder; the
// copy stays with the profile.
int build_string_profile(SC_section* section, const double tolerances[2], bool require_smooth, CM_profile** profile) {
    *profile = nullptr;
    // The profile gets a builder of its own, so the user can go on changing the string without
    // altering a profile already made from it. The next run compares the two builders through
    // STYSWEEP_UI__same_section.
    SC_section* copy = SC_sectionFactory::clone(section);
    if (copy == nullptr) return kInvalidString;
    const tag_t copy_tag = OM_ask_object_tag(copy);
    const int built = CMP_build_cm_profile_from_section_builder(copy_tag, 1, 0, tolerances, 0, 1, profile);
    if (built != 0) {
        // No profile took the copy, so it is logged for deletion here.
        UPDATE_log_object_to_delete(copy_tag);
        return built;
    }
    int error = 0;
    // The curve serves as a test and is freed at once: a profile that gives no curve, or not a
    // smooth one where a guide or spine needs it, is refused now, with a message, and not later in
    // the sweep.
    QF_CURVE_struct_s* curve = STYSWEEP__cnvt_prof_2_cv(nullptr, *profile, tolerances, &error);
    if (curve != nullptr) {
        const bool smooth = !require_smooth || is_g1(curve);
        evcrvf(curve);
        // The one way out with a profile: the caller owns it from here, together with the cloned
        // builder.
        if (smooth) return 0;
        mtStatusArea("Input guide/spine string(s) are required to be smooth.");
    } else if (error != 0) {
        // Falls back on a general text when the code has none of its own. An error of 0 without a
        // curve gives no message, yet the profile is still refused.
        const char* text = ERROR_decode(error);
        mtStatusArea(text && *text ? text : "Invalid input string(s).");
    }
    // The profile cannot serve: it goes with the copy.
    CMP_delete_profile_and_collectors(1, nullptr, *profile);
    *profile = nullptr;
    UPDATE_log_object_to_delete(copy_tag);
    return kInvalidString;
}

struct Slot {
    STYSWEEP_UI_string_t* string;  // null: the slot's string is gone
    CM_profile** host_profile;     // where the host data keeps it (null without host data)
    bool smooth;
};

}  // namespace

// ---------------------------------------------------------------------------
// Settings and session.

STYSWEEP_UI_settings_t* STYSWEEP_UI_ask_settings() { return &module().settings; }

// Positions count from 1, as in the host's lists, so callers looping from 0 pass i + 1. A missing
// session or list gives null.
STYSWEEP_UI_section_t* STYSWEEP_UI__section(STYSWEEP_UI_data_t* data, int i) {
    if (data == nullptr || data->sections == nullptr) return nullptr;
    return static_cast<STYSWEEP_UI_section_t*>(FFU_list_at(data->sections, i));
}

// A missing list counts as empty and a negative count as 0, so loops over the result need no test
// of their own.
int STYSWEEP_UI__list_size(FFU_list_s* list) { return list ? std::max(0, FFU_list_count(list)) : 0; }

STYSWEEP_UI_string_t* STYSWEEP_UI__list_string(int kind, FFU_list_s* list, int i) {
    // Kind 0 is the section list and kind 1 the guide list; other kinds, and positions below 1,
    // have no string here.
    if (list == nullptr || i <= 0 || kind >= 2 || kind < 0) return nullptr;
    void* element = FFU_list_at(list, i);
    if (element == nullptr) return nullptr;
    // The two lists hold different records: a guide element is the string itself, a section
    // element a record that points to its string. The wrong kind would cast to the wrong type. An
    // inserted section may have no string, which gives null.
    if (kind == 1) return static_cast<STYSWEEP_UI_string_t*>(element);
    return static_cast<STYSWEEP_UI_section_t*>(element)->string;
}

int STYSWEEP_UI__ask_list_sections(int kind, FFU_list_s* list, int* count, SC_section*** sections) {
    *count = 0;
    *sections = nullptr;
    const int n = STYSWEEP_UI__list_size(list);
    if (n == 0) return 0;
    // The array has one place per list entry, with null where an entry has no section builder, so
    // positions still match the list. The caller frees the array but not the builders in it. An
    // empty list gives a count of 0 and a null array.
    auto** made = static_cast<SC_section**>(SM_calloc(n, sizeof(SC_section*)));
    if (made == nullptr) return STYSWEEP_ERR_NO_MEMORY;
    for (int i = 1; i <= n; ++i) {
        const STYSWEEP_UI_string_t* s = STYSWEEP_UI__list_string(kind, list, i);
        made[i - 1] = s ? s->section : nullptr;
    }
    *count = n;
    *sections = made;
    return 0;
}

void STYSWEEP_UI__new_string(STYSWEEP_UI_string_t** holder, STYSWEEP_UI_data_t* data) {
    *holder = nullptr;
    auto* string = static_cast<STYSWEEP_UI_string_t*>(SM_calloc(1, sizeof(STYSWEEP_UI_string_t)));
    if (string == nullptr) return;
    // Covers the making of the section builder: if an error leaves from there, the half-filled
    // record is freed. The holder receives the string only once it is complete.
    brevel::ScopeExit drop([&string] { STYSWEEP_UI__free_string(&string); });
    // Marks a string that stands in no list yet. Callers that append or insert it set the position
    // from 1.
    string->index = -1;
    string->direction = true;
    string->section = SC_sectionFactory::object(CONTEXT_ask_work_part(), data->sc_data->distance_tolerance,
                                                data->sc_data->chaining_tolerance, data->sc_data->angle_tolerance);
    string->rule = data->sc_data->curve_rule;
    drop.release();
    *holder = string;
}

void STYSWEEP_UI__new_string_from_entities(int count, const tag_t* entities, int index, STYSWEEP_UI_data_t* data,
                                           STYSWEEP_UI_string_t** holder) {
    STYSWEEP_UI__new_string(holder, data);
    STYSWEEP_UI_string_t* string = *holder;
    // With no memory for the string the holder is null, and without a builder there is nothing to
    // add curves to. In the second case the caller gets the string back still undefined.
    if (string == nullptr || string->section == nullptr) return;
    // A host error on the way leaves no half-made string behind.
    brevel::ScopeExit drop([holder] { STYSWEEP_UI__free_string(holder); });
    // One rule per group, edges first, then curves, then faces.
    std::vector<SC_rule_s> edges, curves, faces;
    for (int i = 0; i < count; ++i) {
        int type = 0, subtype = 0;
        // An entity whose type cannot be read is passed over, as is one that fits none of the
        // three groups below; the others still form the string.
        if (RM_ask_entity_type_and_subtype(entities[i], &type, &subtype) != 0) continue;
        SC_rule_s rule{SC_RULE_SINGLE, entities[i], NULL_TAG, 0, 0.0, 0, nullptr};
        if (type == 2 || type == 3 || type == 5 || type == 6 || type == 9) {
            curves.push_back(rule);
        } else if (type == ENTITY_TYPE_SOLID && subtype == 3) {
            edges.push_back(rule);
        } else if (type == ENTITY_TYPE_SOLID && subtype == 2) {
            // Faces need their own rule type; edges and curves keep the single-entity rule set
            // above.
            rule.type = SC_RULE_FACES;
            faces.push_back(rule);
        }
    }
    std::vector<SC_rule_s> rules;
    // Joins the groups in the fixed order edges, curves, faces. With the input curve A, edge B,
    // curve C the rules come out as B, A, C: the order holds within a group but not across groups.
    for (const auto* group : {&edges, &curves, &faces}) rules.insert(rules.end(), group->begin(), group->end());
    if (!rules.empty()) {
        const double tolerance = data->sc_data->chaining_tolerance;
        SC_collector* collector = SC_sorted_collectorFactory::from_rules(
            CONTEXT_ask_work_part(), static_cast<int>(rules.size()), rules.data(), tolerance);
        if (collector != nullptr) {
            const tag_t collector_tag = OM_ask_object_tag(collector);
            brevel::ScopeExit unused([collector_tag] {
                // Finds the collector by its tag instead of keeping the pointer, so one that has
                // been deleted in the meantime is not deleted twice.
                if (auto* left = TAG_ask_pointer_of_tag(collector_tag))
                    OM_delete_object(static_cast<Norvik::OM::Object*>(left));
            });
            SC_collector_use* use = SC_collector_useFactory::chain_use(collector_tag, tolerance, 0,
                                                                       data->sc_data->distance_tolerance);
            // The section takes the collector with the use.
            if (use != nullptr && SC_section_add_collector_use(string->section, use) == 0) unused.release();
        }
    }
    drop.release();
    // Set even if no entity gave a rule. The validation therefore tests defined and the number of
    // entities separately, and an empty string still fails there.
    string->defined = true;
    string->rule = 4;
    string->direction = true;
    string->index = index;
}

void STYSWEEP_UI__free_string(STYSWEEP_UI_string_t** holder) {
    if (holder == nullptr || *holder == nullptr) return;
    STYSWEEP_UI_string_t* string = *holder;
    // The builder is not deleted on the spot but logged for deletion;
    // STYSWEEP_UI_clean_client_data carries out the logged deletions at the end.
    if (string->section != nullptr) UPDATE_log_object_to_delete(OM_ask_object_tag(string->section));
    for (int& label : string->label)
        if (label != 0) DSS_TEMP_delete_by_label(DSS_TEMP_view_spec_s{}, label, false), label = 0;
    evcrvf(string->curve);
    string->curve = nullptr;
    string->defined = false;
    string->index = -1;
    string->direction = true;
    SM_free(string);
    *holder = nullptr;
}

int STYSWEEP_UI_get_profile_entities(STYSWEEP_UI_data_t* data, int kind, int i, int* count, tag_t** entities) {
    *count = 0;
    if (entities) *entities = nullptr;
    STYSWEEP_UI_string_t* string = nullptr;
    if (kind == 0 || kind == 1) {
        // The index counts from 0 here and the list from 1, so i = 0 asks for the first entry.
        string = STYSWEEP_UI__list_string(kind, kind == 0 ? data->sections : data->guides, i + 1);
        // A position beyond the list means the string now being collected, which is held in spare
        // until it joins a list.
        if (string == nullptr) string = data->spare;
    } else if (kind == 2) {
        string = data->spine;
    } else if (kind == 3) {
        string = data->scale;
    }
    // No string, or one without a builder, is not an error: the status is 0 with a count of 0.
    if (string == nullptr || string->section == nullptr) return 0;
    tag_t* found = nullptr;
    int* senses = nullptr;
    const int status = SC_section_ask_entities(string->section, count, &found, &senses);
    SM_free(senses);
    // The array passes to the caller, who frees it with SM_free. A caller that passes null for
    // entities wants just the count, and the array is freed here.
    if (entities) *entities = found;
    else SM_free(found);
    return status;
}

void STYSWEEP_UI__free_section(STYSWEEP_UI_section_t** holder) {
    if (holder == nullptr || *holder == nullptr) return;
    STYSWEEP_UI_section_t* section = *holder;
    *holder = nullptr;
    // Every part goes even when the host fails one, the record last; the
    // first error then leaves.
    brevel::ScopeExit free_record([section] { SM_free(section); });
    // The record is freed by the guard above after these steps, as they still read its fields. The
    // string goes with the section, so a string that should survive must be detached first.
    brevel::end_all([section] { STYSWEEP_UI__delete_pivot_handles(&section->pivot_handles); },
                    [section] { STYSWEEP_UI__delete_rotation_handles(&section->rotation_handles); },
                    [section] { STYSWEEP_UI__delete_scale_handles(&section->scale_handles); },
                    [section] {
                        // Only an inserted section has a curve entity of its own; the curves of a
                        // picked section belong to the user and are not deleted.
                        if (section->inserted_curve == NULL_TAG) return;
                        gt316(section->inserted_curve);
                        UPDATE_log_entity_to_delete(section->inserted_curve);
                    },
                    [section] {
                        if (section->display_label != 0)
                            DSS_TEMP_delete_by_label(DSS_TEMP_view_spec_s{}, section->display_label, false);
                    },
                    [section] { evcrvf(section->section_curve); },
                    [section] { STYSWEEP_UI__free_string(&section->string); });
}


void STYSWEEP_UI__new_section(STYSWEEP_UI_section_t** holder, STYSWEEP_UI_string_t* string, STYSWEEP_UI_data_t* data) {
    *holder = nullptr;
    auto* s = static_cast<STYSWEEP_UI_section_t*>(SM_calloc(1, sizeof(STYSWEEP_UI_section_t)));
    if (s == nullptr) return;
    // The string is the caller's until the section is whole.
    brevel::ScopeExit drop([&s] { STYSWEEP_UI__free_section(&s); });
    // The zeroed record would mean no size and no orientation. Scales of 1 and ones at places 0, 4
    // and 8 of the 3 by 3 matrix, its diagonal, make the new section start unscaled and unrotated.
    s->rotation_position = 1.0;
    s->rotation[0] = s->rotation[4] = s->rotation[8] = 1.0;
    s->scale_value = s->scale_control = 1.0;
    s->scale_position = 0.5;
    // The handles are given the addresses of the section's own values, so the record must stay
    // where it is for as long as they exist. Copying a section record would leave the handles tied
    // to the old one.
    STYSWEEP_UI__create_pivot_handles(&s->pivot_handles, &s->on_guide, &s->on_section, STYSWEEP_UI__handle_value_cb, data);
    STYSWEEP_UI__create_rotation_handles(&s->rotation_handles, &s->angle, &s->rotation_position,
                                         STYSWEEP_UI__handle_value_cb, data);
    STYSWEEP_UI__create_scale_handles(&s->scale_handles, &s->scale_value, &s->scale_control, &s->scale_position,
                                      STYSWEEP_UI__handle_value_cb, data);
    // New handles start hidden.
    STYSWEEP_UI__blank_pivot_handles(&s->pivot_handles, true, true);
    STYSWEEP_UI__blank_rotation_handles(&s->rotation_handles, true, true, true);
    STYSWEEP_UI__blank_scale_handles(&s->scale_handles, true, true, true, true);
    // Released before the string is attached: a failure up to here frees a section whose string is
    // still null, so the caller's string is not freed behind its back.
    drop.release();
    s->string = string;
    *holder = s;
}

bool STYSWEEP_UI__same_section(SC_section* first, SC_section* second) {
    // The same builder needs no comparison, and neither do two nulls. One null against a builder
    // differs.
    if (first == second) return true;
    if (first == nullptr || second == nullptr) return false;
    int n1 = 0, n2 = 0;
    tag_t *e1 = nullptr, *e2 = nullptr;
    int *s1 = nullptr, *s2 = nullptr;
    // Captures by reference because the arrays are filled after the guard is set; it then frees
    // whatever the two queries returned, on each way out.
    brevel::ScopeExit free_lists([&] {
        SM_free(e1), SM_free(e2), SM_free(s1), SM_free(s2);
    });
    // If the contents cannot be read, the answer is "different", which makes the caller build a
    // new profile instead of reusing one that may not fit.
    if (SC_section_ask_entities(first, &n1, &e1, &s1) != 0 || SC_section_ask_entities(second, &n2, &e2, &s2) != 0)
        return false;
    if (n1 != n2) return false;
    // A member may be a reference to an entity, not the entity itself. Comparing what it refers to
    // lets a clone match its source; a member with no such entity is compared by its own tag.
    auto entity = [](tag_t member) {
        const tag_t eid = EREF_ask_qj_eid_of_eref(member);
        return eid != NULL_TAG ? eid : member;
    };
    // Compared place by place, so the order counts: the curves A, B and B, A make different
    // sections.
    for (int i = 0; i < n1; ++i)
        if (entity(e1[i]) != entity(e2[i])) return false;
    // With several curves the matching order is taken as proof enough. A single curve has the same
    // list in both directions, so its start is compared below.
    if (n1 != 1) return true;
    // One curve: the same start and a direction not turned round.
    double p1[3], d1[3], p2[3], d2[3];
    if (SC_section_ask_start(first, p1, d1) != 0 || SC_section_ask_start(second, p2, d2) != 0) return false;
    const double dx = p1[0] - p2[0], dy = p1[1] - p2[1], dz = p1[2] - p2[2];
    const double tolerance = EQ_ask_length_tolerance();
    // Squares are compared to avoid the root. The dot product tells the direction: (1,0,0) with
    // (-1,0,0) gives -1, a curve turned round, and so a different section. Directions at a right
    // angle give 0 and still count as the same.
    return dx * dx + dy * dy + dz * dz <= tolerance * tolerance &&
           d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2] >= 0.0;
}

// ---------------------------------------------------------------------------
// Options and validation.

int STYSWEEP_UI__default_fixed_string(int type) { return type == STYSWEEP_1G1O ? STYSWEEP_UI_FIX_BOTH : STYSWEEP_UI_FIX_GUIDE; }

int STYSWEEP_UI__default_orientation(int type) {
    // Together with STYSWEEP_UI__default_fixed_string this gives a pair that combination_allowed
    // accepts for the sweep type: 2G, for example, gets a fixed guide with arc length. A change to
    // one of the three functions has to keep that agreement.
    if (type == STYSWEEP_1G1T) return STYSWEEP_MAKE_NORMAL;
    if (type == STYSWEEP_2G) return STYSWEEP_ARC_LENGTH;
    return STYSWEEP_KEEP_ANGLE;
}

// The dialog and the host number this option differently, so values must be converted before they
// are compared or passed. load_feature does the reverse. An unknown value gives -1.
int STYSWEEP_UI__host_fixed_string(int fixed_string) {
    switch (fixed_string) {
        case STYSWEEP_UI_FIX_GUIDE: return STYSWEEP_FIXED_GUIDE;
        case STYSWEEP_UI_FIX_SECTION: return STYSWEEP_FIXED_SECTION;
        case STYSWEEP_UI_FIX_BOTH: return STYSWEEP_FIXED_GUIDE_AND_SECTION;
        default: return -1;
    }
}

namespace {

// Whether the sweep type allows the fixed string and orientation together.
bool combination_allowed(int type, int fixed, int orientation) {
    switch (type) {
        case STYSWEEP_1G:
            return orientation != STYSWEEP_ARC_LENGTH &&
                   (orientation != STYSWEEP_MAKE_NORMAL || fixed == STYSWEEP_UI_FIX_GUIDE);
        case STYSWEEP_1G1T:
            return fixed == STYSWEEP_UI_FIX_GUIDE && orientation != STYSWEEP_TRANSLATE &&
                   orientation != STYSWEEP_ARC_LENGTH;
        case STYSWEEP_1G1O:
            return fixed == STYSWEEP_UI_FIX_BOTH && orientation != STYSWEEP_TRANSLATE &&
                   orientation != STYSWEEP_MAKE_NORMAL;
        case STYSWEEP_2G:
            // Two-guide scaling sweeps depend most on the pairing: make normal needs the guide
            // fixed, keep angle and user defined need guide and section, and arc length takes
            // either of the two. A fixed section alone, or translate, is out.
            if (fixed == STYSWEEP_UI_FIX_SECTION || orientation == STYSWEEP_TRANSLATE) return false;
            if (orientation == STYSWEEP_MAKE_NORMAL) return fixed == STYSWEEP_UI_FIX_GUIDE;
            if (orientation == STYSWEEP_KEEP_ANGLE || orientation == STYSWEEP_USER_DEFINED)
                return fixed == STYSWEEP_UI_FIX_BOTH;
            return true;
        default:
            return false;
    }
}

int entity_count(const STYSWEEP_UI_string_t* string) {
    // A string without a builder counts as empty, so the rules below can ask about optional
    // strings without testing them first.
    if (string == nullptr || string->section == nullptr) return 0;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    SC_section_ask_entities(string->section, &n, &entities, &senses);
    SM_free(entities), SM_free(senses);
    return n;
}

// The validation messages, one row per rule, in the order they are checked;
// each row's test answers true when the input passes it.
struct Rule {
    // A plain function pointer, which a lambda converts to as long as it captures nothing; a test
    // can therefore use only the session it is given.
    bool (*passes)(const STYSWEEP_UI_data_t*);
    const char* message;
};

const STYSWEEP_UI_settings_t& settings_of(const STYSWEEP_UI_data_t* d) { return *d->settings; }
int guides(const STYSWEEP_UI_data_t* d) { return STYSWEEP_UI__list_size(d->guides); }
int sections(const STYSWEEP_UI_data_t* d) { return STYSWEEP_UI__list_size(d->sections); }
// 1G is the one type with a single guide. The rules treat the other types as needing two.
bool one_guide_type(const STYSWEEP_UI_data_t* d) { return settings_of(d).sweep_type == STYSWEEP_1G; }
// The orientations for which a reference (guide, spine curve or spine vector) has to be complete.
// The spine and hinge rules pass without a look for the others.
bool oriented(const STYSWEEP_UI_data_t* d) {
    const int o = settings_of(d).orientation;
    return o == STYSWEEP_KEEP_ANGLE || o == STYSWEEP_MAKE_NORMAL || o == STYSWEEP_USER_DEFINED;
}

// The first failing row supplies the message, so the order decides what the user reads. A 2G sweep
// with one empty guide is told that two guides are needed before it hears that the guide is empty.
const Rule kRules[] = {
    {[](const STYSWEEP_UI_data_t* d) {
         return combination_allowed(settings_of(d).sweep_type, settings_of(d).fixed_string, settings_of(d).orientation);
     },
     "The combination of fixed string and orientation is invalid!"},
    {[](const STYSWEEP_UI_data_t* d) { return !one_guide_type(d) || guides(d) == 1; }, "Only allow one guide!"},
    {[](const STYSWEEP_UI_data_t* d) {
         // The fixed section takes the guide-1 slot of the host data, and there is one such slot.
         return !one_guide_type(d) || settings_of(d).fixed_string != STYSWEEP_UI_FIX_SECTION || sections(d) == 1;
     },
     "Only allow one section when you set fixed string option to Section!"},
    {[](const STYSWEEP_UI_data_t* d) { return one_guide_type(d) || guides(d) == 2; }, "There need to be two guides!"},
    {[](const STYSWEEP_UI_data_t* d) {
         // Limits 1G1T to one section with keep angle; the next rule allows the same type two
         // sections with another orientation.
         return settings_of(d).sweep_type != STYSWEEP_1G1T || settings_of(d).orientation != STYSWEEP_KEEP_ANGLE ||
                sections(d) <= 1;
     },
     "Only allow one section when 1G1T and Keep Angle!"},
    {[](const STYSWEEP_UI_data_t* d) {
         return settings_of(d).sweep_type != STYSWEEP_1G1T || settings_of(d).orientation == STYSWEEP_KEEP_ANGLE ||
                sections(d) <= 2;
     },
     "The number of the sections must be no more than 2!"},
    {[](const STYSWEEP_UI_data_t* d) {
         for (int i = 1; i <= guides(d); ++i) {
             const STYSWEEP_UI_string_t* g = STYSWEEP_UI__list_string(1, d->guides, i);
             if (g == nullptr || !g->defined || entity_count(g) < 1) return false;
         }
         return true;
     },
     "Don't allow empty guide profile!"},
    {[](const STYSWEEP_UI_data_t* d) {
         for (int i = 1; i <= sections(d); ++i) {
             const STYSWEEP_UI_section_t* s = STYSWEEP_UI__section(const_cast<STYSWEEP_UI_data_t*>(d), i);
             if (s == nullptr) return false;
             // A section with a string needs at least one entity in it, whether inserted or not.
             // Without a string it passes only if it was inserted.
             if (s->string ? (!s->string->defined || entity_count(s->string) < 1) : !s->inserted) return false;
         }
         return true;
     },
     "Don't allow empty section profile!"},
    {[](const STYSWEEP_UI_data_t* d) {
         // Asks for spine curves only when the spine is in use. The session has a spine string
         // from the start, so the entities are counted and not the pointer tested.
         return !oriented(d) || settings_of(d).reference != STYSWEEP_TO_SPINE_CURVE || entity_count(d->spine) > 0;
     },
     "Don't allow empty spine profile!"},
    {[](const STYSWEEP_UI_data_t* d) {
         return !oriented(d) || settings_of(d).reference != STYSWEEP_TO_SPINE_VECTOR || d->vector != NULL_TAG;
     },
     "Don't allow empty spine vector!"},
    {[](const STYSWEEP_UI_data_t* d) {
         // The vector field serves two purposes: the spine direction in the rule above, the hinge
         // here. The hinge counts only while the guide is the reference.
         return !oriented(d) || settings_of(d).reference != STYSWEEP_TO_GUIDE || !settings_of(d).hinge ||
                d->vector != NULL_TAG;
     },
     "Don't allow empty hinge vector!"},
    {[](const STYSWEEP_UI_data_t* d) {
         return settings_of(d).sweep_type != STYSWEEP_2G || settings_of(d).shape_control != STYSWEEP_SCALING ||
                settings_of(d).scale_method != STYSWEEP_SCALE_CURVE || entity_count(d->scale) > 0;
     },
     "Don't allow empty scale profile!"},
    {[](const STYSWEEP_UI_data_t* d) {
         const double* l = settings_of(d).limits;
         // A small allowance keeps 0.01 itself acceptable after rounding.
         return l[1] - l[0] >= 0.01 - 1e-12 && l[3] - l[2] >= 0.01 - 1e-12;
     },
     "U/V End must be larger than U/V Start!"},
};

bool check_input(const STYSWEEP_UI_data_t* data) {
    const int g = guides(data), s = sections(data);
    // An incomplete input, such as no guide or no section yet, fails without a message, as it is
    // the normal state while the user is still picking. The rules after it can count on one or two
    // guides and at least one section.
    if (g < 1 || g > 2 || s < 1 || s > STYSWEEP_UI_MAX_SECTIONS) return false;
    for (const Rule& rule : kRules) {
        if (!rule.passes(data)) {
            mtStatusArea(rule.message);
            return false;
        }
    }
    return true;
}

}  // namespace

bool STYSWEEP_UI_validate_input(STYSWEEP_UI_data_t* data) {
    // Clears the message of the last check, so that an input now in order does not leave an old
    // complaint on screen.
    mtClearStatusArea();
    return check_input(data);
}

// ---------------------------------------------------------------------------
// Profiles of the host data.

void STYSWEEP_UI_del_cmp_profile(CM_profile* profile, STYSWEEP_UI_data_t* data) {
    // Profiles that belong to the edited feature are left alone: they are part of the model and
    // must outlast the session, even if the edit is cancelled.
    if (profile == nullptr || is_feature_profile(data, profile)) return;
    CMP_delete_profile_and_collectors(1, nullptr, profile);
}

void STYSWEEP_UI__delete_api_profiles(STYSWEEP_UI_data_t* data) {
    STYSWEEP_data_t* host = data->host;
    if (host == nullptr) return;
    // The pointers are cleared whether the profile was deleted or spared, so the host data freed
    // afterwards no longer refers to a profile.
    for (CM_profile** slot : {&host->guide1, &host->guide2, &host->spine, &host->scale}) {
        STYSWEEP_UI_del_cmp_profile(*slot, data);
        *slot = nullptr;
    }
    for (int i = 0; i < host->n_sections; ++i) {
        STYSWEEP_UI_del_cmp_profile(host->sections[i].profile, data);
        host->sections[i].profile = nullptr;
    }
}

namespace {

// "Section" keeps the single section's profile in the guide-1 slot and the
// guide's in the first section record: reading and writing swap them.
bool section_fixed(const STYSWEEP_UI_data_t* data) {
    return data->settings->fixed_string == STYSWEEP_UI_FIX_SECTION;
}

void drop_host_data(STYSWEEP_UI_data_t* data) {
    // The order matters: the profiles are reached through the host data, so they go before it is
    // freed.
    STYSWEEP_UI__delete_api_profiles(data);
    STYSWEEP_init_api_data(STYSWEEP_FREE, &data->host);
}

// Loads a section record's values from its host section record.
void load_section_values(STYSWEEP_UI_section_t* section, const STYSWEEP_section_s& host, bool swap) {
    // With a fixed section the host keeps the two positions in exchanged fields. If it holds
    // on_guide 0.2 and on_section 0.7, the session's section gets on_guide 0.7 and on_section 0.2.
    section->on_guide = swap ? host.on_section : host.on_guide;
    section->on_section = swap ? host.on_guide : host.on_section;
    section->scale_value = host.scale_value;
    section->scale_control = host.scale_control;
    section->scale_position = host.scale_position;
    // Stops later runs from overwriting values the user has changed since.
    // STYSWEEP_UI_create_om_profiles clears it when the sweep type or the fixed string changes.
    section->loaded = true;
}

}  // namespace

int STYSWEEP_UI_create_om_profiles(STYSWEEP_UI_data_t* data, STYSWEEP_data_t** host_holder) {
    STYSWEEP_UI_settings_t& s = *data->settings;
    STYSWEEP_data_t*& host = *host_holder;
    // Compared below with host->fixed_string, which uses the host's own numbering.
    const int fixed_code = STYSWEEP_UI__host_fixed_string(s.fixed_string);
    const int n_list = STYSWEEP_UI__list_size(data->sections);
    // 1. Keep or drop the existing data.
    if (host != nullptr) {
        // Both places are set together, so the session and the host data do not drift apart.
        if (data->host_parameter < 50) data->host_parameter = host->host_parameter = STYSWEEP_DEFAULT_PARAMETER;
        // The positions and scales belonged to the old type or the old fixed string. Clearing
        // loaded makes step 6 read them afresh from the new host data.
        if (s.sweep_type != host->sweep_type || fixed_code != host->fixed_string)
            for (int i = 1; i <= n_list; ++i)
                if (STYSWEEP_UI_section_t* sec = STYSWEEP_UI__section(data, i)) sec->loaded = false;
        // These options are fixed when the host data is created, and the update call below does
        // not take them. A change in one of them therefore drops the data; limits, scale method or
        // transition can change in place.
        if (s.sweep_type != host->sweep_type || fixed_code != host->fixed_string || s.orientation != host->orientation ||
            s.reference != host->reference || s.hinge != host->hinge ||
            s.alternate_solution != host->alternate_solution)
            drop_host_data(data);
    }
    // 2. Slots: guide 1, guide 2, sections, spine, scale.
    const int n = std::max(n_list, host ? host->n_sections : 0);
    std::vector<CM_profile*> section_profiles(n, nullptr);
    std::vector<int> inserted(n, 0);
    // Two lists keep the exchange reversible: made is deleted if the step fails, replaced if it
    // succeeds. Until then the host data keeps its old profiles.
    std::vector<CM_profile*> made, replaced;
    CM_profile *guide1 = nullptr, *guide2 = nullptr, *spine = nullptr, *scale = nullptr;
    // Until the host data holds them, the profiles made now are this step's.
    brevel::ScopeExit drop_made([&made] {
        brevel::end_each(made, [](CM_profile* p) { CMP_delete_profile_and_collectors(1, nullptr, p); });
    });
    const double tolerances[2] = {data->sc_data->distance_tolerance, data->sc_data->angle_tolerance};
    int error = 0;
    // Builds or reuses the profile of one slot.
    auto fill = [&](STYSWEEP_UI_string_t* string, CM_profile* old, bool smooth, CM_profile** out) {
        // After the first failure the remaining slots are skipped, so the error that is returned
        // is the one that came first.
        if (error != 0) return;
        if (string == nullptr || string->section == nullptr) {
            // A slot that has lost its string keeps a null profile, and its old one is due for
            // deletion.
            if (old) replaced.push_back(old);
            return;
        }
        // An unchanged string keeps its profile, so the host data stays tied to the same object
        // and nothing is rebuilt. It enters neither list.
        if (old && STYSWEEP_UI__same_section(string->section, CMP_ask_section_builder_of_profile(old))) {
            *out = old;
            return;
        }
        CM_profile* built = nullptr;
        error = build_string_profile(string->section, tolerances, smooth, &built);
        if (error != 0) return;
        // Entered before anything else can fail, so that the guard knows about it.
        made.push_back(built);
        if (old) replaced.push_back(old);
        *out = built;
    };
    const bool swap = section_fixed(data);
    STYSWEEP_UI_string_t* guide_string = STYSWEEP_UI__list_string(1, data->guides, 1);
    STYSWEEP_UI_section_t* first = STYSWEEP_UI__section(data, 1);
    // With "Section" the host's guide-1 slot holds the section and the first
    // section slot the guide.
    STYSWEEP_UI_string_t* slot_guide1 = swap && first ? first->string : guide_string;
    // The smoothness test follows the guide, not the slot: it applies here unless the slots are
    // swapped, and to the first section slot when they are.
    fill(slot_guide1, host ? host->guide1 : nullptr, !swap, &guide1);
    // A 1G sweep has no second guide, so the slot stays null even if the list held another string.
    if (s.sweep_type != STYSWEEP_1G)
        fill(STYSWEEP_UI__list_string(1, data->guides, 2), host ? host->guide2 : nullptr, false, &guide2);
    for (int i = 0; i < n && error == 0; ++i) {
        STYSWEEP_UI_section_t* section = STYSWEEP_UI__section(data, i + 1);
        STYSWEEP_UI_string_t* string = section ? section->string : nullptr;
        if (swap && i == 0) string = guide_string;
        CM_profile* old = host && i < host->n_sections ? host->sections[i].profile : nullptr;
        fill(string, old, swap && i == 0, &section_profiles[i]);
        inserted[i] = section ? section->inserted : 0;
    }
    // The spine string exists even when the user has picked nothing, so its entities decide. When
    // it is empty, a spine profile still in the host data is marked as replaced; the scale string
    // is treated the same way.
    if (entity_count(data->spine) > 0) fill(data->spine, host ? host->spine : nullptr, true, &spine);
    else if (host && host->spine) replaced.push_back(host->spine);
    if (entity_count(data->scale) > 0) fill(data->scale, host ? host->scale : nullptr, false, &scale);
    else if (host && host->scale) replaced.push_back(host->scale);
    // build_string_profile has put its message on the status line where it had one. Leaving here
    // deletes the profiles made so far and does not touch the replaced ones.
    if (error != 0) return -2;
    // 4. The host call; sections beyond the list are dropped.
    const int count = n_list;
    for (int i = count; i < n; ++i)
        if (section_profiles[i]) replaced.push_back(section_profiles[i]);
    char* texts[2] = {data->tolerance_texts[0], data->tolerance_texts[1]};
    if (host != nullptr) {
        // The tolerance texts are evaluated before the data changes: a text
        // that does not evaluate fails the step with its message and leaves
        // the data as it was (it would otherwise keep its old values silently).
        double values[2] = {};
        // Both values are held locally until the update has succeeded, so the second text failing
        // cannot leave the first one half applied.
        for (int i = 0; i < 2 && error == 0; ++i)
            error = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), texts[i], &values[i]);
        if (error != 0) {
            const char* text = ERROR_decode(error);
            mtStatusArea(text && *text ? text : "Invalid input string(s).");
            return error;
        }
        // Changes the existing data in place, with the new profiles and section flags in slot
        // order. The count is that of the dialog's list, so slots beyond it do not reach the host.
        STYSWEEP_update_st_swp_data(host, 1, s.preview, s.scale_method, s.transition, guide1, guide2, spine, scale,
                                    data->vector, count, section_profiles.data(), inserted.data(), s.limits[0],
                                    s.limits[1], s.limits[2], s.limits[3], &error);
        if (error == 0)
            for (int i = 0; i < 2; ++i) {
                // Text and number are stored together so that they describe the same tolerance.
                // The bound of 1024 matches the buffers made in set_up_tolerances, terminator
                // included.
                std::snprintf(host->tolerance_text[i], 1024, "%s", texts[i]);
                host->tolerance[i] = values[i];
            }
    } else {
        STYSWEEP_create_st_swp_data(s.sweep_type, s.orientation, s.reference, s.hinge, s.alternate_solution, 1,
                                    s.preview, s.scale_method, s.transition, fixed_code,
                                    s.orientation == STYSWEEP_USER_DEFINED ? s.alternate_solution : 0, guide1, guide2,
                                    spine, scale, data->vector, count, section_profiles.data(), inserted.data(), texts,
                                    s.limits[0], s.limits[1], s.limits[2], s.limits[3], &host, &error);
        // The create call has no argument for this value, so it is handed over once the data
        // exists.
        if (error == 0 && host != nullptr) host->host_parameter = data->host_parameter;
    }
    // 5. Profiles made now go on an error, replaced ones on success.
    if (error != 0 || host == nullptr) {
        // The data keeps the profiles it had; those made now go (drop_made).
        return error != 0 ? error : -2;
    }
    // The host data holds the new profiles from here on, so the guard must let go of them before a
    // later step can fail.
    drop_made.release();
    // The same profile may have been entered for more than one slot; sorting brings equal pointers
    // together and unique leaves one, so it is deleted once.
    std::sort(replaced.begin(), replaced.end());
    replaced.erase(std::unique(replaced.begin(), replaced.end()), replaced.end());
    // Goes through the session's own delete function, which spares profiles still owned by the
    // edited feature.
    for (CM_profile* p : replaced) STYSWEEP_UI_del_cmp_profile(p, data);
    // 6. Rebuild options, section values and local sections.
    host->rebuild = data->rebuild;
    for (int i = 1; i <= count; ++i) {
        STYSWEEP_UI_section_t* section = STYSWEEP_UI__section(data, i);
        // Reads the host's values just for sections that are new or were marked for reloading; the
        // others keep what the user has set. The list counts from 1 and the host's array from 0.
        if (section && !section->loaded) load_section_values(section, host->sections[i - 1], swap);
    }
    // With a fixed section there is one section to recompute, and its record holds the guide;
    // otherwise each listed section is recomputed. If one fails, the step returns -2, though the
    // host data has already been updated.
    const int recompute = swap ? std::min(count, 1) : count;
    for (int i = 0; i < recompute; ++i)
        if (STYSWEEP_UI__update_local_section(i, data, host) != 0) return -2;
    return 0;
}

int STYSWEEP_UI__update_local_section(int i, STYSWEEP_UI_data_t* data, STYSWEEP_data_t* host) {
    STYSWEEP_UI_section_t* section = STYSWEEP_UI__section(data, i + 1);
    // The index counts from 0. The list and the host's array must both have the entry, which they
    // do once STYSWEEP_UI_create_om_profiles has brought them into line.
    if (section == nullptr || host == nullptr || i >= host->n_sections) return -2;
    int mode = 0;
    double increment = 0.0;
    // The host takes a rotation as an increment on the stored matrix, so the difference from the
    // last applied angle is passed: after 30, a new angle of 45 gives 15. Recording it and
    // clearing the flag keeps the same turn from being applied twice.
    if (section->angle_changed) {
        increment = section->angle - section->previous_angle;
        section->previous_angle = section->angle;
        section->angle_changed = false;
        mode = 3;
    }
    // Whether rotation is available by the options (the surface that the
    // handles also need may not be made yet).
    const bool rotation = !STYSWEEP_UI__group_locked_by_options(*data->settings, 1);
    // The matrix makes a round trip: the session's value goes in before the call, the host applies
    // the increment, and the result is copied back further down. While rotation is locked by the
    // options, neither copy is made.
    if (rotation) std::copy(section->rotation, section->rotation + 9, host->sections[i].rotation);
    const bool swap = section_fixed(data);
    // Section position first, guide position second, unless the section is fixed, when the host
    // expects them exchanged like the profiles.
    const double first = swap ? section->on_guide : section->on_section;
    const double second = swap ? section->on_section : section->on_guide;
    const double factors[3] = {1, 1, 1};
    QF_CURVE_struct_s* curve = nullptr;
    int error = 0;
    STYSWEEP_update_local_section(host, i, 1, first, second, mode, mode & 1, increment, factors,
                                  section->scale_curve_values, section->scale_curve_ints, section->scale_value,
                                  section->scale_control, section->scale_position, &curve, section->pivot,
                                  section->axes, &error);
    // A failure leaves the section's present curve in place; it is replaced further down, once a
    // new one is certain.
    if (error != 0 || curve == nullptr) {
        evcrvf(curve);
        return -2;
    }
    if (rotation) std::copy(host->sections[i].rotation, host->sections[i].rotation + 9, section->rotation);
    evcrvf(section->section_curve);
    section->section_curve = curve;
    const double host_on_guide = swap ? host->sections[i].on_section : host->sections[i].on_guide;
    // The host may move the position along the guide. Differences up to 1e-10 are taken as
    // rounding and ignored, so the number the user typed is not replaced by a nearly equal one.
    if (std::fabs(host_on_guide - section->on_guide) > 1e-10) section->on_guide = host_on_guide;
    return 0;
}

// ---------------------------------------------------------------------------
// Set-up, reset and clean-up.

namespace {

// Declared here because set_up calls it before its definition, which follows the release helpers.
void load_feature(STYSWEEP_UI_data_t* data);

void fill_session(STYSWEEP_UI_data_t* data, FEATURE_RECORD_p_t feature, int undo_mark) {
    SweepModule& m = module();
    // The flag is read before it is cleared on the next line; the other way round, the defaults
    // would never be set.
    reset_settings(m.settings, m.first_use.settings);
    m.first_use.settings = false;
    // The session works directly on the process-wide settings, so what the user changes is
    // remembered without copying anything back at the end.
    data->settings = &m.settings;
    data->undo_mark = undo_mark;
    data->sc_data = sc_data();
    data->in_step = false;
    data->current_step = 0;
    data->vector_selection_active = false;
    data->vector = NULL_TAG;
    data->vector_frame = nullptr;
    // The lists own their elements: each gets the destructor for its kind of record, which must
    // match what is appended. Guides hold strings, sections hold section records.
    data->guides = FFU_list_create(free_string_element);
    data->sections = FFU_list_create(free_section_element);
    STYSWEEP_UI__new_string(&data->spare, data);
    // Left null so that load_feature can supply the feature's strings; the callers make empty ones
    // afterwards where none were supplied.
    data->spine = data->scale = nullptr;
    data->n_feature_profiles = data->n_feature_faces = 0;
    data->feature_profiles = nullptr;
    data->feature_faces = nullptr;
    data->animation_surface = nullptr;
    data->animation = data->preview_face = data->preview_body = data->preview_kernel_body = NULL_TAG;
    data->auxiliary = nullptr;
    data->host_parameter = STYSWEEP_DEFAULT_PARAMETER;
    data->host = nullptr;
    data->feature = feature;
    data->feature_body = NULL_TAG;
    if (feature != nullptr) {
        int n = 0;
        tag_t* brefs = nullptr;
        // The first body reference is taken as the feature's body. With none, feature_body stays
        // NULL_TAG, and load_feature then neither hides a body nor asks for faces.
        if (FREC_ask_brefs(feature, &n, &brefs) == 0 && n > 0) data->feature_body = BREF_ask_qjeid_of_bref(brefs[0]);
        SM_free(brefs);
    }
}

void set_up_rebuild(STYSWEEP_UI_data_t* data) {
    SweepModule& m = module();
    // In an edit the host data already has a rebuild record, and the session shares it instead of
    // making a second. The release functions therefore detach it from the host data, so that it is
    // freed once.
    if (data->host != nullptr && data->host->rebuild != nullptr) {
        data->rebuild = data->host->rebuild;
    } else {
        data->rebuild = nullptr;
        REBUILD_init_api_data(REBUILD_CREATE, &data->rebuild);
    }
    if (data->rebuild == nullptr) return;
    if (m.first_use.rebuild) {
        first_rebuild_settings(m.settings.rebuild);
        m.first_use.rebuild = false;
    } else {
        settings_to_rebuild(m.settings.rebuild, *data->rebuild);
    }
}

void set_up_tolerances(STYSWEEP_UI_data_t* data) {
    // Taken from the rebuild record when there is one, so set_up_rebuild has to run first;
    // otherwise the modelling tolerances serve.
    data->tolerances[0] = data->rebuild ? data->rebuild->tolerance[0] : distance_tolerance();
    data->tolerances[1] = data->rebuild ? data->rebuild->tolerance[1] : angle_tolerance();
    const double values[3] = {data->tolerances[0], data->tolerances[1], data->tolerances[1]};
    for (int i = 0; i < 3; ++i) {
        // Zeroed buffers of a fixed 1024 bytes, so that a longer expression can later be typed
        // over the formatted number. The third text starts with the same value as the second.
        data->tolerance_texts[i] = static_cast<char*>(SM_calloc(1024, 1));
        if (data->tolerance_texts[i]) EXP_format_value(values[i], data->tolerance_texts[i]);
    }
}

// The limit handles of a new session, blanked, with no current handle.
void make_limit_handles(STYSWEEP_UI_data_t* data) {
    STYSWEEP_UI_settings_t& s = *data->settings;
    // The handles are tied to the four limits inside the process-wide settings, which outlive the
    // session, in the order U start, U end, V start, V end.
    STYSWEEP_UI__create_limit_handles(&data->limit_handles, &s.limits[0], &s.limits[1], &s.limits[2], &s.limits[3],
                                      STYSWEEP_UI__handle_value_cb, data);
    STYSWEEP_UI__blank_limit_handles(&data->limit_handles, true);
    STYSWEEP_UI__reset_current_handle(data);
    STYSWEEP_UI__update_partial_limits(data);
}

void set_up(STYSWEEP_UI_data_t* data, FEATURE_RECORD_p_t feature, int undo_mark) {
    // The order of the steps carries the dependencies: the session is emptied before the feature
    // fills it, empty strings are made only where the feature gave none, the rebuild record comes
    // from the loaded host data, the tolerances come from the rebuild record, and the limit
    // handles need the loaded limits.
    fill_session(data, feature, undo_mark);
    if (feature != nullptr) load_feature(data);
    if (data->spine == nullptr) STYSWEEP_UI__new_string(&data->spine, data);
    if (data->scale == nullptr) STYSWEEP_UI__new_string(&data->scale, data);
    set_up_rebuild(data);
    set_up_tolerances(data);
    make_limit_handles(data);
}

// Whether the spare string is an entry of a list (picked to be collected
// again): the list owns it then.
bool spare_is_listed(const STYSWEEP_UI_data_t* data) {
    if (data->spare == nullptr) return false;
    // Entries are compared by pointer, not by content: the question is who frees this very string.
    for (int i = 1; i <= STYSWEEP_UI__list_size(data->guides); ++i)
        if (STYSWEEP_UI__list_string(1, data->guides, i) == data->spare) return true;
    for (int i = 1; i <= STYSWEEP_UI__list_size(data->sections); ++i)
        if (STYSWEEP_UI__list_string(0, data->sections, i) == data->spare) return true;
    return false;
}

// The vector and the strings: the first steps of reset and clean-up.
void release_strings(STYSWEEP_UI_data_t* data) {
    if (data->vector != NULL_TAG) UPDATE_log_entity_to_delete(data->vector);
    data->vector = NULL_TAG;
    data->vector_selection_active = false;
    // Without this the string would be freed with its list and again through data->spare below.
    // The test needs the lists, so it comes before they are deleted.
    if (spare_is_listed(data)) data->spare = nullptr;  // freed with its list
    // The list destructors free the elements with everything they hold. delete_list may rethrow an
    // error, but only after its list is gone and the session's pointer cleared.
    delete_list(data->guides);
    delete_list(data->sections);
    STYSWEEP_UI__free_string(&data->spare);
    STYSWEEP_UI__free_string(&data->spine);
    STYSWEEP_UI__free_string(&data->scale);
}

// The host data with the profiles it holds that are not the feature's.
void release_host_data(STYSWEEP_UI_data_t* data) {
    if (data->host == nullptr) return;
    // The session's rebuild options are the session's, not the data's.
    if (data->host->rebuild == data->rebuild) data->host->rebuild = nullptr;
    // The profiles go through is_feature_profile, so data->feature_profiles must still be there
    // when this runs. Callers free that array afterwards.
    drop_host_data(data);
}

// The partial-sweep handles, and the field numbering starts again.
void release_limit_handles(STYSWEEP_UI_data_t* data) {
    // The handles are deleted before the numbering starts again, so the fields of the next session
    // cannot share a number with one that still exists.
    STYSWEEP_UI__delete_limit_handles(&data->limit_handles);
    STYSWEEP_UI__reset_value_field_ids();
}

void free_rebuild_and_texts(STYSWEEP_UI_data_t* data) {
    // Saves the options for the next run while the record still exists; this is how the rebuild
    // settings survive from one session to the next.
    if (data->rebuild != nullptr) rebuild_to_settings(*data->rebuild, module().settings.rebuild);
    // The host data may share this record and is released later in STYSWEEP_UI_clean_client_data.
    // Clearing its pointer now keeps it from reaching a freed record.
    if (data->host != nullptr && data->host->rebuild == data->rebuild) data->host->rebuild = nullptr;
    REBUILD_init_api_data(REBUILD_FREE, &data->rebuild);
    for (char*& text : data->tolerance_texts) SM_free(text), text = nullptr;
}

// Edit mode: the feature's data, its profiles and its strings.
void load_feature(STYSWEEP_UI_data_t* data) {
    STYSWEEP_data_t* host = nullptr;
    int error = 0;
    // Fills a fresh set of host data from the feature. It stays in the local variable until the
    // end of this function, when the session takes it over.
    STYSWEEP_populate_parm(data->feature, 0, &host, &error);
    if (error != 0 || host == nullptr) {
        // Going on without the feature's data would fill the session with
        // nothing it could apply: the command refuses the edit.
        STYSWEEP_init_api_data(STYSWEEP_FREE, &host);
        // Tells the caller that the edit cannot go on. An error code from the host is kept; where
        // there was no code but no data either, -2 stands in.
        data->load_error = error != 0 ? error : -2;
        return;
    }
    if (data->mode == 1 && data->feature_body != NULL_TAG) {
        gt314(data->feature_body);
        // Remembers that the session hid the body, so that it can be shown again later.
        data->feature_body_blanked = true;
    }
    // The feature's faces: those of its body.
    if (data->feature_body != NULL_TAG) QX_body_ask_faces_sm(data->feature_body, &data->n_feature_faces, &data->feature_faces);
    STYSWEEP_UI_settings_t& s = *data->settings;
    s.sweep_type = host->sweep_type;
    s.selection_step = 1;
    // Caps the value at 2, the one a new session starts with; 0 or 1 from the feature would be
    // kept.
    s.transition = std::min(host->transition, 2);
    // The reverse of STYSWEEP_UI__host_fixed_string. A value that is neither of the two named ones
    // is read as a fixed guide.
    s.fixed_string = host->fixed_string == STYSWEEP_FIXED_GUIDE_AND_SECTION ? STYSWEEP_UI_FIX_BOTH
                     : host->fixed_string == STYSWEEP_FIXED_SECTION           ? STYSWEEP_UI_FIX_SECTION
                                                                              : STYSWEEP_UI_FIX_GUIDE;
    s.orientation = host->orientation, s.reference = host->reference, s.hinge = host->hinge;
    s.alternate_solution = host->alternate_solution, s.scale_method = host->scale_method;
    s.limits[0] = host->u_start, s.limits[1] = host->u_end, s.limits[2] = host->v_start, s.limits[3] = host->v_end;
    s.body_type = STYSWEEP_SOLID;
    s.preview = 1;
    data->current_step = 1;
    data->vector = host->vector;
    // One place per section and four for spine, scale and the two guides: a feature with 3
    // sections needs 7. Unused ones stay null, which does no harm as null is ruled out before the
    // list is searched.
    data->n_feature_profiles = host->n_sections + 4;
    data->feature_profiles = static_cast<CM_profile**>(SM_calloc(data->n_feature_profiles, sizeof(CM_profile*)));
    // If the array could not be made, is_feature_profile finds the null pointer and does not use
    // the count.
    if (data->feature_profiles != nullptr) {
        CM_profile* fixed[4] = {host->spine, host->scale, host->guide1, host->guide2};
        std::copy(fixed, fixed + 4, data->feature_profiles);
        for (int i = 0; i < host->n_sections; ++i) data->feature_profiles[4 + i] = host->sections[i].profile;
    }
    auto string_of = [](CM_profile* profile) -> STYSWEEP_UI_string_t* {
        SC_section* builder = CMP_ask_section_builder_of_profile(profile);
        if (builder == nullptr) return nullptr;
        auto* string = static_cast<STYSWEEP_UI_string_t*>(SM_calloc(1, sizeof(STYSWEEP_UI_string_t)));
        if (string == nullptr) return nullptr;
        // Works on a clone, so changes to the string in the dialog leave the feature's own builder
        // as it is until the edit is applied. The caller owns the string and gives it its index.
        string->section = SC_sectionFactory::clone(builder);
        string->rule = 4;
        string->defined = true;
        string->direction = true;
        return string;
    };
    const bool swap = s.fixed_string == STYSWEEP_UI_FIX_SECTION;
    // "Section" swaps the guide and the first section here too, as it does
    // wherever the data is read and written.
    CM_profile* guide_profiles[2] = {swap && host->n_sections > 0 ? host->sections[0].profile : host->guide1,
                                     host->guide2};
    for (int g = 0; g < (s.sweep_type == STYSWEEP_1G ? 1 : 2); ++g)
        if (STYSWEEP_UI_string_t* string = guide_profiles[g] ? string_of(guide_profiles[g]) : nullptr) {
            string->index = g + 1;
            brevel::ScopeExit free_string([&string] { STYSWEEP_UI__free_string(&string); });
            // The guard is released only when the list has accepted the string; a refused one is
            // freed at the end of the block.
            if (FFU_list_append(data->guides, string) == 0) free_string.release();
        }
    for (int i = 0; i < host->n_sections; ++i) {
        CM_profile* profile = swap && i == 0 ? host->guide1 : host->sections[i].profile;
        STYSWEEP_UI_string_t* string = profile ? string_of(profile) : nullptr;
        // An inserted section may come without a builder and is then loaded with a null string,
        // which the validation accepts. For a picked section the builder is essential.
        if (string == nullptr && !host->sections[i].inserted) {
            // A section without its builder cannot be loaded: the edit is
            // refused rather than gone on with an empty section.
            data->load_error = -2;
            break;
        }
        if (string) string->index = i + 1;
        // The string is ours until a section holds it, the section until the list does.
        brevel::ScopeExit free_string([&string] { STYSWEEP_UI__free_string(&string); });
        STYSWEEP_UI_section_t* section = nullptr;
        STYSWEEP_UI__new_section(&section, string, data);
        if (section == nullptr) break;
        free_string.release();
        brevel::ScopeExit free_section([&section] { STYSWEEP_UI__free_section(&section); });
        section->inserted = host->sections[i].inserted;
        // Sets the positions and scales and marks the section as loaded, so the first update does
        // not read them a second time.
        load_section_values(section, host->sections[i], swap);
        if (FFU_list_append(data->sections, section) == 0) free_section.release();
    }
    // Left null when the feature has none; set_up then makes an empty string for each.
    data->spine = host->spine ? string_of(host->spine) : nullptr;
    data->scale = host->scale ? string_of(host->scale) : nullptr;
    // The session owns the host data from here. STYSWEEP_UI_create_om_profiles will find it and
    // update it, reusing the profiles whose strings are unchanged.
    data->host = host;
    data->host_parameter = host->host_parameter;
}

}  // namespace

void STYSWEEP_UI_init_client_data(STYSWEEP_UI_data_t* data, FEATURE_RECORD_p_t feature, int undo_mark) {
    // Saved because the assignment below clears the whole record, while the caller has already
    // chosen between a new feature and an edit. Whatever else the record held is overwritten
    // without being freed, so it must not be a session still in use.
    const int mode = data->mode;
    *data = STYSWEEP_UI_data_t{};
    data->mode = mode;
    data->undo_mark = undo_mark;
    data->ended = false;  // from here on the session holds what clean-up gives back
    // Problems with the feature do not show as a return value; the caller has to look at
    // data->load_error.
    set_up(data, feature, undo_mark);
}

void STYSWEEP_UI_reset_client_data(STYSWEEP_UI_data_t* data, bool new_mark) {
    // Readies the record for another feature in the same dialog. What belonged to the last one is
    // released first, while the feature's list of profiles still exists to protect them.
    release_strings(data);
    release_host_data(data);
    release_limit_handles(data);
    int mark = 0;
    if (new_mark) {
        int status = 0;
        // Gives the next feature an undo step of its own. If no mark can be set, the error is
        // reported and the session goes on with mark 0.
        mark = UNDO_QJ_set_mark(0, "Styled Sweep", &status);
        if (status != 0 || mark == 0) {
            CMERR_print_error(status);
            mark = 0;
        }
    }
    // The next feature is a new one; the rebuild options and texts carry over.
    REBUILD_data_s* rebuild = data->rebuild;
    char* texts[3] = {data->tolerance_texts[0], data->tolerance_texts[1], data->tolerance_texts[2]};
    // Freed here because fill_session sets both pointers to null without freeing them. It has to
    // follow release_host_data, which still looks the profiles up in this array.
    SM_free(data->feature_profiles);
    SM_free(data->feature_faces);
    DLG_cb_data_s* dialog = data->dialog;
    QJUI_selection_s* selection = data->selection;
    // A new feature is made next, not an edit. fill_session leaves the mode alone, so it is set
    // here.
    data->mode = 0;
    fill_session(data, nullptr, mark);
    // The dialog stays open across the reset, so it keeps its pointer and its selection, where the
    // gestures are registered.
    data->dialog = dialog;
    data->selection = selection;
    // fill_session has set spine and scale to null, and no feature is loaded that could supply
    // them.
    STYSWEEP_UI__new_string(&data->spine, data);
    STYSWEEP_UI__new_string(&data->scale, data);
    data->rebuild = rebuild;
    std::copy(texts, texts + 3, data->tolerance_texts);
    // The old handles went with release_limit_handles; the new ones are tied to the limits, which
    // fill_session has set back to the full range 0 to 1.
    make_limit_handles(data);
}

void STYSWEEP_UI_clean_client_data(STYSWEEP_UI_data_t* data) {
    data->ended = true;
    // The steps depend on each other: the rebuild options are saved and detached from the host
    // data before that data is released, and the list of feature profiles is freed only after it,
    // because the release checks it to spare them.
    release_strings(data);
    free_rebuild_and_texts(data);
    release_host_data(data);
    SM_free(data->feature_profiles);
    // Pointers and counts are cleared together, so a later look at the ended session finds empty
    // lists and not freed memory.
    data->feature_profiles = nullptr;
    data->n_feature_profiles = 0;
    SM_free(data->feature_faces);
    data->feature_faces = nullptr;
    data->n_feature_faces = 0;
    release_limit_handles(data);
    // Carries out the deletions that the steps above only logged, such as section builders,
    // inserted curves and the vector. It comes last so that it covers them all.
    UPDATE_do_delete_no_update();
}
