// The per-move undo marks and the line drag of the move-pole drag dialog.
#include "handles/bs_edit_drag.h"

#include <cstdio>
#include <vector>

#include "hxdialog/mt.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity_query.h"
#include "hxeval/ev_routines.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/bs_pole_drag.h"
#include "hxundo/undo.h"

namespace brevel::bsedit {

namespace {
constexpr int kDragMenubarButton = 7173;  // unavailable while a pole drag previews the face
}  // namespace

double micro_factor(int choice) {
    // The index is the position picked in the "Micro Positioning" menu, so this order must match
    // the labels in run_edit_dialog: choice 2 gives 0.001.
    static constexpr double kFactors[] = {0.1, 0.01, 0.001, 0.0001};
    if (choice < 0 || choice >= 4) return kFactors[0];
    return kFactors[choice];
}

int constraint_for_selection(int selection_mode, int constraint) {
    // refresh_sensitivity disables the plane entry by the same rule; the two must stay in step.
    if (selection_mode != BS_EDIT_SINGLE && constraint == ON_TANGENT_PLANE) return ALONG_NORMAL;
    return constraint;
}

std::string MoveMarks::next_name() const {
    char name[32];
    // The number comes from the marks held, not from a counter: with two held the name is "Move
    // Pole-3", and after one undone() it is "Move Pole-2".
    std::snprintf(name, sizeof name, "Move Pole-%d", moves() + 1);
    return name;
}

int MoveMarks::add_move() {
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, next_name().c_str());
    if (mark != 0) marks_.push_back(mark);
    return mark;
}

void MoveMarks::undone() {
    // A move whose mark could not be set was not stored, so there may be nothing to take back.
    if (!marks_.empty()) marks_.pop_back();
}

void MoveMarks::publish() {
    // Marks the designer has since undone past no longer exist; the host
    // answers those with an error that changes nothing.
    for (int mark : marks_) UNDO_QJ_set_mark_visibility(mark, nullptr, UNDO_QJ_visible);
    marks_.clear();
}

void LineDrag::press(bool micro, double factor) {
    // last_ is left alone here, so a second drag of the same pole continues from where the first
    // one ended.
    first_motion_ = true;
    micro_ = micro;
    factor_ = factor;
}

std::optional<double> LineDrag::motion(double t) {
    // Scaling comes before the offset is taken, so both share one scale. With last_ 0.5 and factor
    // 0.1, a grab at t = 2 scales to 0.2, gives offset 0.3 and returns 0.5; moving on to t = 3
    // returns 0.6.
    if (micro_) t *= factor_;
    // Where the cursor grabbed the line becomes where the pole already is.
    const double offset = first_motion_ ? last_ - t : offset_;
    const double parameter = t + offset;
    // A rejected parameter must not become the last one: the next motion
    // would continue from it.
    if (h805(parameter) != 0) return std::nullopt;
    // Stored only once the parameter is accepted: if the first motion is rejected, the next one
    // still counts as the first and takes a new offset.
    offset_ = offset;
    first_motion_ = false;
    last_ = parameter;
    return parameter;
}

void point_on_line(const double p[3], const double q[3], double t, double out[3]) {
    // t is not clamped, so the pole can go past either end: from x = 0 to x = 2, t = 1.5 gives x =
    // 3.
    for (int k = 0; k < 3; ++k) out[k] = (1 - t) * p[k] + t * q[k];
}

bool cursor_on_line(tag_t view, const double screen[2], const double p[3], const double q[3], double* t,
                    ModelToView map) {
    double vp[3], vq[3], cursor[3];
    if (map(view, p, vp) != 0 || map(view, q, vq) != 0) return false;
    if (h202(vp, vq) != 0) return false;  // the line is seen end-on
    const UIPOS_position_s at{screen[0], screen[1], view};
    if (UIPOS_view_to_vdc(&at, cursor) != 0) return false;
    return h314(cursor, vp, vq, t) == 0;
}

tag_t hidden_during_drag(const BS_EDIT_POLES_s& ps) {
    if (ps.hidden_entity == nullptr) return NULL_TAG;
    tag_t edited = *static_cast<tag_t*>(ps.hidden_entity);
    if (edited == NULL_TAG) return NULL_TAG;
    tag_t second = NULL_TAG;
    int usable = 0;
    es7034(&edited, &second, &usable);
    return usable == 1 ? edited : NULL_TAG;
}

bool load_live_poles(const BS_EDIT_POLES_s& ps, BSURF_DATA* live) {
    const int id = ps.fcp_ids[0];
    // The id indexes the table below, so its range is checked first; 0 counts as no id.
    if (live == nullptr || id <= 0 || id >= FCP_TABLE_SIZE) return false;
    auto* const* rows = static_cast<double* const*>(EV_ask_fcp_table()->entry[id]);
    const int per_row = ps.definition[0], n_rows = ps.definition[1];
    // The loops read by the definition's counts and write into the live grid, so both must agree
    // before anything is copied.
    if (rows == nullptr || per_row != live->n_poles_u || n_rows != live->n_poles_v) return false;
    for (int j = 0; j < n_rows; ++j)
        for (int i = 0; i < per_row; ++i)
            for (int k = 0; k < 4; ++k) BSURF_pole(live, i, j)[k] = rows[j][4 * i + k];
    BSURF_reset_cache(live);
    return true;
}

void draw_live_markers(const BS_EDIT_POLES_s& ps, BSURF_DATA* live) {
    std::vector<double*> rows;
    // These pointers lead straight into the live surface, which relies on the poles of a row lying
    // one after another.
    for (int j = 0; j < live->n_poles_v; ++j) rows.push_back(BSURF_pole(live, 0, j));
    const int id = FCP_allocate_id(EV_ask_fcp_table(), rows.data());
    if (id == 0) return;  // no free id: the markers wait for the next redraw
    j4311a(ps.definition, id);
    // Markers are redrawn at each successful drag motion, so an id kept here would soon use up the
    // table.
    FCP_free_id(id);
}

PoleDragPreview::PoleDragPreview(tag_t hide, tag_t face, int u_lines, int v_lines, int resolution, tag_t original) {
    hidden_.emplace(hide);
    if (resolution != 0) animation_.emplace(face, u_lines, v_lines, resolution, original);
    else animation_.emplace(face, u_lines, v_lines, original);
}

void PoleDragPreview::end() {
    // end_drag, the dialog's scope exit and the destructor can each get here, so ending twice must
    // do no harm.
    brevel::end_all([this] { hidden_.end(); }, [this] { animation_.end(); }, [this] { menubar_.end(); });
}

// Separate from the constructor because begin_drag shows the first preview in between.
void PoleDragPreview::lock_menubar() { menubar_.emplace(std::initializer_list<int>{kDragMenubarButton}); }

int commit_drag(BS_EDIT_DATA_s& d, BSURF_DATA* live, int response) {
    if (response == MT_CANCEL_RESPONSE) return response;
    if (response == MT_BACK_RESPONSE) {
        j4311a(d.poles->definition, d.poles->fcp_ids[0]);
        return response;
    }
    // The face is touched only if the kernel surface could be created; a failure of either step
    // becomes Cancel.
    if (BSRF_create_surf_with_pars(live) != 0 || qxresu(d.face, live) != 0) {
        const char* text = "Could not edit surface";
        mtMessage(MT_MESSAGE_ERROR, &text, 1);
        return MT_CANCEL_RESPONSE;
    }
    d.pending = false;
    DSS_REGEN_regen_object(d.face);
    return MT_OK_RESPONSE;
}

}  // namespace brevel::bsedit
