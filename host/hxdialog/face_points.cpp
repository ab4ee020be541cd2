/*
 * Turns the scripted user's positions into surface parameters of a face, and works out the point
 * that a pick stands for. UI_CRV_select_diagonal waits twice through the same helper, and the
 * second prompt comes only after the first gave a point. b405z asks the user nothing and works
 * from the pick it is handed.
 */
#include "hxdialog/face_points.h"

#include <memory>
#include <string>

#include "hxdialog/gt.h"
#include "hxentity/entity.h"
#include "hxeval/bspline_eval.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

namespace {
// Waits for one point: 5 and its (u, v) on the face, or the answer.
int wait_face_point(const std::string& title, tag_t face, double uv[2]) {
    hx::classic::journal_prompt(title, {});
    const std::string waiting = "point prompt \"" + title + "\" waits for a position or an answer";
    std::unique_ptr<hx::Action> action = hx::user().next(waiting);
    auto* p = dynamic_cast<hx::PositionAction*>(action.get());
    if (p == nullptr) return hx::user().answer_up_to(*action, 2, waiting);
    // These zeros also stand when the projection onto the surface fails; the answer is 5 all the
    // same.
    uv[0] = uv[1] = 0.0;
    hx::geom::SurfaceFoot foot;
    if (const BSURF_DATA* s = hx::geom::face_surface(face);
        s != nullptr && hx::geom::closest_point_on_surface(s, p->position, nullptr, &foot) == hx::geom::GEOM_OK)
        uv[0] = foot.u, uv[1] = foot.v;
    return 5;
}
}  // namespace

int UI_CRV_select_diagonal(tag_t face, double values[4], int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, values, response);
    if (call.programmed()) return call.result<int>();
    double first[2], second[2];
    int code = wait_face_point("Isoparametric Trim*Specify first point", face, first);
    if (code == 5) code = wait_face_point("Isoparametric Trim*Specify second point", face, second);
    if (code == 5) {
        // Corners (0.1, 0.2) and (0.8, 0.9) are stored as 0.1, 0.8, 0.2, 0.9. They keep the order
        // of picking and are not sorted, so U1 may be greater than U2.
        values[0] = first[0], values[1] = second[0], values[2] = first[1], values[3] = second[1];
        code = 3;
    }
    if (response) *response = code;
    return 0;
}

int b405z(const double pick[3], tag_t object, int* kind, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), pick, object, kind, point);
    if (call.programmed()) return call.result<int>();
    // Written before the object is looked at, so the pick position is there for the answers 0 and
    // 2 as well.
    for (int k = 0; k < 3; ++k) point[k] = pick[k];
    if (kind) *kind = 0;
    if (object == NULL_TAG) return 0;
    const int type = RM_ask_entity_type(object);
    if (type < 0) return 2;
    if (kind) *kind = type;
    if (type == 2) ES_ask_coordinates_of_point(object, point);
    return 1;
}
