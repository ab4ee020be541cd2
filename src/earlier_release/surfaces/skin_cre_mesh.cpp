// Through Curve Mesh from the classic menu: primary and cross strings, a
// spine perpendicular to the primaries when the host asks for one, the
// parameters with the rebuild options, the faces the constrained ends meet,
// the templates of the Simple construction and the boolean; the skin is
// committed through the feature builder under a mark of its own, and the
// steps start over for the next surface.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "earlier_release/surfaces/skin_cre_commands.h"
#include "earlier_release/surfaces/skin_cre_frame.h"
#include "earlier_release/surfaces/skin_cre_mesh.h"
#include "earlier_release/surfaces/skin_cre_menu.h"
#include "frame/rebuild_options.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxfeature/cmerr.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/k43_errors.h"
#include "hxmodel/skin_conditions.h"
#include "hxmodelgeom/stysweep.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/skin_edit.h"

namespace {

constexpr const char* kTitle = "Through Curve Mesh";
constexpr const char* kCreateMark = "Through Curve Mesh create";
constexpr int kFeatureType = 2;
// This limit is passed twice in both the primary and the cross selection, so changing it here
// changes the two together.
constexpr int kMaxStrings = 150;
constexpr int kNotIntersecting = 670946;
constexpr int kFirstRebuildError = 672029, kLastRebuildError = 672032;
// These values index run.profiles, so they must follow the order in which the profiles are made.
// ask_boolean passes the profiles on in another order, with both templates ahead of the spine.
enum Profile { PRIMARY = 0, CROSS = 1, PRIMARY_TEMPLATE = 2, SPINE = 3, CROSS_TEMPLATE = 4 };
// The order must match the kSteps table in run_mesh_step, which is indexed with these numbers;
// STEP_COUNT sizes that table and is also handed to the menu frame.
enum Step { PRIMARIES, CROSSES, SPINE_STEP, PARAMETERS, FACES, BOOLEAN, CREATE, STEP_COUNT };
// commit sets these from the builder results -2 and -3, and create turns them into messages once
// the skin exists.
enum Note { NO_NOTE = 0, REBUILD_NOTE = 1, NO_MATCH_NOTE = 2 };

// What the command keeps for the host process. The rebuild record itself
// is the run's (the host's allocator gets it back); its values stay here.
struct MeshMenuMemory {
    // Set after the first fill of the collector, so its settings are written once and then serve
    // the primary and cross selections of later runs too.
    bool collector_ready = false;
    UI_SC_data_s collector{};
    SKIN_menu_tolerances_s tolerances{};
    int emphasis = 0;  // 0 Both, 1 Primary, 2 Cross; plus 10 while Simple is on
    int simple = 0;
    int construction = 0;  // 0 Normal, 1 Use Spline Points; -1 with spine strings
    bool rebuild_kept = false;
    REBUILD_data_s rebuild{};  // without its texts
};
// The static is built on first use and outlives the command, so a later run of the menu starts
// from the last emphasis, construction and rebuild values.
MeshMenuMemory& memory() {
    static MeshMenuMemory m;
    return m;
}

struct MeshMenu {
    int constraints[4] = {0, 0, 0, 0};
    // Owned here once SKIN_ask_curve_mesh_boundary has filled it; it goes back to the host
    // allocator through free_faces.
    tag_t* faces = nullptr;
    int face_counts[4] = {0, 0, 0, 0};
    int crosses = 0;
    int spines = 0;
    // Null until the parameters step first needs it. It is then reused for every surface of the
    // run and released by end_rebuild.
    REBUILD_data_s* rebuild = nullptr;
    SKIN_boolean_choice_s boolean{};
};

int* words() { return SKIN_menu_parameters().words; }

// For a step with nothing to ask. Back is kept so that stepping backwards continues to the step
// before; any other response becomes OK.
void pass_over(SKIN_menu_run_s& run) {
    if (run.response != SKIN_MENU_BACK) run.response = SKIN_MENU_OK;
}

// Pointer and counts are cleared together, so the call from the ending guard after create does not
// free the same block again, and no count describes a list that is gone.
void free_faces(MeshMenu& c) {
    SM_free(c.faces);
    c.faces = nullptr;
    std::fill_n(c.face_counts, 4, 0);
}

// The run's rebuild record back to the host, its values kept.
void end_rebuild(MeshMenu& c) {
    // If the parameters step was never reached there is no record, and the values kept from an
    // earlier run stay as they are.
    if (c.rebuild == nullptr) return;
    MeshMenuMemory& m = memory();
    m.rebuild = *c.rebuild;
    // The struct copy took over the text pointers, which belong to the record about to be freed.
    // Clearing them leaves no dangling pointer in the kept copy; the copying itself has to come
    // before the free.
    m.rebuild.tolerance_text = nullptr;
    m.rebuild.extra_tolerance_text = nullptr;
    m.rebuild_kept = true;
    REBUILD_init_api_data(REBUILD_FREE, &c.rebuild);
    c.rebuild = nullptr;
}

int make_rebuild(MeshMenu& c) {
    // A record already made is used again, so choices survive going back and forth between the
    // steps.
    if (c.rebuild != nullptr) return 0;
    if (const int status = REBUILD_init_api_data(REBUILD_CREATE, &c.rebuild)) return status;
    const MeshMenuMemory& m = memory();
    if (m.rebuild_kept) {
        REBUILD_data_s kept = m.rebuild;
        // The new record's own text pointers are put into the kept copy before it overwrites the
        // record. Without this the assignment would replace them with the nulls stored by
        // end_rebuild, and the texts would be lost.
        kept.tolerance_text = c.rebuild->tolerance_text;
        kept.extra_tolerance_text = c.rebuild->extra_tolerance_text;
        *c.rebuild = kept;
    }
    return 0;
}

SKIN_string_selection_s selection_of(SKIN_menu_run_s&, bool cross) {
    MeshMenuMemory& m = memory();
    if (!m.collector_ready) {
        UI_SC_init_sc_data(&m.collector);
        m.collector.face_rule = 0;
        m.collector.face_rule_mask = 0;
        m.collector.curve_rule = 4;
        m.collector.option = 524;
        m.collector_ready = true;
    }
    // The tolerances are read on each call, unlike the collector settings above, so a change made
    // between two selections is picked up.
    const double distance = MODL_ask_distance_tol();
    const double angle = MODL_ask_angular_tol();
    if (cross)
        return {1, "Select cross", 2, kMaxStrings, {0, 0}, kMaxStrings, 2, &m.collector, 111, 5, distance, angle,
                false};
    return {0, "Select primary string", 2, kMaxStrings, {2, 3}, kMaxStrings, 1, &m.collector, 111, 13, distance,
            angle, false};
}

SKIN_step_end select_primaries(SKIN_menu_run_s& run, MeshMenu&) {
    SKIN_journal_feature_parameters(run.builder, run.parameters_data, kFeatureType, words());
    const SKIN_string_selection_s how = selection_of(run, false);
    CMP_profile_s* primary = run.profiles[PRIMARY];
    SKIN_menu_first_step(run, primary, [&] { SKIN_select_menu_strings(run, how, primary); });
    // An error on a forward response asks for the primaries again. With Back or Cancel the step
    // ends even if an error is set, so the user is not held in it.
    return run.error != 0 && SKIN_menu_is_forward(run.response) ? SKIN_step_end::again : SKIN_step_end::advance;
}

SKIN_step_end select_crosses(SKIN_menu_run_s& run, MeshMenu& c) {
    const SKIN_string_selection_s how = selection_of(run, true);
    CMP_profile_s* cross = run.profiles[CROSS];
    SKIN_select_menu_strings(run, how, cross);
    if (run.error != 0) {
        cmerr(run.error);
        // The error has just been reported; clearing it keeps it from being carried into the
        // repeated selection or the next step.
        run.error = 0;
        return SKIN_menu_is_forward(run.response) ? SKIN_step_end::again : SKIN_step_end::advance;
    }
    c.crosses = SKIN_menu_string_count(cross);
    if (run.response == SKIN_MENU_BACK) {
        // Back leads to the primaries being picked anew, so their selection and the mark are given
        // up here, before that step runs.
        SKIN_menu_unselect(run.profiles[PRIMARY]);
        SKIN_menu_drop_mark(run);
    } else if (SKIN_menu_is_forward(run.response)) {
        SKIN_toward_first_profile(run.tolerances->values[0], run.profiles[PRIMARY]->strings, nullptr, cross);
    }
    return SKIN_step_end::advance;
}

SKIN_step_end select_spine(SKIN_menu_run_s& run, MeshMenu& c) {
    CMP_profile_s* spine = run.profiles[SPINE];
    // A result of 0 means these primaries call for no spine, and the step passes without a
    // question.
    if (SKIN_ask_cvmesh_spine_condition(run.profiles[PRIMARY]) == 0) {
        pass_over(run);
    } else {
        const C_MSG_s title = C_MSG_title(nat110("Through Curve Mesh*Select spine"));
        const double* tolerances = run.tolerances->values;
        for (;;) {
            // Mode 2 is not the spine mode 3, so the picked string is turned toward the first
            // primary string.
            SKIN_select_skin_spine_ja(kFeatureType, nat110("Select spine"), &title, 2, run.profiles[PRIMARY],
                                      run.profiles[CROSS], tolerances, spine, &run.response);
            if (run.response != SKIN_MENU_OK) break;
            // A spine is accepted if it passes the perpendicular check against the primaries.
            // Otherwise the error is shown, the pick is dropped and the question comes again,
            // until a spine fits or the user leaves with another response.
            if (SKIN_check_perp_spine_condition(run.profiles[PRIMARY], spine, tolerances[0], tolerances[1])) break;
            CMERR_print_error(SKIN_ERR_SPINE_NOT_PERPENDICULAR);
            run.error = 0;
            SKIN_menu_unselect(spine);
        }
    }
    if (run.response == SKIN_MENU_BACK)
        SKIN_menu_unselect(run.profiles[CROSS]);
    else
        c.spines = SKIN_menu_string_count(spine);
    // The count taken above decides in ask_parameters whether the construction is forced to -1.
    return SKIN_step_end::advance;
}

// The G0 and G1 texts of the record evaluated into its tolerances.
void read_rebuild_texts(REBUILD_data_s* r) {
    // Without a text array the numeric tolerances already in the record stand.
    if (r->tolerance_text == nullptr) return;
    for (int i = 0; i < 2; ++i) {
        double value = 0;
        // A missing text, or one that does not evaluate in the work part, leaves its tolerance
        // unchanged. The other entry is still read.
        if (r->tolerance_text[i] &&
            EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), r->tolerance_text[i], &value) == 0)
            r->tolerance[i] = value;
    }
}

SKIN_step_end ask_parameters(SKIN_menu_run_s& run, MeshMenu& c) {
    MeshMenuMemory& m = memory();
    // Spine strings rule out a choice of construction, but Simple, tested next, has the last word
    // and sets it to 0.
    if (c.spines > 0) m.construction = -1;
    if (m.simple) {
        // The dialog takes Simple as 10 added to the emphasis: Cross with Simple is 12. Leaving
        // the dialog with Back skips the decoding below, so the 10 may still be there; the test
        // avoids 22, and the other branch removes a leftover 10 when Simple is off.
        if (m.emphasis < 10) m.emphasis += 10;
        m.construction = 0;
    } else if (m.emphasis >= 10) {
        m.emphasis -= 10;
    }
    // Without a record the dialog has nothing to edit, so the failure is reported and the command
    // is cancelled.
    if (const int status = make_rebuild(c)) {
        cmerr(status);
        run.response = SKIN_MENU_CANCEL;
        return SKIN_step_end::advance;
    }
    REBUILD_data_s* r = c.rebuild;
    // Tolerances, texts, maximum degree and maximum segments are set anew at each visit, from the
    // current settings. What was kept from an earlier run therefore shows only in the other fields
    // of the record.
    r->tolerance[0] = srfc1.distance_tolerance;
    r->tolerance[1] = srfc1.angle_tolerance;
    for (int i = 0; i < 2; ++i) {
        char text[SKIN_TEXT_SIZE];
        EXP_format_value(r->tolerance[i], text);
        SKIN_mesh_set_rebuild_text(r, i, text);
        r->max_degree[i] = modl_prefs_rb_ask_max_degree();
        r->max_segments[i] = modl_prefs_rb_ask_max_segments();
    }
    SKIN_ask_curve_mesh_data(&run.tolerances->values[2], run.tolerances->texts[2], &m.emphasis, c.constraints,
                             &m.construction, r, &run.response);
    // The dialog leaves the typed tolerances as text. They must become numbers before the
    // validation on the next line, which works on the record.
    read_rebuild_texts(r);
    MODL_refit_validate_rb_data(r);
    if (SKIN_menu_is_forward(run.response)) {
        int* w = words();
        // Only construction 1 sets this word; both 0 and the -1 used with spine strings give 0.
        w[3] = m.construction > 0 ? 1 : 0;
        m.simple = m.emphasis >= 10 ? 1 : 0;
        if (m.simple) m.emphasis -= 10;
        static constexpr int kEmphasisWords[3] = {3, 1, 2};
        // Both, Primary and Cross become 3, 1 and 2, plus 10 for Simple. If the dialog returns 12,
        // simple becomes 1, the emphasis 2 and the word 12; a return of 0 gives 3. The clamp keeps
        // the index inside the table.
        w[0] = kEmphasisWords[std::clamp(m.emphasis, 0, 2)] + (m.simple ? 10 : 0);
    } else if (run.response == SKIN_MENU_BACK && c.spines > 0) {
        SKIN_menu_unselect(run.profiles[SPINE]);
    }
    return SKIN_step_end::advance;
}

SKIN_step_end ask_faces_and_templates(SKIN_menu_run_s& run, MeshMenu& c) {
    // The boundary question stores a new array in c.faces, so the list of an earlier visit has to
    // be freed first or it would leak.
    free_faces(c);
    if (std::any_of(c.constraints, c.constraints + 4, [](int t) { return t != 0; }))
        SKIN_ask_curve_mesh_boundary(c.constraints, &c.faces, c.face_counts, &run.response);
    else
        pass_over(run);
    // Templates belong to the Simple construction alone; otherwise the step ends with the faces.
    if (!SKIN_menu_is_forward(run.response) || !memory().simple) return SKIN_step_end::advance;
    const double* tolerances = run.tolerances->values;
    for (;;) {
        SKIN_select_template(kFeatureType, 1, run.profiles[PRIMARY], tolerances, run.profiles[PRIMARY_TEMPLATE],
                             &run.response);
        if (run.response != SKIN_MENU_OK) break;
        SKIN_select_template(kFeatureType, 2, run.profiles[CROSS], tolerances, run.profiles[CROSS_TEMPLATE],
                             &run.response);
        // Back from the cross template drops the primary template and asks for it again. Back from
        // the primary template has already left the loop above and goes on to the menu as Back.
        if (run.response != SKIN_MENU_BACK) break;
        SKIN_menu_unselect(run.profiles[PRIMARY_TEMPLATE]);
    }
    return SKIN_step_end::advance;
}

SKIN_step_end ask_boolean(SKIN_menu_run_s& run, MeshMenu& c) {
    CMP_profile_s* const ordered[SKIN_MENU_PROFILES] = {run.profiles[PRIMARY], run.profiles[CROSS],
                                                        run.profiles[PRIMARY_TEMPLATE], run.profiles[CROSS_TEMPLATE],
                                                        run.profiles[SPINE]};
    SKIN_menu_boolean_step(run, ordered, &c.boolean);
    return SKIN_step_end::advance;
}

// A negative type_wanted asks whether either direction rebuilds at all; otherwise one direction
// must have exactly that type. No record counts as no rebuild.
bool any_rebuild(const REBUILD_data_s* r, int type_wanted) {
    if (r == nullptr) return false;
    for (int d = 0; d < 2; ++d)
        if (type_wanted < 0 ? r->rebuild_type[d] != REBUILD_NONE : r->rebuild_type[d] == type_wanted) return true;
    return false;
}

void show_rebuild_status(const REBUILD_data_s* r) {
    if (const int status = MODL_refit_get_rb_status()) MODL_refit_ui_disp_rb_err(status, r);
}

// The commit under its own mark; a failure goes back to it. Results -2 and
// -3 made the skin (with a note): they are kept.
int commit(SKIN_menu_run_s& run, unsigned* feature, int* note) {
    int mark = 0;
    JA_SESSION_set_undo_mark(UNDO_QJ_visible, kCreateMark, &mark);
    // Result -3, for example, gives NO_MATCH_NOTE and error 0, so the skin stays. Result 670946
    // gives no note, is returned as the error and is undone.
    const int result = JA_FEATURE_BUILDER_commit_feature(run.builder, feature);
    *note = result == -2 ? REBUILD_NOTE : result == -3 ? NO_MATCH_NOTE : NO_NOTE;
    const int error = *note != NO_NOTE ? 0 : result;
    if (mark != 0) {
        // The undo has to come before the deletion, since a deleted mark can no longer be gone
        // back to.
        brevel::end_all([&] { if (error != 0) JA_SESSION_undo_to_mark(mark, kCreateMark); },
                        // The skin joins the command's own step.
                        [&] { JA_SESSION_delete_undo_mark(mark, kCreateMark); });
    }
    return error;
}

SKIN_step_end create(SKIN_menu_run_s& run, MeshMenu& c) {
    // Back or Cancel from the boolean step reaches this point too and must not commit anything.
    if (!SKIN_menu_is_forward(run.response)) return SKIN_step_end::advance;
    CMP_select_profile_section_builders_free_data(&run.sections[0]);
    CMP_select_profile_section_builders_free_data(&run.sections[1]);
    SKIN_journal_feature_parameters(run.builder, run.parameters_data, kFeatureType, words());
    if (c.rebuild) SKIN_journal_surface_rebuilder_data(run.builder, c.rebuild);
    int total = 0;
    // The collectors of the four ends lie in one array, and the builder needs its full length:
    // counts of 1, 0, 2 and 0 give 3.
    for (const int n : c.face_counts) total += n;
    JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(run.builder, 4, c.face_counts, total, c.faces, 4,
                                                           c.constraints);
    unsigned feature = 0;
    int note = NO_NOTE;
    run.error = commit(run, &feature, &note);
    // The commit is over and the list has served its purpose; the next surface starts without
    // faces.
    free_faces(c);
    SKIN_unselect_menu_profiles(run.response, &run.deselect, run.profiles);
    if (run.error == 0) {
        SKIN_menu_announce_body(feature);
        SKIN_free_menu_profiles(run.profiles);
    } else {
        if (run.error == kNotIntersecting) {
            SKIN_report_non_intersecting_strings(run.profiles[PRIMARY], run.profiles[CROSS]);
            // This failure has been shown string by string. The error stays non-zero, so the notes
            // for a finished skin further down are still skipped.
            run.error = -1;
        } else if (run.error >= kFirstRebuildError && run.error <= kLastRebuildError) {
            if (any_rebuild(c.rebuild, -1)) show_rebuild_status(c.rebuild);
            run.error = -1;
        }
        cmerr(run.error);
        SKIN_reset_menu_profiles(run.profiles);
    }
    // The response is OK after a failure as well; run.error alone tells the two outcomes apart.
    run.response = SKIN_MENU_OK;
    if (run.error != 0) return SKIN_step_end::advance;
    if (note == REBUILD_NOTE && any_rebuild(c.rebuild, REBUILD_ADVANCED)) show_rebuild_status(c.rebuild);
    if (note == NO_MATCH_NOTE) {
        mtClearStatusArea();
        mtStatusArea(nat110("Created Surface Does Not Match A Selected String"));
    }
    return SKIN_step_end::advance;
}

SKIN_step_end run_mesh_step(SKIN_menu_run_s& run, void* data) {
    using StepFn = SKIN_step_end (*)(SKIN_menu_run_s&, MeshMenu&);
    // The entries stand in the order of Step. run.step is not checked here, so the caller must
    // keep it below STEP_COUNT.
    static constexpr StepFn kSteps[STEP_COUNT] = {&select_primaries, &select_crosses,          &select_spine,
                                                  &ask_parameters,   &ask_faces_and_templates, &ask_boolean,
                                                  &create};
    return kSteps[run.step](run, *static_cast<MeshMenu*>(data));
}

// The boundary words of the rebuild record, in constraint order.
int* constraint_word(REBUILD_data_s* r, int which) {
    // The four words are separate fields, not one array, so they have to be picked by name. Any
    // other index gives null, which the callers below treat as no constraint.
    switch (which) {
    case 0: return &r->boundary_continuity[0];
    case 1: return &r->boundary_continuity[1];
    case 2: return &r->host_reserved;
    case 3: return &r->boundary_continuity_3;
    default: return nullptr;
    }
}

}  // namespace

int SKIN_mesh_constraint(const REBUILD_data_s* rebuild, int which) {
    // The cast only lets the shared lookup be used; nothing is written. A null record or an index
    // outside 0 to 3 reads as 0, the same as an unconstrained end.
    int* word = rebuild ? constraint_word(const_cast<REBUILD_data_s*>(rebuild), which) : nullptr;
    return word ? *word : 0;
}

void SKIN_mesh_set_constraint(REBUILD_data_s* rebuild, int which, int type) {
    if (int* word = rebuild ? constraint_word(rebuild, which) : nullptr) *word = type;
}

void SKIN_mesh_set_rebuild_text(REBUILD_data_s* rebuild, int which, const char* text) {
    if (rebuild == nullptr || rebuild->tolerance_text == nullptr || which < 0 || which >= REBUILD_tolerance_count)
        return;
    // The copy is made before the old text is freed, so `text` may point at the very string it
    // replaces. A null `text` is stored as an empty string.
    char* copy = SM_string_copy(text ? text : "");
    if (copy == nullptr) return;  // the text it had stays
    SM_free(rebuild->tolerance_text[which]);
    rebuild->tolerance_text[which] = copy;
}

void SKIN_report_non_intersecting_strings(const CMP_profile_s* primary, const CMP_profile_s* cross) {
    const int possible = SKIN_menu_string_count(primary) * SKIN_menu_string_count(cross);
    // One count followed by two numbers for each possible pair: 3 primaries and 4 crosses give 12
    // pairs and 25 values. There is room for at least one pair even when a profile has no strings.
    std::vector<int> values(static_cast<std::size_t>(1 + 2 * std::max(possible, 1)), 0);
    if (k43_error_read_int_array(static_cast<int>(values.size()), values.data()) != 0) return;
    const int room = static_cast<int>(values.size() - 1) / 2;
    // The count comes from the error data, so it is limited to the pairs the buffer can hold
    // before it is used as an index.
    const int pairs = std::clamp(values[0], 0, room);
    for (int i = 0; i < pairs; ++i) {
        // The stored indices start at 0 and the display counts from 1: values 1, 0, 2 mean one
        // pair, the first primary and the third cross string.
        const int first = values[static_cast<std::size_t>(1 + 2 * i)] + 1;
        const int second = values[static_cast<std::size_t>(2 + 2 * i)] + 1;
        CMP_show_output_cmp_profile(true, true, primary, first);
        CMP_show_output_cmp_profile(true, true, cross, second);
        // The guard belongs to one pass of the loop, so each pair loses its highlight after its
        // dialog and before the next pair lights up.
        brevel::ScopeExit unlit([&] {
            brevel::end_all([&] { CMP_show_output_cmp_profile(false, true, primary, first); },
                            [&] { CMP_show_output_cmp_profile(false, true, cross, second); });
        });
        const char* lines[] = {nat110("Highlighted strings do not intersect within tolerance")};
        mtErrorDialog(nat110("Error"), lines, 1, false, nullptr);
    }
}

void SKIN_create_mesh_menu() {
    MeshMenu command;
    // The guard refers to `command`, which must therefore be declared first, since locals are
    // destroyed in reverse order. It frees the faces and the rebuild record, and saves the rebuild
    // values for the next run, however the menu is left.
    brevel::ScopeExit ending([&command] {
        brevel::end_all([&] { free_faces(command); }, [&] { end_rebuild(command); });
    });
    // The address of `command` comes back to run_mesh_step as its untyped data pointer, so it has
    // to point at a MeshMenu that lives until SKIN_run_menu returns.
    const SKIN_menu_command_s frame{kTitle, "DSN_fff_curve_mesh", kFeatureType, STEP_COUNT, 5, &run_mesh_step,
                                    &command};
    SKIN_run_menu(frame, &memory().tolerances);
    ending.end();
}
