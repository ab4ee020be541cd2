// The classic tool selection of trim and split: faces of one body, a plane,
// a datum plane, or a sheet made from a surface defined on the spot; for a
// trim the direction the tool keeps is asked after each choice, with an
// arrow at each tool.
#include <iterator>
#include <vector>

#include "feature_editing/instance_edit.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_ftn.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/highlight.h"
#include "hxfeature/cmerr.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_face_surface.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/kernel_surfaces.h"
#include "hxentity/ki_face.h"
#include "hxentity/ki_param.h"
#include "hxentity/ki_ray.h"
#include "hxentity/plane_entity.h"
#include "hxfeature/feature_body_prep.h"
#include "hxfeature/topology_labels.h"
#include "hxgeom/dplane_geometry.h"
#include "hxmath/math_records.h"
#include "hxmath/vec3.h"
#include "hxmodel/datum.h"
#include "hxuihelp/list_highlight.h"
#include "sheet_editing/k704_surfaces.h"

namespace {

constexpr int kBack = 1, kCancel = 2, kOk = 3, kPicked = 5, kFirstOption = 6;
constexpr int kToolList = 10001, kDirectionList = 10002;
constexpr int kPlane = 46, kFace = 70, kFaceFilter = 72, kDatumPlane = 197;
constexpr int kBodyScope = 5006, kSheetBody = 5602;
constexpr int kWorkPartScope = 1;
// The direction menu's entries, as the host's choice menu answers them.
constexpr int kAccept = 5, kReverse = 6;

constexpr const char* kTrimPrompt = "Trim Body*Select face or datum plane";
constexpr const char* kSplitPrompt = "Split Body*Select face or datum plane";
constexpr const char* kOptionsWithDatum =
    "Define Datum Plane*Define Plane*Define Cylinder*Define Sphere*Define Cone*Define Torus*";
constexpr const char* kOptionsWithoutDatum = "Define Plane*Define Cylinder*Define Sphere*Define Cone*Define Torus*";
constexpr const char* kDirectionTitle = "Trim Body*Select normal direction";
constexpr const char* kDirectionOptions = "Accept Default Direction*Reverse Default Direction*";
constexpr const char* kOtherBody = "Faces must belong to the same body.";

using SurfaceRoutine = void (*)(int*, tag_t*, int*, int*);
// The "Define" options in menu order.
constexpr SurfaceRoutine kSurfaceRoutines[] = {&k7041, &k7042, &k7043, &k7044, &k7045};

struct Arrow {
    double point[3];
    double vector[3];
    bool shown;
};

// What one selection holds while it runs.
struct ToolSelection {
    bool trim = false;
    tag_t excluded = NULL_TAG;
    tag_t tools = NULL_TAG;       // host list of the picked tools (kind 10001)
    tag_t directions = NULL_TAG;  // host list of six reals per arrow (kind 10002)
    std::vector<Arrow> arrows;    // parallel to `directions`
    int direction_reals = 0;      // what `directions` holds: only this selection writes it
    tag_t sheet = NULL_TAG;       // a sheet made from a defined surface
    tag_t first_body = NULL_TAG;  // the body of the first picked face
    int group_start = 0;          // tools before the last pick
    std::size_t arrows_before = 0;
    bool lit = false;             // the tools are highlighted now

    int tool_count() const {
        int count = 0;
        if (tools != NULL_TAG) KI_colist(tools, &count);
        return count;
    }
    void add_tool(tag_t tool) { add_tools(&tool, 1); }
    // Appends the tools of one pick with one call, however many faces the
    // pick stands for; answers whether they are in the list.
    bool add_tools(const tag_t* added, int count) {
        if (tools == NULL_TAG) KI_crlist(kToolList, &tools);
        const int at = tool_count() + 1;
        return KI_pttgli(tools, at, count, added) == 0;
    }
    void show_arrow(const double point[3], const double vector[3]) {
        Arrow a{{point[0], point[1], point[2]}, {vector[0], vector[1], vector[2]}, true};
        const double six[6] = {point[0], point[1], point[2], vector[0], vector[1], vector[2]};
        if (KI_ptrlli(directions, direction_reals + 1, 6, six) == 0) direction_reals += 6;
        arrows.push_back(a);
        b601(a.point, a.vector);
    }
    void hide_arrows() {
        for (Arrow& a : arrows)
            if (a.shown) {
                a.shown = false;
                b609(a.point, a.vector);
            }
    }
    void reshow_arrows() {
        for (Arrow& a : arrows)
            if (!a.shown) {
                a.shown = true;
                b601(a.point, a.vector);
            }
    }
    void drop_arrows_from(std::size_t first) {
        while (arrows.size() > first) {
            Arrow& a = arrows.back();
            if (a.shown) b609(a.point, a.vector);
            arrows.pop_back();
            if (KI_delivl(directions, static_cast<int>(arrows.size()) * 6 + 1, 6) == 0) direction_reals -= 6;
        }
    }
    // Takes back the tools from position `first` (from 0) on: their
    // highlight, their entries, their arrows; the list goes when empty.
    void drop_tools_from(int first) {
        const int count = tool_count();
        for (int i = count; i > first; --i) {
            tag_t tool = NULL_TAG;
            KI_gtinli(tools, i, &tool);
            if (lit) gt310(tool);
            KI_delivl(tools, i, 1);
        }
        if (tools != NULL_TAG && tool_count() == 0) {
            KI_delist(tools);
            tools = NULL_TAG;
            first_body = NULL_TAG;
        }
    }
    void drop_sheet() {
        if (sheet == NULL_TAG) return;
        KI_delent(sheet);
        sheet = NULL_TAG;
    }
    // The end of a selection that keeps nothing.
    void drop_all() {
        brevel::end_all([this] { hide_arrows(); },
                        [this] {
                            if (tools != NULL_TAG && lit) gt310s(tools);
                            lit = false;
                        },
                        [this] {
                            if (tools != NULL_TAG) KI_delist(tools);
                            tools = NULL_TAG;
                        },
                        [this] { drop_sheet(); });
    }
};

// Datum planes and planes pass; a face (of the prototype, for a face of an
// occurrence) passes unless it lies on an excluded body.
int tool_filter(tag_t picked, const int type[2], void* client_data, void*) {
    const auto* selection = static_cast<const ToolSelection*>(client_data);
    if (type[0] == kDatumPlane || type[0] == kPlane) return 1;
    if (type[0] != kFace) return 0;
    tag_t face = picked;
    if (OCC_is_occurrence(picked)) {
        face = OCC_ask_prototype_of_occ(picked);
        if (face == NULL_TAG) return 0;  // its part is not loaded
    }
    tag_t looked_up = NULL_TAG;
    if (type[1] == ENTITY_SUBTYPE_BODY) looked_up = face;
    else if (type[1] == ENTITY_SUBTYPE_FACE) looked_up = es7009(face);
    else return 0;
    if (selection->excluded == NULL_TAG) return 1;
    int position = -1;
    KI_srchtg(selection->excluded, ES_solid_ask_keldon_tag(looked_up), &position);
    return position < 1 ? 1 : 0;
}

void scaled_to_part(double point[3]) {
    for (int k = 0; k < 3; ++k) point[k] *= qxsfac.kernel_to_part;
}

// The arrow of a face (its kernel face): at the middle of its parameter
// box, along the surface normal, against it for a reversed face.
void show_face_arrow(ToolSelection& s, tag_t kernel) {
    double u[2] = {0, 1}, v[2] = {0, 1};
    KI_enpben(kernel, u, v);
    tag_t surface = NULL_TAG;
    int reversed = 0;
    KI_idsoff(kernel, &surface, &reversed);
    double point[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
    KI_enpops(surface, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, 0, 0, 1, point, normal);
    if (reversed)
        for (double& c : normal) c = -c;
    scaled_to_part(point);
    s.show_arrow(point, normal);
}

void show_datum_arrow(ToolSelection& s, tag_t plane) {
    double start[3], end[3], direction[3];
    DPLANE_ask_end_points(plane, start, end);
    DPLANE_ask_direction(plane, direction);
    const double middle[3] = {(start[0] + end[0]) / 2, (start[1] + end[1]) / 2, (start[2] + end[2]) / 2};
    s.show_arrow(middle, direction);
}

// The arrow of a sheet made from a surface: at its first face, along the
// surface; a cone's moved by its radius off the axis.
void show_sheet_arrow(ToolSelection& s) {
    int count = 0;
    tag_t* faces = nullptr;
    brevel::ScopeExit free_faces([&faces] { SM_free(faces); });
    JQ_BODY_ask_faces(s.sheet, &count, &faces);
    if (count == 0) return;
    tag_t surface = NULL_TAG;
    int reversed = 0;
    KI_idsoff(faces[0], &surface, &reversed);
    int type = 0;
    KI_surface_data_s data{};
    KI_outsur(surface, &type, &data);
    double point[3] = {data.point[0], data.point[1], data.point[2]};
    if (type == JQ_SURF_CONE) {
        double off[3] = {0, 0, 0};
        VEC3_ask_perpendicular(data.direction, off);
        for (int k = 0; k < 3; ++k) point[k] += data.radius * off[k];
    }
    scaled_to_part(point);
    s.show_arrow(point, data.direction);
}

// Adds the faces a picked face stands for: every face of a sheet (the
// choice is then complete), else the faces of its first face reference.
// Answers whether the pick loop ends.
bool add_faces(ToolSelection& s, tag_t face) {
    const tag_t kernel = ES_solid_ask_keldon_tag(face);
    tag_t kernel_body = NULL_TAG;
    KI_idscen(kernel, kBodyScope, &kernel_body);
    int body_type = 0;
    KI_enbyty(kernel_body, &body_type);
    std::vector<tag_t> added;
    // The kernel faces of the added ones where the pick gave them (a sheet's),
    // so that their arrows need not ask for them again.
    std::vector<tag_t> kernel_faces;
    bool complete = false;
    if (body_type == kSheetBody) {
        int count = 0;
        tag_t* faces = nullptr;
        brevel::ScopeExit free_faces([&faces] { SM_free(faces); });
        JQ_BODY_ask_faces(kernel_body, &count, &faces);
        for (int i = 0; i < count; ++i) added.push_back(qxlook(faces[i]));
        kernel_faces.assign(faces, faces + count);
        complete = true;
    } else {
        int n_frefs = 0;
        tag_t* frefs = nullptr;
        brevel::ScopeExit free_frefs([&frefs] { SM_free(frefs); });
        if (FREF_ask_frefs_of_face(kernel, &n_frefs, &frefs) == 0 && n_frefs > 0) {
            const tag_t target = FREF_ask_top_target_of_fref(frefs[0]);
            int count = 0;
            tag_t* faces = nullptr;
            brevel::ScopeExit free_faces([&faces] { SM_free(faces); });
            FREF_ask_faces_of_fref_1(frefs[0], 1, target, &count, &faces);
            added.assign(faces, faces + count);
        }
    }
    s.lit = true;
    if (added.empty() || !s.add_tools(added.data(), static_cast<int>(added.size()))) return complete;
    for (std::size_t i = 0; i < added.size(); ++i) {
        gt311(added[i]);
        if (s.trim) show_face_arrow(s, i < kernel_faces.size() ? kernel_faces[i] : ES_solid_ask_keldon_tag(added[i]));
    }
    return complete;
}

enum class PickEnd { Chosen, ChosenByOk, Returned };

// A "Define" option: a datum plane or a sheet of a surface; `option` from 0
// in the list shown.
PickEnd define_tool(ToolSelection& s, bool with_datum, int option, int* response, bool* again) {
    *again = false;
    if (with_datum && option == 0) {
        tag_t plane = NULL_TAG;
        Norvik::FEATURE_RECORD* feature = nullptr;
        const int result = DATUM_plane_create_menu_with_resp_frec(&plane, &feature);
        *response = result + 5;
        if (result == -2) {
            s.add_tool(plane);
            gt311(plane);
            s.lit = true;
            if (s.trim) show_datum_arrow(s, plane);
            return PickEnd::Chosen;
        }
        if (result == -4) *again = true;
        if (result == -3) *response = kCancel;
        return result == -3 ? PickEnd::Returned : PickEnd::Chosen;
    }
    const int index = option - (with_datum ? 1 : 0);
    if (index < 0 || index >= static_cast<int>(std::size(kSurfaceRoutines))) {
        *again = true;
        return PickEnd::Chosen;
    }
    int embedded = 1, sense = 1, answer = kCancel;
    tag_t surface = NULL_TAG;
    kSurfaceRoutines[index](&embedded, &surface, &sense, &answer);
    brevel::ScopeExit drop_surface([&surface] {
        if (surface != NULL_TAG) JQ_ENTITY_delete(1, &surface);
    });
    *response = answer;
    if (answer == kBack) {
        *again = true;
        return PickEnd::Chosen;
    }
    if (answer == kCancel) return PickEnd::Returned;
    if (const int code = surface_to_sheet(surface, &s.sheet); code != 0) {
        CMERR_print_error(code);  // the user defines or picks again
        *again = true;
        return PickEnd::Chosen;
    }
    if (s.trim) show_sheet_arrow(s);
    return PickEnd::Chosen;
}

// Picks until a choice is complete (Chosen), OK ends it (ChosenByOk) or the
// selection ends (Returned, with *response set).
PickEnd pick_tools(ToolSelection& s, bool with_datum, int* response) {
    const C_MSG_s prompt = C_MSG_title(s.trim ? kTrimPrompt : kSplitPrompt);
    const C_MSG_s surface_options = C_MSG_entries(with_datum ? kOptionsWithDatum : kOptionsWithoutDatum);
    const C_MSG_s no_options = C_MSG_entries("");
    const C_MSG_s other_body = C_MSG_title(kOtherBody);
    for (;;) {
        const bool any_tool = s.tool_count() > 0;
        const bool face_picked = s.first_body != NULL_TAG;
        s.group_start = s.tool_count();
        s.arrows_before = s.arrows.size();
        tag_t picked = NULL_TAG;
        double point[3] = {0, 0, 0};
        int answer = kCancel;
        {
            gt1052x_register_filter(&tool_filter, &s);
            brevel::ScopeExit drop_filter([] { gt1052x_register_filter(nullptr, nullptr); });
            brevel::SelectionScope scope(kWorkPartScope);
            sel_ftn_select_with_menu_x(&prompt, face_picked ? &no_options : &surface_options, 0, &answer, &picked,
                                       point);
        }
        *response = answer;
        if (answer == kCancel) return PickEnd::Returned;
        if (answer == kBack) {
            if (!any_tool) return PickEnd::Returned;
            const int last = s.tool_count();
            if (s.trim && !s.arrows.empty()) s.drop_arrows_from(s.arrows.size() - 1);
            s.drop_tools_from(last - 1);
            continue;
        }
        if (answer == kOk) {
            if (any_tool) return PickEnd::ChosenByOk;
            *response = kCancel;
            return PickEnd::Returned;
        }
        if (answer >= kFirstOption) {
            if (face_picked) continue;
            bool again = false;
            const PickEnd end = define_tool(s, with_datum, answer - kFirstOption, response, &again);
            if (again) continue;
            return end;
        }
        if (answer != kPicked || picked == NULL_TAG) continue;
        const int type = rm515(picked);
        s.lit = s.lit || type == kPlane || type == kDatumPlane;
        if (type == kPlane) {
            s.add_tool(picked);
            if (s.trim) {
                double plane_point[3], normal[3];
                ES_ask_plane_data(picked, plane_point, normal);
                s.show_arrow(plane_point, normal);
            }
            return PickEnd::Chosen;
        }
        if (type == kDatumPlane) {
            s.add_tool(picked);
            if (s.trim) show_datum_arrow(s, picked);
            return PickEnd::Chosen;
        }
        if (type != kFace) {
            gt310(picked);
            continue;
        }
        gt310(picked);  // the faces it stands for are lit as they are added
        const tag_t body = es7009(picked);
        if (face_picked && body != s.first_body) {
            gt112(&other_body);
            continue;
        }
        s.first_body = body;
        if (add_faces(s, picked)) return PickEnd::Chosen;
    }
}

// Trim only: which side the tool keeps. Answers 1 Back, 2 Cancel or 5.
int ask_direction(ToolSelection& s, int* reversed) {
    static int default_item = 1;
    static int flags = 4;
    default_item = 1;
    const C_MSG_s title = C_MSG_title(kDirectionTitle);
    const C_MSG_s options = C_MSG_entries(kDirectionOptions);
    int answer = kCancel;
    gt101(&title, &options, &default_item, &flags, &answer);
    if (answer == kBack || answer == kCancel) return answer;
    if (answer == kReverse) {
        *reversed = 1;
        if (s.sheet != NULL_TAG) KI_negent(s.sheet);
    }
    return answer == kAccept || answer == kReverse ? kPicked : kCancel;
}

// Takes back what the last pick added, or the defined sheet, with their
// arrows; what stays is lit and shown again for the next pass.
void undo_last_group(ToolSelection& s) {
    s.drop_arrows_from(s.arrows_before);
    if (s.sheet != NULL_TAG) s.drop_sheet();
    else s.drop_tools_from(s.group_start);
    if (s.tools != NULL_TAG) {
        gt311s(s.tools);
        s.lit = true;
    }
    s.reshow_arrows();
}

}  // namespace

void define_solid_amputation(bool no_datum_option, int split, int excluded_bodies, int* new_sheet, int* tool_list,
                             int* reversed, int* response) {
    *new_sheet = 0;
    *tool_list = 0;
    *reversed = 0;
    *response = kCancel;
    ToolSelection s;
    s.trim = split == 0;
    s.excluded = static_cast<tag_t>(excluded_bodies);
    b120();
    b123(kDatumPlane);
    b123(kPlane);
    b1271(kFaceFilter);
    KI_crlist(kDirectionList, &s.directions);
    bool kept = false;
    brevel::ScopeExit end([&] {
        brevel::end_all([&] {
                            if (!kept) s.drop_all();
                        },
                        [&] {
                            if (s.directions != NULL_TAG) KI_delist(s.directions);
                        },
                        [] { b120(); });
    });
    const bool with_datum = !no_datum_option;
    for (;;) {
        const PickEnd picked = pick_tools(s, with_datum, response);
        if (picked == PickEnd::Returned) return;
        int answer = picked == PickEnd::ChosenByOk ? kOk : kPicked;
        if (s.trim) answer = ask_direction(s, reversed);
        // The end of a pass: nothing stays lit, no arrow stays.
        if (s.tools != NULL_TAG && s.lit) gt310s(s.tools);
        s.lit = false;
        s.hide_arrows();
        if (answer == kCancel) {
            *response = kCancel;
            return;
        }
        if (answer == kBack) {
            *response = kBack;
            if (picked == PickEnd::ChosenByOk) return;
            undo_last_group(s);
            continue;
        }
        *response = answer;
        break;
    }
    kept = true;
    *tool_list = static_cast<int>(s.tools);
    *new_sheet = static_cast<int>(s.sheet);
}
