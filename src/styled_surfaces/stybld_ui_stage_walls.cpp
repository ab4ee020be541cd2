// Styled blend wall stages: the sewed sheet of each face chain (a datum
// plane may stand alone as the second wall), the wall stages that outdate
// what depends on a wall, the geometry of the adjacent blends and the
// trimming edges set against the walls and the curves.
#include "hxeval/evcrv.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxeval/evsrf.h"
#include "hxmessages/messages.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Carries the walls, adjacent blends and trimming edges from their input to a current status slot
// in the shared record. One body serves both sides: the wall, blend or edge number picks the
// slots, and the path picks the wording of the messages. set_wall builds the sheet whenever it is
// called, and update_wall calls it first when there is no sheet yet. The adjacent and trim stages
// do nothing unless their slot is out of date. On success a slot is set current before its
// dependants are outdated; on failure it stays out of date, so the next call tries again.
struct WallSlots {
    tag_t*& faces;
    std::int32_t& count;
    std::uint32_t& sheet;
    std::int32_t& status;
    int no_faces;
    StybldStage sheet_stage;
    StybldStage wall_stage;
};

// The members are references into the record, so a write through them changes the record itself. A
// number other than 1 is taken as wall 2.
WallSlots wall_of(STYBLD_data_s* data, int wall) {
    if (wall == 1)
        return {data->wall1_faces, data->num_wall1_faces, data->wall1_sheet, data->status_wall1,
                STYBLD_NO_FACES_WALL1, StybldStage::sheet1, StybldStage::wall1};
    return {data->wall2_faces, data->num_wall2_faces, data->wall2_sheet, data->status_wall2,
            STYBLD_NO_FACES_WALL2, StybldStage::sheet2, StybldStage::wall2};
}

// Deletes the wall's sheet when the kernel still knows it and forgets it.
void delete_sheet(std::uint32_t& sheet) {
    const tag_t kernel = static_cast<tag_t>(sheet);
    // The slot is cleared even when the kernel no longer knows the entity, so no stale tag stays
    // behind. The copy above is needed because the deletion comes after the clearing.
    sheet = 0;
    if (kernel != NULL_TAG && JQ_ENTITY_is(kernel)) JQ_ENTITY_delete(1, &kernel);
}

bool is_datum_plane(tag_t entry) { return entry != NULL_TAG && RM_ask_entity_type(entry) == ENTITY_TYPE_DATUM_PLANE; }

// A datum plane is a wall of its own only: among faces it is refused.
// True when the entries hold one after a face (the sheet is then gone).
bool refuse_mixed_datum(STYBLD_data_s* data, StybldPath path) {
    // A null list counts as empty, whatever count is stored with it.
    const int n = data->wall2_faces != nullptr ? data->num_wall2_faces : 0;
    // The flag can be 1 only for a list of exactly one entry. One face, an empty list or several
    // entries all give 0.
    if (n != 1) data->wall2_is_datum = 0;
    if (n == 1) data->wall2_is_datum = is_datum_plane(data->wall2_faces[0]) ? 1 : 0;
    if (n < 2) return false;
    // The scan covers the first entry too, so {face, datum} and {datum, face} are both refused.
    for (int i = 0; i < n; ++i)
        if (is_datum_plane(data->wall2_faces[i])) {
            delete_sheet(data->wall2_sheet);
            mtStatusArea(nat110(STYBLD_UI__text(StybldText::datum_after_face, path)));
            return true;
        }
    return false;
}

int set_wall(STYBLD_data_s* data, int wall, StybldPath path) {
    // A refused list returns 0 and outdates nothing here; the sheet slot of 0 is what tells a
    // caller. This call must come before the text is chosen, because it sets wall2_is_datum.
    if (wall == 2 && refuse_mixed_datum(data, path)) return 0;
    const StybldText text = wall == 1                ? StybldText::building_wall1
                            : data->wall2_is_datum ? StybldText::updating_datum
                                                   : StybldText::building_wall2;
    mtStatusArea(nat110(STYBLD_UI__text(text, path)));
    WallSlots w = wall_of(data, wall);
    if (w.faces != nullptr && w.count > 0) {
        const int result = STYBLD__make_sewed_sheet(data, wall, false);
        // The dependants are outdated even when sewing failed, since what they were built from has
        // changed or been lost.
        STYBLD_UI__outdate_after(data, w.sheet_stage, path);
        return result;
    }
    // An empty wall is a result of its own: the old sheet goes, the dependants are outdated and
    // the wall's "no faces" number is returned.
    delete_sheet(w.sheet);
    STYBLD_UI__outdate_after(data, w.sheet_stage, path);
    return w.no_faces;
}

int update_wall(STYBLD_data_s* data, int wall, StybldPath path) {
    WallSlots w = wall_of(data, wall);
    if (w.faces == nullptr || w.count <= 0) return w.no_faces;
    // The status is read only after this build. As w refers to the record, a slot that set_wall
    // outdated is seen in the same call.
    if (w.sheet == 0)
        if (const int result = set_wall(data, wall, path); result != 0) return result;
    if (w.status != STYBLD_STATUS_OUT_OF_DATE) return 0;
    // The wall stage builds nothing itself; it passes the change on to the wall's dependants once
    // and then rests until outdated again.
    w.status = STYBLD_STATUS_CURRENT;
    STYBLD_UI__outdate_after(data, w.wall_stage, path);
    return 0;
}

int read_adjacent(STYBLD_data_s* data, int which, StybldPath path) {
    // The blend number counts from 1, while the record's arrays count from 0.
    std::int32_t& status = which == 1 ? data->status_adjacent1 : data->status_adjacent2;
    // A blend that was not chosen has no feature record, which is no error: the stage has nothing
    // to do.
    if (data->adjacent_frecs[which - 1] == nullptr || status != STYBLD_STATUS_OUT_OF_DATE) return 0;
    const bool first = which == 1;
    mtStatusArea(nat110(STYBLD_UI__text(first ? StybldText::retrieving_blend1 : StybldText::retrieving_blend2, path)));
    int result = STYBLD_REFUSED;  // the blend's record could not be read
    if (STYBLD_data_s* adjacent = STYBLD_UI__adjacent_data(data, which - 1)) {
        STYBLD_adjacent_s& group = data->adjacent[which - 1];
        // The old surface and curve are freed and nulled before the read, so a failed read cannot
        // leave pointers to freed memory in the group.
        if (group.surface != nullptr) evsrff(group.surface);
        if (group.curve != nullptr) evcrvf(group.curve);
        group.surface = nullptr;
        group.curve = nullptr;
        // The direction flag passes through a local int and is written back even when the read
        // fails.
        int same_direction = group.same_direction;
        result = STYBLD__update_body_geometry(adjacent, group.edge, group.link, &group.boundary_tag, &group.surface,
                                              &group.curve, &group.parameter, &same_direction);
        group.same_direction = same_direction;
        if (result == 0) {
            status = STYBLD_STATUS_CURRENT;
            STYBLD_UI__outdate_after(data, first ? StybldStage::adjacent1 : StybldStage::adjacent2, path);
            return 0;
        }
    }
    // Both failures end here: no adjacent record (STYBLD_REFUSED) and a geometry update that
    // returned its own code.
    STYBLD_UI__error_box(STYBLD_UI__text(first ? StybldText::no_info_blend1 : StybldText::no_info_blend2, path));
    return result;
}

}  // namespace

int STYBLD_set_wall_1(STYBLD_data_s* data) { return set_wall(data, 1, StybldPath::component); }
int STYBLD_set_wall_2(STYBLD_data_s* data) { return set_wall(data, 2, StybldPath::component); }
int STYBLD_UI__set_wall_1(STYBLD_data_s* data) { return set_wall(data, 1, StybldPath::dialog); }
int STYBLD_UI__set_wall_2(STYBLD_data_s* data) { return set_wall(data, 2, StybldPath::dialog); }
int STYBLD_UI__update_wall_1(STYBLD_data_s* data, StybldPath path) { return update_wall(data, 1, path); }
int STYBLD_UI__update_wall_2(STYBLD_data_s* data, StybldPath path) { return update_wall(data, 2, path); }

int STYBLD_update_adjacent_blend_1(STYBLD_data_s* data) { return read_adjacent(data, 1, StybldPath::component); }
int STYBLD_update_adjacent_blend_2(STYBLD_data_s* data) { return read_adjacent(data, 2, StybldPath::component); }
int STYBLD_UI__read_adjacent_blend(STYBLD_data_s* data, int which) {
    // Other numbers are refused here because read_adjacent would index the two-sided arrays with
    // which - 1 unchecked.
    return which == 1 || which == 2 ? read_adjacent(data, which, StybldPath::dialog) : STYBLD_REFUSED;
}

int STYBLD_UI__trim_edge_to_walls(STYBLD_data_s* data, int edge, StybldPath path) {
    const bool first = edge == 1;
    std::int32_t& status = first ? data->status_trim_walls1 : data->status_trim_walls2;
    if (status != STYBLD_STATUS_OUT_OF_DATE) return 0;
    const int result = STYBLD_set_trim_edge_to_walls(data, first);
    // The box is shown again on each call that fails, since the slot is still out of date.
    if (result != 0) {
        STYBLD_UI__error_box(STYBLD_UI__text(first ? StybldText::trim_edge1_walls : StybldText::trim_edge2_walls, path));
        return result;
    }
    status = STYBLD_STATUS_CURRENT;
    STYBLD_UI__outdate_after(data, first ? StybldStage::trim_walls1 : StybldStage::trim_walls2, path);
    return 0;
}

int STYBLD_UI__trim_edge_to_curves(STYBLD_data_s* data, int edge, StybldPath path) {
    const bool first = edge == 1;
    // The curves have slots of their own, so an edge may be current against the walls and still
    // out of date against the curves.
    std::int32_t& status = first ? data->status_trim_curves1 : data->status_trim_curves2;
    if (status != STYBLD_STATUS_OUT_OF_DATE) return 0;
    const int result = STYBLD_set_trim_edge_to_curves(data, first);
    if (result != 0) {
        STYBLD_UI__error_box(
            STYBLD_UI__text(first ? StybldText::trim_edge1_curves : StybldText::trim_edge2_curves, path));
        return result;
    }
    status = STYBLD_STATUS_CURRENT;
    STYBLD_UI__outdate_after(data, first ? StybldStage::trim_curves1 : StybldStage::trim_curves2, path);
    return 0;
}
