// Styled blend session: the parameter block kept for the whole process, the
// start of a session (tolerances, selection-intent rules, the edited
// feature's parameters and the refusals of a plain edit), the host's edit
// lists, and the end that gives back everything the session made.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "analysis/faceanl_state.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdefaults/cd.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec_query.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodelcore/ssao.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxuihelp/edit_list_state.h"
#include "hxuihelp/rdebug.h"
#include "hxundo/undo.h"
#include "styled_surfaces/stybld_ui_dialog.h"
#include "styled_surfaces/stybld_ui_interact.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Each session borrows one process-wide parameter block, and data->parms points at it unless the
// caller has set another. STYBLD_UI__open_session initializes the record, takes tolerances and
// rules, then either reads an edited feature or makes fresh section builders. A refused or
// throwing start is closed by the same STYBLD_UI__end_session that ends a normal one, followed by
// an undo to the mark. The flags builder_owned and profile_owned mark what belongs to the feature,
// and the end deletes only sections without them. The edit lists and their state flags belong to
// the host and are emptied at the end.
constexpr std::int32_t kLowestEditVersion = 75;

// Settings carried from one styled blend command to the next.
struct StybldModule {
    // The block outlives each session, so what one command leaves here is where the next one
    // starts.
    STYBLD_parms_s parms{};
    bool first_use = true;  // until the first session has started
};

// The static is made on the first call and lives until the process ends, so pointers into it stay
// valid between sessions.
StybldModule& module() {
    static StybldModule m;
    return m;
}

// When the default cannot be read, the rule keeps the value it already had.
void read_rule(const char* key, std::int32_t& rule) {
    int value = 0;
    if (cdUIgetDefault(key, cdUI_INT, cdUI_ANY_UNITS, &value) != CDUI_NOT_READ) rule = value;
}

// Slots 0 and 1 of the tolerances are distances and slot 2 is an angle; they must be filled before
// a builder is made.
void* new_section_builder(const STYBLD_data_s* data) {
    const double* t = data->section_tolerances;
    return SC_sectionFactory::object(CONTEXT_ask_work_part(), t[0], t[1], t[2]);
}

// The builder must not be null, since it is dereferenced to get its tag.
tag_t tag_of_builder(void* builder) { return static_cast<Norvik::OM::Object*>(builder)->askTag(); }

void create_missing_builders(STYBLD_data_s* data) {
    for (int i = 0; i < STYBLD_SECTIONS; ++i)
        if (data->section_builders[i] == nullptr) data->section_builders[i] = new_section_builder(data);
}

// The section builders of an edited feature are the objects its profiles
// list first. A profile whose list is empty gives no builder: the session
// goes on without one for that section rather than reading past the list.
void take_feature_builders(STYBLD_data_s* data) {
    for (int i = 0; i < STYBLD_SECTIONS; ++i) {
        // A section with a profile takes its builder from that profile; one without a profile gets
        // a new builder unless it already has one.
        const CM_profile* profile = data->profiles[i];
        if (profile != nullptr) {
            if (profile->n_curves > 0 && profile->curves != nullptr && profile->curves[0] != NULL_TAG) {
                data->section_builders[i] = TAG_ask_pointer_of_tag(profile->curves[0]);
                // Marks the builder as the feature's, so release_sections forgets the pointer
                // without logging the object for deletion.
                data->builder_owned[i] = 1;
            }
        } else if (data->section_builders[i] == nullptr) {
            data->section_builders[i] = new_section_builder(data);
        }
    }
}

bool adjacent_linked(const STYBLD_data_s* data) { return data->adjacent[0].link != 0 || data->adjacent[1].link != 0; }

bool is_wall_face(const STYBLD_data_s* data, tag_t object) {
    // A missing face array counts as holding nothing, so the search never runs on a null pointer.
    const auto in = [object](const tag_t* faces, int n) { return faces != nullptr && std::find(faces, faces + n, object) != faces + n; };
    return in(data->wall1_faces, data->num_wall1_faces) ||
           (!data->wall2_is_datum && in(data->wall2_faces, data->num_wall2_faces));
}

// Null tags and present members are skipped, so the lists can be updated repeatedly without
// duplicates.
void add_missing(Norvik::OM::Set* list, tag_t object) {
    if (object != NULL_TAG && !OM_is_member_of_tag_set(list, object)) OM_insert_into_tag_set(list, object);
}

void free_adjacent_records(STYBLD_data_s* data) {
    for (STYBLD_data_s*& adjacent : data->adjacent_data) {
        if (adjacent == nullptr) continue;
        STYBLD_data_s* record = adjacent;
        // The slot is cleared before the cleanup, so an error there cannot leave a pointer to a
        // record that the guard has freed.
        adjacent = nullptr;
        // The guard runs after STYBLD__clean_data, which still needs both blocks; the parameters
        // go first because their pointer is stored in the record.
        brevel::ScopeExit free_blocks([record] {
            SM_free(record->parms);
            SM_free(record);
        });
        STYBLD__clean_data(record, 1);
    }
}

// Profiles and builders the edited feature does not keep go with the
// session; every pointer is forgotten.
void release_sections(STYBLD_data_s* data) {
    // Tags and profiles are collected and the session's pointers cleared before anything is
    // deleted, so a failing delete leaves no stale pointer in the record.
    std::vector<tag_t> builders;
    for (int i = 0; i < STYBLD_SECTIONS; ++i) {
        if (data->section_builders[i] != nullptr && !data->builder_owned[i])
            builders.push_back(tag_of_builder(data->section_builders[i]));
        data->section_builders[i] = nullptr;
    }
    std::vector<CM_profile*> profiles;
    for (int i = 0; i < STYBLD_SECTIONS; ++i) {
        if (data->profiles[i] != nullptr && !data->profile_owned[i]) profiles.push_back(data->profiles[i]);
        data->profiles[i] = nullptr;
    }
    // Profiles are deleted at once, whereas builders are only logged here;
    // UPDATE_do_delete_no_update later in STYBLD_UI__end_session carries that out.
    brevel::end_all([&profiles] { brevel::end_each(profiles, [](CM_profile* p) { CMP_delete_profile(1, nullptr, p); }); },
                    [&builders] { brevel::end_each(builders, [](tag_t b) { UPDATE_log_entity_to_delete(b); }); });
}

// Ends a session that its start refused and takes the model back to the mark.
void close_refused(STYBLD_data_s* data, int undo_mark) {
    // Declared before the end of the session so that it runs after it, and also when that end
    // throws. A mark of 0 means there is nothing to undo to.
    brevel::ScopeExit undo([undo_mark] {
        if (undo_mark != 0) UNDO_QJ_undo_to_mark(undo_mark, nullptr);
    });
    STYBLD_UI__end_session(data);
}

}  // namespace

STYBLD_parms_s* STYBLD_UI__ask_parms() { return &module().parms; }

bool STYBLD_UI__ask_first_use() { return module().first_use; }

// Prints only when the checking level is at least 1 and the trace flag is set. The text goes
// through "%s", so percent signs in it are printed as they are.
void STYBLD_UI__trace(const char* text) {
    if (MACH__checking_level < 1 || RDEBUG_ask_flag("Styled Blend", 1) == 0) return;
    ERROR_lprintf("%s", text);
}

void STYBLD_UI__init_session(STYBLD_data_s* data, STYBLD_interact_s* interact, bool first_use) {
    // The parameters must be in place before STYBLD__init_data and the resets below use them.
    if (data->parms == nullptr) data->parms = STYBLD_UI__ask_parms();
    STYBLD__init_data(data, first_use);
    data->interact = interact;
    STYBLD_parms_s* p = data->parms;
    // These choices sit in the block shared between sessions, so without the reset a reversal made
    // in one command would carry into the next.
    p->reverse_normal[0] = p->reverse_normal[1] = 1;
    p->reverse_center = 0;
    p->reverse_blend = 0;
    data->walls_shown = 1;
    data->blends_shown = 1;
}

// Returns 1 when the session can go on and 0 when an edited feature was refused, in which case the
// user has already seen the reason.
int STYBLD_UI__start_session(STYBLD_data_s* data, bool first_use) {
    STYBLD_parms_s* p = data->parms;
    p->distance_tolerance = srfc1.distance_tolerance;
    p->angle_tolerance = srfc1.angle_tolerance;
    // Six decimals are written, so a tolerance of 0.001 becomes "0.001000".
    std::snprintf(p->distance_tolerance_text, STYBLD_TEXT_SIZE, "%6.6lf", p->distance_tolerance);
    // Must precede the builders, because new_section_builder reads these three slots.
    data->section_tolerances[0] = data->section_tolerances[1] = p->distance_tolerance;
    data->section_tolerances[2] = p->angle_tolerance;

    // The defaults are read for the first session only; later ones keep the rules held in the
    // parameter block.
    if (first_use) {
        read_rule("Solids_StyledBlendCurveSIRule", p->curve_rule);
        read_rule("Solids_StyledBlendFaceSIRule", p->face_rule);
    }
    data->curve_si_rule = p->curve_rule;
    data->face_si_rule = p->face_rule;

    if (STYBLD_UI__is_editing(data)) {
        if (STYBLD_UI__read_feature(data) == 0) return 0;
    } else {
        create_missing_builders(data);
    }
    // Runs last, when the block already holds the parameters of an edited feature.
    STYBLD_UI__save_control_values(p);
    return 1;
}

// Returns 1 when the feature can be edited and 0 after an error box. The caller then closes the
// session, so the early returns release nothing themselves.
int STYBLD_UI__read_feature(STYBLD_data_s* data) {
    data->editing_feature = 1;
    STYBLD_parms_s* p = data->parms;
    // A failed read may have written part of the block that every later
    // session starts from: it goes back to what it was, and the edit ends
    // with the host's text instead of writing half-read parameters at OK.
    auto before = std::make_unique<STYBLD_parms_s>(*p);
    const int read = STYBLD_read_parms(data->feature, data);
    // Raises older versions to the lowest one allowed: 60 becomes 75, while 80 stays 80.
    data->version = std::max(data->version, kLowestEditVersion);
    if (read != 0) {
        *p = *before;
        STYBLD_UI__error_box(ERROR_decode(read));
        return 0;
    }

    // The section slots share these curves and hold no copies, so a slot must be reset whenever
    // its curve is freed.
    data->section_curves[STYBLD_SECTION_SET1] = data->tangent_curve1;
    data->section_curves[STYBLD_SECTION_SET2] = data->tangent_curve2;
    data->section_curves[STYBLD_SECTION_PROFILE] = data->profile_curve;
    data->section_curves[STYBLD_SECTION_CENTER] =
        data->center_extended_curve != nullptr ? data->center_extended_curve : data->center_curve;
    data->section_curves[STYBLD_SECTION_SPINE] = data->spine_curve;
    // Needs the profiles of the feature and the section tolerances, both set by now.
    take_feature_builders(data);

    // While a feature is being redefined, neither of the two refusals below applies.
    const bool redefining = CM_ask_redef_frec() != nullptr;
    // The call stands first in the condition so that the normal points are set up during a
    // redefinition too, although its failure is then accepted.
    if (STYBLD_init_face_normal_point(data) == 0 && !redefining) {
        STYBLD_UI__error_box("Walls are trimmed away - use Edit with Rollback instead.");
        return 0;
    }
    if (adjacent_linked(data) && p->trim_method == 3 && !redefining) {
        STYBLD_UI__error_box("Adjacent blends are trimmed - use Edit with Rollback instead.");
        return 0;
    }
    // Comes after the refusals; STYBLD_UI__end_session makes the matching call with 0.
    if (p->trim_method != 0) STYBLD_blank_feature_body(data, 1);

    data->transient_flag = 0;
    if (STYBLD_update_face_lists(data) != 0) p->show_blend = 0;

    // Reduces the constraint to 0 or 1, so a value of 2 gives 1, and hands the same flag to both
    // analysis displays.
    const int minimum_radius = p->radius_constraint != 0 ? 1 : 0;
    ssao_ui_int_set_minrad_flag(minimum_radius);
    UI_FACEANL__ask_faces_data()->start_with_minimum = minimum_radius;

    // Waits for the face lists to be refreshed above, since the wall faces decide what the extra
    // list keeps.
    STYBLD_UI__update_edit_lists(data);
    return 1;
}

// Returns 0 for a started session and -3 for a refused one; an error thrown by the start is passed
// on after the session is closed.
int STYBLD_UI__open_session(STYBLD_data_s* data, STYBLD_interact_s* interact, FEATURE_RECORD_p_t feature,
                            int undo_mark) {
    // Read before the start, because the flag is cleared further down.
    const bool first_use = module().first_use;
    STYBLD_UI__init_session(data, interact, first_use);
    data->undo_mark = undo_mark;
    data->feature = feature;
    data->mode = feature != nullptr ? 1 : 0;
    int started = 0;
    try {
        started = STYBLD_UI__start_session(data, first_use);
    } catch (...) {
        // A second error while closing is only logged, so that the rethrow below delivers the one
        // that stopped the start.
        try {
            close_refused(data, undo_mark);
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        throw;
    }
    // Cleared after a refused start as well, but not after a thrown one, so the next session then
    // reads the defaults again.
    module().first_use = false;
    if (started != 0) return 0;
    close_refused(data, undo_mark);
    return -3;
}

// Gives the record of adjacent blend 0 or 1, reading it on first use and returning the kept one
// afterwards. Null means a bad index, no memory or an unreadable blend.
STYBLD_data_s* STYBLD_UI__adjacent_data(STYBLD_data_s* data, int which) {
    if (which < 0 || which > 1) return nullptr;
    if (data->adjacent_data[which] != nullptr) return data->adjacent_data[which];
    auto* record = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
    auto* parms = static_cast<STYBLD_parms_s*>(SM_calloc(1, sizeof(STYBLD_parms_s)));
    // One block may have been allocated without the other, so both are given back.
    if (record == nullptr || parms == nullptr) {
        SM_free(record);
        SM_free(parms);
        return nullptr;
    }
    record->parms = parms;
    // Kept in the session record at once: whatever a host call throws, the
    // end of the session frees it. A blend that cannot be read is no record.
    data->adjacent_data[which] = record;
    STYBLD__init_data(record, true);
    record->feature = data->adjacent_frecs[which];
    if (STYBLD_read_parms(record->feature, record) == 0) return record;
    // The slot is emptied before the record is freed, otherwise free_adjacent_records would free
    // it a second time.
    data->adjacent_data[which] = nullptr;
    brevel::ScopeExit free_blocks([record] {
        SM_free(record->parms);
        SM_free(record);
    });
    STYBLD__clean_data(record, 1);
    return nullptr;
}

// The extra list is pruned to the current wall faces and the depth preview before missing members
// are added. The edit list is only added to here.
void STYBLD_UI__update_edit_lists(STYBLD_data_s* data) {
    Norvik::OM::Set* edit = ask_edit_list();
    Norvik::OM::Set* extra = ask_extra_edit_list();
    int count = 0;
    tag_t* members = nullptr;
    // The loop walks a flattened array, so removing members from the set does not disturb it.
    OM_flatten_tag_set(extra, &count, &members);
    brevel::ScopeExit free_members([members] { SM_free(members); });
    for (int i = 0; i < count; ++i) {
        const tag_t object = members[i];
        // The null test matters when there is no depth preview: its entity is then 0 and would
        // match a null member.
        const bool keep = (object != NULL_TAG && object == static_cast<tag_t>(data->depth_preview_entity)) ||
                          is_wall_face(data, object);
        if (!keep) OM_remove_from_tag_set(extra, object);
    }
    add_missing(edit, static_cast<tag_t>(data->blend_face));
    add_missing(edit, static_cast<tag_t>(data->depth_preview_entity));
    for (int i = 0; i < data->num_wall1_faces; ++i) add_missing(extra, data->wall1_faces[i]);
    if (!data->wall2_is_datum)
        for (int i = 0; i < data->num_wall2_faces; ++i) add_missing(extra, data->wall2_faces[i]);
    // Sizes are taken after all changes, so the host's flags agree with the final lists.
    const bool extra_in_use = OM_sizeof_set(extra) > 0;
    set_edit_list_state(OM_sizeof_set(edit) > 0);
    set_extra_edit_list_state(extra_in_use);
    set_extra_edit_list_flag(extra_in_use);
}

void STYBLD_UI__free_edit_lists() {
    for (Norvik::OM::Set* list : {ask_edit_list(), ask_extra_edit_list()})
        if (OM_sizeof_set(list) > 0) OM_delete_all_from_set(list);
    set_edit_list_state(false);
    set_extra_edit_list_state(false);
    set_extra_edit_list_flag(false);
}

// Every step of the end runs even when one fails (a host error): the first
// error then leaves, and nothing the session made is left behind.
void STYBLD_UI__free_session_data(STYBLD_data_s* data) {
    // The displays and section objects go before STYBLD__clean_data, and the laws are dropped
    // last.
    brevel::end_all([data] { STYBLD_UI__cleanup_temp_display(data); },
                    [data] { STYBLD_UI__delete_curve_displays(data); },
                    [data] { STYBLD_UI__delete_depth_curve(data); },
                    [data] { STYBLD_UI__delete_law_curves(data); },
                    [data] { STYBLD_UI__free_section_objects(data); },
                    [data] { STYBLD__clean_data(data, 0); },
                    [data] {
                        // Forgotten before the cancel, so no old law stays in the record if that
                        // call throws. An id of 0 is what STYBLD_UI__make_tube_law takes as no law
                        // yet.
                        data->shape_law_ids[0] = data->shape_law_ids[1] = 0;
                        data->depth_law = nullptr;
                        data->skew_law = nullptr;
                        data->magnitude_laws[0] = data->magnitude_laws[1] = nullptr;
                        MODL_law_cancel(2);
                    });
}

void STYBLD_UI__end_session(STYBLD_data_s* data) {
    // The order matters: highlights go off before the wall lists are released, the body is
    // unblanked while data->feature is still set, and logged builders are deleted only after
    // release_sections has listed them. The display is refreshed last, when everything is gone.
    brevel::end_all([] { mtClearStatusArea(); },
                    [data] {
                        STYBLD_UI__highlight_wall(data, 1, false);
                        STYBLD_UI__highlight_wall(data, 2, false);
                    },
                    [data] { STYBLD_UI__release_wall_lists(data); },
                    [data] { STYBLD_interact_clean_data(data); },
                    [data] { STYBLD_UI__free_session_data(data); },
                    [data] { STYBLD_blank_feature_body(data, 0); },
                    [] { STYBLD_UI__free_edit_lists(); },
                    [data] {
                        data->feature = nullptr;
                        release_sections(data);
                    },
                    [data] { free_adjacent_records(data); },
                    [data] {
                        data->wall_collectors[0] = data->wall_collectors[1] = 0;
                        UPDATE_do_delete_no_update();
                    },
                    [] { DSS_REFRSH_refresh_display(); });
}
