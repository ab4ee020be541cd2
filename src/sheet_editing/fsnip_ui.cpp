// Snip Facet Body's command: a request built from the dialog's state, the
// comparison with the previewed request, one engine run under an internal
// mark, the preview that OK and Apply commit instead of cutting again, and
// the commit that gives each source body its kept piece's mesh so it keeps
// its tag.
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity_display.h"
#include "hxfeature/cmerr.h"
#include "hxmesh/facet_body.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "sheet_editing/fsnip.h"
#include "sheet_editing/futil_array.h"
#include "sheet_editing/futil_command.h"

namespace fsnip {
// Turns the dialog's state into a cut and keeps one result between preview and commit. The dialog
// calls the preview and apply functions here; both build a request from the command data, compare
// it with the saved one, run the engine when they differ, and pass the result to one display
// routine whose preview flag decides between showing the pieces and committing them. The shared
// state is this single module object, whose saved request owns the arrays of the previewed pieces
// while the preview is valid. The command mark is set before the preview mark, so undoing goes
// from the preview back to the command.
Module& module() {
    static Module m;
    return m;
}
}  // namespace fsnip

using futil::elements;

namespace {

constexpr const char* kTitle = "Snip Facet Body";
constexpr const char* kPreviewMark = "Snip Preview";
constexpr const char* kEngineMark = "Perform Snip Operation";

using fsnip::module;

// Copies count elements into a block that the caller owns. It answers null for a null source, a
// count of zero or less, or a failed allocation, so callers set their own count from the returned
// pointer and don't claim elements that were not copied.
template <typename T>
T* copy_block(const T* from, int count) {
    if (from == nullptr || count <= 0) return nullptr;
    auto* out = static_cast<T*>(SM_alloc(static_cast<std::size_t>(count) * sizeof(T)));
    if (out != nullptr) std::memcpy(out, from, static_cast<std::size_t>(count) * sizeof(T));
    return out;
}

double squared(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Order counts: the same tags picked in another order make a different request. The caller
// compares the counts first; a count of 0 answers true without touching either pointer.
bool same_tags(const tag_t* a, const tag_t* b, int count) {
    for (int i = 0; i < count; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The kept side: both pieces with Divide, else the first or the second.
bool keeps(const FSNIP_UI_appl_data_s& d, const FSNIP_snip_apply_data_s& r, bool first) {
    return r.divide != 0 || d.keep_first == first;
}

void delete_pieces(const FSNIP_snip_apply_data_s& r) {
    for (const auto& [pieces, count] : {std::pair{r.first_pieces, r.first_count}, std::pair{r.second_pieces, r.second_count}})
        for (int i = 0; i < count; ++i)
            if (pieces[i] != NULL_TAG) UPDATE_log_entity_to_delete(pieces[i]);
    UPDATE_do_delete_no_update();
}

}  // namespace

// Builds a request that owns copies of the lists, so the dialog can change its own while the
// request lives on as the saved preview. The caller passes an initialised request and frees it
// later. Cutter data is filled for the current method only; the rest stays null.
void FSNIP__fill_apply_data(FSNIP_UI_appl_data_s* d, FSNIP_snip_apply_data_s* r) {
    const FSNIP_settings_s& s = *d->settings;
    r->method = s.method;
    r->divide = s.divide, r->edit_copy = s.edit_copy;
    r->near_facets_only = s.near_facets_only, r->boundary_facets = s.boundary_facets;
    r->bodies = copy_block(elements<tag_t>(d->bodies), d->bodies.count);
    r->body_count = r->bodies ? d->bodies.count : 0;

    // In a context, coordinates are converted in the request's copies alone. The command data
    // keeps its own values, so filling a second request does not convert them twice.
    const bool in_context = CONTEXT_ask_in_context();
    if (d->region_points.count > 0) {
        r->seed_points = static_cast<double*>(SM_alloc(static_cast<std::size_t>(d->region_points.count) * 3 * sizeof(double)));
        for (int k = 0; r->seed_points != nullptr && k < d->region_points.count; ++k) {
            double* seed = r->seed_points + 3 * k;
            std::memcpy(seed, elements<double*>(d->region_points)[k], 3 * sizeof(double));
            if (in_context) CONTEXT_adjust_point(3, seed, 4, seed);
            r->seed_count = k + 1;
        }
    }
    if (s.method == FSNIP_METHOD_CURVES) {
        r->curves = copy_block(elements<tag_t>(d->curves), d->curves.count);
        r->curve_count = r->curves ? d->curves.count : 0;
        r->projection = s.project_along;
        // The view direction is read again for each request, since the view may have been turned
        // after the option was chosen. It is elements 6 to 8 of the view matrix; if the view can't
        // be read, the direction held so far is used.
        if (r->projection == FSNIP_PROJECT_VIEW) {
            double view[9];
            if (DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view) == 0) std::memcpy(d->direction, view + 6, sizeof d->direction);
        }
        std::memcpy(r->vector, d->direction, sizeof r->vector);
    } else if (s.method == FSNIP_METHOD_PLANE) {
        if (d->plane != nullptr && (r->plane = FSNIP__new_plane()) != nullptr) {
            *r->plane = *d->plane;
            if (r->plane->explicit_plane != 0 && in_context) {
                CONTEXT_adjust_matrix(3, r->plane->orientation, 4, r->plane->orientation);
                CONTEXT_adjust_point(3, r->plane->origin, 4, r->plane->origin);
            }
        }
    } else if (d->regions.count > 0) {
        r->regions = static_cast<region_sel_info_s*>(SM_calloc(static_cast<std::size_t>(d->regions.count), sizeof(region_sel_info_s)));
        for (int i = 0; r->regions != nullptr && i < d->regions.count; ++i) {
            const region_sel_info_s& from = elements<region_sel_info_s>(d->regions)[i];
            region_sel_info_s& to = r->regions[i];
            FUTIL_init_region_data(&to);
            FUTIL_copy_region_data(&from, &to);
            // The request carries the polygon, not the vertices.
            to.vertex_ids.count = 0;
            if (in_context) FUTIL_xform_asm_to_part_coords(&to);
            r->region_count = i + 1;
        }
    }
}

// Tells whether a new cut is needed. Divide and Edit a Copy are left out because they only change
// what is shown and kept of the same pieces. Near Facets Only and Boundary Facets are left out
// too: their callbacks discard a valid preview, which empties the saved request.
bool FSNIP__is_request_changed(const FSNIP_snip_apply_data_s* r) {
    const FSNIP_snip_apply_data_s& saved = module().saved;
    if (r->method != saved.method || r->body_count != saved.body_count || r->seed_count != saved.seed_count) return true;
    if (!same_tags(r->bodies, saved.bodies, r->body_count)) return true;
    if (r->method == FSNIP_METHOD_CURVES) {
        // The limit applies to a squared distance, so 1e-12 stands for a length of 1e-6. A
        // direction of (0, 0, 1) against (0.001, 0, 1) gives 1e-6, which is above the limit and
        // asks for a new cut.
        return r->curve_count != saved.curve_count || r->projection != saved.projection ||
               squared(r->vector, saved.vector) > 1e-12 || !same_tags(r->curves, saved.curves, r->curve_count);
    }
    if (r->method == FSNIP_METHOD_PLANE) {
        // A missing plane on either side counts as changed. Two explicit planes both have a null
        // entity, so their origins and orientations have to be compared number by number.
        if (r->plane == nullptr || saved.plane == nullptr || r->plane->entity != saved.plane->entity) return true;
        if (r->plane->explicit_plane != 0 && saved.plane->explicit_plane != 0) {
            for (int i = 0; i < 3; ++i)
                if (std::fabs(r->plane->origin[i] - saved.plane->origin[i]) > 1e-6) return true;
            for (int i = 0; i < 9; ++i)
                if (std::fabs(r->plane->orientation[i] - saved.plane->orientation[i]) > 1e-6) return true;
        }
        return false;
    }
    if (r->region_count != saved.region_count) return true;
    for (int i = 0; i < r->region_count; ++i)
        if (!FUTIL_is_region_same(&r->regions[i], &saved.regions[i])) return true;
    return false;
}

// Fills the request and runs the engine only if it differs from the saved one. The answer is
// FSNIP_UNCHANGED, 0 for a cut whose arrays now belong to the request, or the engine's code after
// the error has been shown and its work undone. The caller frees the request in all three cases.
int FSNIP__apply_snip(FSNIP_UI_appl_data_s* d, FSNIP_snip_apply_data_s* r) {
    FSNIP__fill_apply_data(d, r);
    if (!FSNIP__is_request_changed(r)) return FSNIP_UNCHANGED;
    int status = 0;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, kEngineMark, &status);
    const bool marked = status == 0 && mark != 0;
    // An error that leaves the engine takes back what it made under its mark.
    brevel::ScopeExit undo_engine([&] {
        if (!marked) return;
        brevel::end_all([&] { UNDO_QJ_undo_to_mark(mark, kEngineMark); },
                        [&] { UNDO_QJ_delete_to_mark(mark, kEngineMark); });
    });
    const int result = FACET_trm(r);
    // From here the result code decides what happens to the mark, so the guard for thrown errors
    // must not undo it as well.
    undo_engine.release();
    if (result != 0) {
        FSNIP__display_error(result);
        if (marked) {
            if (int undo = UNDO_QJ_undo_to_mark(mark, kEngineMark); undo != 0)
                ERROR_internal("fsnip_ui", 2432, "UNDO Snip failed %d", undo);
        }
    }
    if (marked) UNDO_QJ_delete_to_mark(mark, kEngineMark);
    return result;
}

// The kept side comes from the command data and not from the request, so Switch Region needs no
// new cut. With Edit a Copy and Divide off and keep_first true, a preview hides the sources, shows
// the first pieces and hides the second.
void FSNIP__show_snip_result(FSNIP_UI_appl_data_s* d, FSNIP_snip_apply_data_s* r) {
    const bool keep_first = keeps(*d, *r, true), keep_second = keeps(*d, *r, false);
    if (r->preview) {
        FUTIL_display_tags(r->source_bodies, r->source_count, r->edit_copy != 0);
        FUTIL_display_tags(r->first_pieces, r->first_count, keep_first);
        FUTIL_display_tags(r->second_pieces, r->second_count, keep_second);
        return;
    }
    // Pieces pair with their source by position; a zero entry is skipped.
    const int n = std::min({r->source_count, r->first_count, r->second_count});
    if (r->edit_copy == 0) {
        for (int i = 0; i < n; ++i) {
            const tag_t source = r->source_bodies[i], first = r->first_pieces[i], second = r->second_pieces[i];
            if (source == NULL_TAG) continue;
            if (r->divide != 0) {
                if (second != NULL_TAG) {
                    // The source takes over the first piece, so the second remains as a new body
                    // and is put on the source's layer.
                    ES_set_layer(second, ES_ask_entity_layer(source));
                    FUTIL_display_tags(&second, 1, 1);
                }
                if (first != NULL_TAG) {
                    FACET_swap_standalone_topology_data(first, source);
                    UPDATE_log_entity_to_delete(first);
                }
                continue;
            }
            const tag_t kept = d->keep_first ? first : second, other = d->keep_first ? second : first;
            if (kept != NULL_TAG) {
                // The source's tag must survive, so the topologies are exchanged before the piece
                // is logged for deletion: what goes then is the piece's tag with the old, uncut
                // mesh.
                FACET_swap_standalone_topology_data(kept, source);
                UPDATE_log_entity_to_delete(kept);
            }
            if (other != NULL_TAG) UPDATE_log_entity_to_delete(other);
        }
        UPDATE_do_delete_no_update();
        FUTIL_display_tags(r->source_bodies, r->source_count, 1);
        return;
    }
    if (r->divide != 0) {
        FUTIL_display_tags(r->first_pieces, r->first_count, 1);
        FUTIL_display_tags(r->second_pieces, r->second_count, 1);
    } else {
        tag_t* kept = d->keep_first ? r->first_pieces : r->second_pieces;
        tag_t* other = d->keep_first ? r->second_pieces : r->first_pieces;
        FUTIL_display_tags(kept, n, 1);
        for (int i = 0; i < n; ++i)
            if (other[i] != NULL_TAG) UPDATE_log_entity_to_delete(other[i]);
    }
    UPDATE_do_delete_no_update();
}

void FSNIP__display_error(int code) {
    struct Message {
        int code;
        std::vector<const char*> lines;
    };
    static const Message kMessages[] = {
        {-3, {"Cannot snip the face.", "Keldon failure occurred."}},
        {-2, {"Cannot snip the face.", "Numerical errors occurred."}},
        {1, {"Cannot snip the face.", "Curves do not reach the extent of the facet body,", "or do not form a closed mesh."}},
        {2, {"Cannot snip the face.", "Region/Curve(s) does not lie on the facet body."}},
        {3, {}},
        {100, {"Snip operation aborted."}},
    };
    std::vector<const char*> lines{"Cannot snip the face."};
    for (const Message& m : kMessages)
        if (m.code == code) lines = m.lines;
    // Code 3 has an entry without lines and so shows nothing, while a code without an entry, such
    // as 7, gets the single default line.
    if (lines.empty()) return;
    mtInformationDialog(kTitle, lines.data(), static_cast<int>(lines.size()), false, nullptr);
}

// Takes the cheapest way to a preview: a valid one is only shown again, an unchanged request
// reuses the saved cut, and otherwise the engine runs. It returns 0 even when the cut fails; the
// outcome is in preview_valid.
int FSNIP__preview_snip(FSNIP_UI_appl_data_s* d) {
    fsnip::Module& m = module();
    m.saved.preview = true;
    if (m.preview_valid) {
        FSNIP__show_snip_result(d, &m.saved);
        return 0;
    }
    // The mark must precede the cut, because undoing the preview goes back to it and so removes
    // the pieces.
    FUTIL_set_preview_undo_mark(&m.preview_mark, kPreviewMark);
    FSNIP_snip_apply_data_s request;
    FSNIP__init_apply_data(&request);
    // The request's blocks go with it unless it becomes the saved preview.
    brevel::ScopeExit free_request([&request] { FSNIP__free_apply_data(&request); });
    request.preview = true;
    const int result = FSNIP__apply_snip(d, &request);
    if (result == FSNIP_UNCHANGED) {
        FSNIP__free_apply_data(&request);
        FSNIP__show_snip_result(d, &m.saved);
        m.preview_valid = true;
    } else if (result == 0) {
        FSNIP__show_snip_result(d, &request);
        delete_pieces(m.saved);
        FSNIP__free_apply_data(&m.saved);
        // The plain copy hands all the arrays to the saved request. Emptying the local one
        // afterwards keeps the guard from freeing the same blocks.
        m.saved = request;
        FSNIP__init_apply_data(&request);
        m.preview_valid = true;
    } else {
        FSNIP__free_apply_data(&request);
        FUTIL_undo_preview(&m.preview_mark, kPreviewMark);
        fsnip::show_selections(d);
        m.preview_valid = false;
    }
    return 0;
}

namespace fsnip {

void invalidate_preview(FSNIP_UI_appl_data_s*) {
    Module& m = module();
    FUTIL_undo_preview(&m.preview_mark, kPreviewMark);
    FSNIP__free_apply_data(&m.saved);
    m.preview_valid = false;
}

// Empty lists and selections, the body step active again.
void start_over(FSNIP_UI_appl_data_s* d) {
    // The lists are freed first because init_appl_data overwrites their descriptors without
    // freeing. Passing false keeps the dialog, the selection block and the command mark.
    clear_lists(d);
    init_appl_data(d, false);
    MT_set_active_step(d->dialog, 2, 0);
    switch_step(d, 0);
}

// Success answers 0 or FSNIP_UNCHANGED, the latter when the previewed cut was committed as it
// stood. After any other code the lists are empty and the dialog is back at the body step.
int apply(FSNIP_UI_appl_data_s* d, bool ok) {
    Module& m = module();
    // A region still being drawn is closed and added first, so that it takes part in a request
    // built below.
    if (d->method == FSNIP_METHOD_REGION && d->step == 1) {
        if (d->crayon.state == CRAYON_STATE_STARTED || d->crayon.state == CRAYON_STATE_DRAWING) {
            if (CRAYON__close_region(&d->crayon, false) == 0) add_region(d);
        }
        CRAYON__deactivate_crayon(&d->crayon, 1, 1);
    }
    FSNIP_snip_apply_data_s request;
    FSNIP__init_apply_data(&request);
    brevel::ScopeExit free_request([&request] { FSNIP__free_apply_data(&request); });
    int result = FSNIP_UNCHANGED;
    if (!m.preview_valid) {
        try {
            result = FSNIP__apply_snip(d, &request);
        } catch (Norvik::Error::Exception& error) {
            error.addLocation("fsnip_ui", 1414);
            result = error.askCode();
        }
    }
    if (result != 0 && result != FSNIP_UNCHANGED) {
        clear_all_temp_graphics(d);
        m.preview_valid = false;
        FUTIL_undo_preview(&m.preview_mark, kPreviewMark);
        show_selections(d);
        FSNIP__free_apply_data(&m.saved);
        FSNIP__free_apply_data(&request);
        start_over(d);
        update_dialog(d);
        return result;
    }
    clear_all_temp_graphics(d);
    if (result == FSNIP_UNCHANGED) {
        // Clearing the flag turns the display call into the commit.
        m.saved.preview = false;
        FSNIP__show_snip_result(d, &m.saved);
    } else {
        FSNIP__show_snip_result(d, &request);
    }
    m.preview_valid = false;
    // The preview mark is cleared, not undone, because the pieces have become the result.
    FUTIL_clear_preview_undo_mark(&m.preview_mark, kPreviewMark);
    UPDATE_do_update_no_message();
    FSNIP__free_apply_data(&m.saved);
    FSNIP__free_apply_data(&request);
    if (!ok) {
        // A fresh mark after Apply limits a later Cancel to what was done since.
        d->command_mark = futil::set_command_mark(kTitle);
        start_over(d);
    }
    update_dialog(d);
    return result;
}

int cancel(DLG_cb_data_s* dialog, FSNIP_UI_appl_data_s* d) {
    invalidate_preview(d);
    futil::undo_command_mark(&d->command_mark, kTitle);
    mtPromptArea("");
    mtEndEventLoop(dialog, MT_CANCEL_RESPONSE);
    return 1;
}

}  // namespace fsnip

void FSNIP_create() {
    FSNIP_UI_appl_data_s data{};
    fsnip::Module& m = module();
    data.settings = &m.settings;
    // This option starts at 0 in each run; the other settings keep their last values.
    m.settings.project_along = 0;
    m.preview_valid = m.selection_changed = false;
    // The client data is given back from the moment its first block exists.
    brevel::ScopeExit release([&data] { fsnip::cleanup_client_data(&data); });
    fsnip::init_appl_data(&data, true);
    FUTIL_clear_preview_undo_mark(&m.preview_mark, kPreviewMark);
    data.command_mark = futil::set_command_mark(kTitle);
    // Whatever ends the dialog other than its own OK or Cancel takes back the
    // preview and everything since the command's mark.
    brevel::ScopeExit roll_back([&data, &m] {
        m.preview_valid = false;
        brevel::end_all([&m] { FUTIL_undo_preview(&m.preview_mark, kPreviewMark); },
                        [&m] { FSNIP__free_apply_data(&m.saved); },
                        [&data] { futil::undo_command_mark(&data.command_mark, kTitle); });
    });
    try {
        brevel::HelpContext help("DSN_snip_facet_body");
        fsnip::create_dialog(&data);
    } catch (Norvik::Error::Exception& error) {
        error.addLocation("fsnip_ui", 358);
        roll_back.end();
        CMERR_print_error(error.askCode());
        return;
    }
    // OK, Apply and Cancel have settled their marks themselves, so a normal return must not undo
    // anything.
    roll_back.release();
}
