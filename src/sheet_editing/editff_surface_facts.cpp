// The facts of a face the trim and divide editors check, read from the
// host's kernel interface.
#include "sheet_editing/editff_surface_facts.h"

#include "frame/scope_guards.h"
#include "hxdisplay/face_marks.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxmessages/messages.h"

namespace {

// Deletes a kernel list the host made, on every way out.
auto deleting(const tag_t& list) {
    // The guard holds the list by reference, so it can be declared while the tag is still null and
    // deletes whatever list the host writes into it later. The variable must be declared before
    // its guard so that it is still alive when the guard runs.
    return brevel::ScopeExit{[&list] {
        if (list != NULL_TAG) KI_delist(list);
    }};
}

// Whether an integer list holds the token.
bool holds_token(tag_t list, int token) {
    int count = 0;
    bool found = false;
    if (KI_colist(list, &count) == 0)
        for (int i = 1; i <= count && !found; ++i) {
            tag_t entry = 0;
            // List entries count from 1 and come back as tags, hence the cast before comparing. An
            // entry that cannot be read counts as no match and the search goes on.
            found = KI_gtinli(list, i, &entry) == 0 && static_cast<int>(entry) == token;
        }
    return found;
}

// The face's surface tag: the first entry of its surface list.
int face_surface_tag(tag_t kernel_face, tag_t* surface) {
    tag_t list = NULL_TAG;
    const auto delete_list = deleting(list);
    if (int error = KI_idcoen(kernel_face, KI_CLASS_SURFACE, &list); error != 0) return error;
    return KI_gtinli(list, 1, surface);
}

}  // namespace

bool editff_read_surface_facts(tag_t kernel_face, const char* not_rectangular, EditffSurfaceFacts* facts) {
    logical rectangular = false;
    // The ranges go straight into the caller's facts, so they may already be overwritten when the
    // face is then refused. Use the facts only after a true result.
    if (int error = KI_enfapr(kernel_face, facts->u_range, facts->v_range, &rectangular); error != 0) {
        qxerr(error);
        return false;
    }
    if (!rectangular) {
        if (not_rectangular != nullptr) editff_show({not_rectangular});
        return false;
    }
    tag_t surface = NULL_TAG, u_list = NULL_TAG, v_list = NULL_TAG;
    // Both guards stand ahead of the query that fills the lists, so an error from it still deletes
    // a list it did make.
    const auto delete_u_list = deleting(u_list);
    const auto delete_v_list = deleting(v_list);
    int u_codes[2] = {0, 0}, v_codes[2] = {0, 0};
    int error = face_surface_tag(kernel_face, &surface);
    if (error == 0) error = KI_ensupa(surface, &u_list, &v_list, u_codes, v_codes);
    if (error != 0) {
        qxerr(error);
        return false;
    }
    facts->periodic[0] = holds_token(u_list, KI_TOKEN_PERIODIC);
    facts->periodic[1] = holds_token(v_list, KI_TOKEN_PERIODIC);
    for (int side = 0; side < 2; ++side) {
        facts->degenerate[0][side] = u_codes[side] == KI_BOUNDARY_DEGENERATE;
        facts->degenerate[1][side] = v_codes[side] == KI_BOUNDARY_DEGENERATE;
    }
    return true;
}

int editff_face_box(tag_t face, EditffSurfaceFacts* facts) {
    logical rectangular = false;
    // The rectangular flag is required by the call but dropped here: a face that is not
    // rectangular still answers 0.
    return KI_enfapr(es7010_no_occ(face), facts->u_range, facts->v_range, &rectangular);
}

void editff_map_knots(BSURF_DATA* record, const EditffSurfaceFacts& facts, bool onto_box) {
    const auto map = [onto_box](double* knots, int n, const double range[2]) {
        const double width = range[1] - range[0];
        // With a box from 2 to 6, knot 0.25 goes to 2 + 4 * 0.25 = 3, and back to (3 - 2) / 4 =
        // 0.25.
        for (int i = 0; i < n; ++i) knots[i] = onto_box ? range[0] + width * knots[i] : (knots[i] - range[0]) / width;
    };
    // A knot vector has poles plus order entries: 4 poles of order 4 make 8 knots.
    map(record->knots_u, record->n_poles_u + record->order_u, facts.u_range);
    map(record->knots_v, record->n_poles_v + record->order_v, facts.v_range);
    // The knots were changed in place, so what the record had cached for the old ones no longer
    // fits.
    BSURF_reset_cache(record);
}

void editff_mark_middle(tag_t face, const EditffSurfaceFacts& facts) {
    const double middle[2] = {(facts.u_range[0] + facts.u_range[1]) / 2, (facts.v_range[0] + facts.v_range[1]) / 2};
    b614(face, middle, 3);
}

void editff_show(std::initializer_list<const char*> lines) {
    mtMessage(MT_MESSAGE_ERROR, lines.begin(), static_cast<int>(lines.size()));
}
