// The edit of an older trim-body feature: newer ones go to the host's block
// command; a tool that is no single analytic face is edited with the classic
// tool menu (reverse or replace it); an analytic tool is shown in a dialog of
// its defining values, which the user may change, reverse or replace.
#include <cmath>
#include <cstdio>

#include "feature_editing/edit_ss_parms_dialogs.h"
#include "feature_editing/instance_edit.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/uifw.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/kernel_surfaces.h"
#include "hxentity/ki_face.h"
#include "hxentity/ki_ray.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/edit_feature_record.h"
#include "hxfeature/feature_body_prep.h"
#include "hxfeature/frec_relations.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/wcs_map.h"
#include "hxmessages/messages.h"
#include "hxmodel/hole_edit.h"
#include "hxmodel/trim_sht.h"
#include "hxpartdoc/context_ftn.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kMarkName = "Trim Body Feature";
constexpr const char* kSource = "edt_trim_parms";
constexpr int kNormalEnd = -2, kCancelled = -3, kBackedOut = -4;
constexpr int kBack = 1, kCancel = 2, kOk = 3, kPicked = 5;
constexpr int kReverseOption = 5, kReplaceOption = 6;  // the tool menu's entries as the host's menu answers them
constexpr int kNewerRecord = 0x800;
constexpr int kBlockCommandNotUsed = 3715010;  // the migration's answer for a feature the classic edit keeps
constexpr int kTargetList = 10003;
constexpr double kToDegrees = 57.29577951308235;
constexpr double kToRadians = 0.01745329251994328;

// Closes the edit's memory mark. A host error of the first try is logged
// and the mark closed by a second: an error there leaves no mark open.
void free_to_memory_mark() {
    try {
        SM_free_to_mark();
    } catch (...) {
        brevel::log_dropped_host_error();
        SM_free_to_mark();
    }
}

// The undo mark and memory mark of one edit. The mark is released (deleted,
// its changes kept) at a normal end; any other end rolls the model back to
// it, reporting a host error. Once released, ends do nothing.
class TrimEditMarks {
public:
    TrimEditMarks() { SM_set_mark(); }
    TrimEditMarks(const TrimEditMarks&) = delete;
    TrimEditMarks& operator=(const TrimEditMarks&) = delete;
    ~TrimEditMarks() noexcept(false) {
        memory_.run([this] {
            brevel::end_all(
                [this] {
                    end_.run([this] {
                        if (mark_ != 0) CMERR_undo_and_delete_mark(&mark_, kMarkName);
                    });
                },
                [] { free_to_memory_mark(); });
        });
    }
    // 0, or the host's code for a mark it could not set.
    int set() {
        int code = 0;
        mark_ = UNDO_QJ_set_mark(UNDO_QJ_visible, kMarkName, &code);
        if (mark_ == 0 && code == 0) code = 1;
        return code;
    }
    // The end of the edit with its status.
    void end(int status) {
        if (mark_ == 0) return;
        if (status == kNormalEnd) {
            const int mark = mark_;
            mark_ = 0;
            UNDO_QJ_delete_mark(mark, kMarkName);
            return;
        }
        end_.run([this, status] {
            brevel::end_all([this] { CMERR_undo_and_delete_mark(&mark_, kMarkName); },
                            [status] {
                                if (status > 0) CMERR_print_error(status);  // Cancel, Back, "no change": no errors
                            });
            mark_ = 0;
        });
    }

private:
    int mark_ = 0;
    brevel::GuardEnd end_;
    brevel::GuardEnd memory_;
};

Norvik::TRIM_SHT_PARMS* trim_parms(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::TRIM_SHT_PARMSClassId)) return nullptr;
    return static_cast<Norvik::TRIM_SHT_PARMS*>(parms);
}

void mark_for_update(Norvik::FEATURE_RECORD* feature) { UPDATE_log_object_to_update(FREC_ask_feature_tag(feature)); }

void toggle_reversed(Norvik::TRIM_SHT_PARMS* parms) {
    OM_log(parms);
    parms->reversed = parms->reversed ? 0 : 1;
}

// A tool of a feature made at or after the trim feature is refused, with
// the host's warning; answers whether the tools may be taken.
bool tools_older(tag_t tool_list, int time_stamp) {
    int count = 0;
    KI_colist(tool_list, &count);
    for (int i = 1; i <= count; ++i) {
        tag_t tool = NULL_TAG;
        KI_gtinli(tool_list, i, &tool);
        if (!FREC_search_greater_time_stamp(tool, time_stamp - 1)) continue;
        char first[96], second[96];
        std::snprintf(first, sizeof first, "Tool must have been created before TRIM_SHT(%d).", time_stamp);
        std::snprintf(second, sizeof second, "Try to reorder or select a tool created before %d.", time_stamp);
        const char* lines[] = {first, second};
        const MT_BUTTONS_t buttons{{{true, "OK"}, {false, nullptr}, {false, nullptr}}, {0, 0, 0}};
        mtWarningDialog("Edit Trim Body", lines, 2, false, &buttons);
        return false;
    }
    return true;
}

// Replaces the tool by a new selection: faces, planes or datum planes kept
// as the record's tools, or a sheet made from a defined surface. Answers the
// status: -2 done, -4 Back, -3 Cancel, or a host error.
int replace_tool(Norvik::FEATURE_RECORD* feature, Norvik::TRIM_SHT_PARMS* parms) {
    tag_t targets = NULL_TAG;
    KI_crlist(kTargetList, &targets);
    brevel::ScopeExit drop_targets([&targets] { KI_delist(targets); });
    const tag_t top_target = FREC_ask_top_target_of_frec(feature);
    KI_pttgli(targets, 1, 1, &top_target);
    const int time_stamp = FREC_ask_time_stamp(feature);
    int sheet = 0, tool_list = 0, reversed = 0, response = kCancel;
    // What a choice made that the edit does not keep.
    const auto forget_choice = [&] {
        brevel::end_all([&] {
                            if (tool_list != 0) KI_delist(static_cast<tag_t>(tool_list));
                            tool_list = 0;
                        },
                        [&] {
                            if (sheet != 0) KI_delent(static_cast<tag_t>(sheet));
                            sheet = 0;
                        });
    };
    brevel::ScopeExit drop_choice(forget_choice);
    for (;;) {
        define_solid_amputation(true, 0, static_cast<int>(targets), &sheet, &tool_list, &reversed, &response);
        if (response == kBack) return kBackedOut;
        if (response == kCancel) return kCancelled;
        if (tool_list == 0 || tools_older(static_cast<tag_t>(tool_list), time_stamp)) break;
        forget_choice();  // refused: the user picks again
    }
    OM_log(parms);
    parms->n_eids = 0;
    parms->n_frefs = 0;
    parms->reversed = reversed;
    for (double& c : parms->old_face_normal) c = 0.0;
    int status = 0;
    if (tool_list != 0) {
        int count = 0;
        KI_colist(static_cast<tag_t>(tool_list), &count);
        for (int i = 1; i <= count && i <= Norvik::TRIM_SHT_PARMS::max_tools; ++i)
            KI_gtinli(static_cast<tag_t>(tool_list), i, &parms->eids[parms->n_eids++]);
        status = TRIM_create_trim_fref_vla(feature);
    } else if (sheet != 0) {
        edit_feature_record(static_cast<tag_t>(sheet), feature, &status);
        if (status == 0) sheet = 0;  // the feature's now
    }
    if (status != 0) return status;
    mark_for_update(feature);
    return response == kOk || response == kPicked ? kNormalEnd : response;
}

// The classic tool menu. In record mode a reversal toggles the record's
// side; in body mode it negates the tool body. Answers the status.
int classic_tool_menu(Norvik::FEATURE_RECORD* feature, Norvik::TRIM_SHT_PARMS* parms, bool record_mode) {
    static int default_item = 0;
    static int flags = 4;
    const C_MSG_s title = C_MSG_title("Edit Trimmed Body");
    const C_MSG_s options = C_MSG_entries("Reverse Normal*Replace Surface*");
    for (;;) {
        int answer = kCancel;
        gt101(&title, &options, &default_item, &flags, &answer);
        if (answer == kReverseOption) {
            if (record_mode) {
                toggle_reversed(parms);
            } else if (const int code = KI_negent(FREC_ask_tool_body(feature)); code != 0) {
                return code;
            }
            mark_for_update(feature);
            return kNormalEnd;
        }
        if (answer != kReplaceOption) return 0;
        const int status = replace_tool(feature, parms);
        if (status != kBackedOut) return status;
    }
}

// The tool's one analytic face, or NULL_TAG when the tool is none.
tag_t analytic_face(tag_t tool) {
    if (tool == NULL_TAG) return NULL_TAG;
    int count = 0;
    tag_t* faces = nullptr;
    brevel::ScopeExit free_faces([&faces] { SM_free(faces); });
    if (KI_idcoen_sm(tool, JQ_CLASS_FACE, &count, &faces) != 0 || count != 1) return NULL_TAG;
    tag_t surface = NULL_TAG;
    int reversed = 0;
    if (KI_idsoff(faces[0], &surface, &reversed) != 0) return NULL_TAG;
    int type = 0;
    KI_surface_data_s data{};
    if (KI_outsur(surface, &type, &data) != 0) return NULL_TAG;
    return type >= JQ_SURF_PLANE && type <= JQ_SURF_TORUS ? faces[0] : NULL_TAG;
}

// The analytic surface's values as the dialog shows them (part units,
// work coordinates, degrees).
struct ShownSurface {
    int type = 0;
    double location[3] = {0, 0, 0};
    double direction[3] = {0, 0, 1};
    double first = 0;   // diameter (cylinder, cone, sphere) or major radius (torus)
    double second = 0;  // half angle in degrees (cone) or minor radius (torus)
};

ShownSurface shown_surface(tag_t face, int* face_reversed) {
    tag_t surface = NULL_TAG;
    KI_idsoff(face, &surface, face_reversed);
    KI_surface_data_s data{};
    int type = 0;
    KI_outsur(surface, &type, &data);
    ShownSurface s;
    s.type = type;
    for (int k = 0; k < 3; ++k) s.direction[k] = data.direction[k];
    if (type == JQ_SURF_PLANE) {
        if (data.sense == 0)
            for (double& c : s.direction) c = -c;
        if (*face_reversed)
            for (double& c : s.direction) c = -c;
    }
    const double to_part = qxsfac.kernel_to_part;
    double location[3] = {data.point[0] * to_part, data.point[1] * to_part, data.point[2] * to_part};
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, location, CONTEXT_WORK_PART, location);
    map13(location, s.location);
    if (type == JQ_SURF_CYLINDER || type == JQ_SURF_SPHERE || type == JQ_SURF_CONE) s.first = 2 * data.radius * to_part;
    if (type == JQ_SURF_CONE) s.second = data.second * kToDegrees;
    if (type == JQ_SURF_TORUS) {
        s.first = data.radius * to_part;
        s.second = data.second * to_part;
    }
    return s;
}

bool point_moved(const double a[3], const double b[3]) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
    const double tolerance = EQ_ask_length_tolerance();
    return sum > tolerance * tolerance;
}

bool value_changed(double a, double b) { return std::fabs(a - b) > EQ_ask_number_tolerance(); }

bool surface_changed(const ShownSurface& before, const ShownSurface& after) {
    return point_moved(before.location, after.location) || point_moved(before.direction, after.direction) ||
           value_changed(before.first, after.first) || value_changed(before.second, after.second);
}

// Makes the changed surface (kernel units) as a sheet: 0 with *sheet, or
// the kernel's error (no sheet).
int make_sheet(const ShownSurface& shown, tag_t* sheet) {
    static const int expected[] = {926, 18, 508, 925, 1};
    KI_error_set_hit_list(5, expected);
    const double to_kernel = qxsfac.part_to_kernel;
    double point[3];
    map12(shown.location, point);
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(CONTEXT_WORK_PART, point, CONTEXT_DISPLAYED_PART, point);
    for (double& c : point) c *= to_kernel;
    tag_t surface = NULL_TAG;
    int code = 0;
    switch (shown.type) {
    case JQ_SURF_PLANE: code = KI_crplsu(point, shown.direction, &surface); break;
    case JQ_SURF_CYLINDER: code = KI_crcysu(point, shown.direction, shown.first / 2 * to_kernel, &surface); break;
    case JQ_SURF_CONE:
        code = KI_crcosu(point, shown.direction, shown.first / 2 * to_kernel, shown.second * kToRadians, &surface);
        break;
    case JQ_SURF_SPHERE: code = KI_crspsu(point, shown.first / 2 * to_kernel, &surface); break;
    case JQ_SURF_TORUS:
        code = KI_crtosu(point, shown.direction, shown.first * to_kernel, shown.second * to_kernel, &surface);
        break;
    default:
        ERROR_internal(kSource, __LINE__, "Unknown surface type %d", shown.type);
        return ERROR_INTERNAL_CODE;
    }
    if (code != 0) return code;
    brevel::ScopeExit drop_surface([&surface] { JQ_ENTITY_delete(1, &surface); });
    return surface_to_sheet(surface, sheet);
}

// The dialog's items for one surface; `shown` holds the values it edits.
struct SurfaceDialog {
    MT_item_s items[24];
    int count = 0;
    int reverse_item = -1, change_item = -1;

    void add(int kind, const char* label, double* value = nullptr) {
        MT_item_s& item = items[count++];
        MT_initialize_item(&item);
        item.kind = kind;
        item.label = label;
        item.value = value;
    }
    void add_point(const char* title, double* xyz, const char* const labels[3]) {
        add(5, title);
        for (int k = 0; k < 3; ++k) add(2, labels[k], &xyz[k]);
    }
    explicit SurfaceDialog(ShownSurface& s) {
        static const char* const position[] = {"XC", "YC", "ZC"};
        static const char* const vector[] = {"X", "Y", "Z"};
        switch (s.type) {
        case JQ_SURF_PLANE:
            add_point("Point on Plane", s.location, position);
            add(6, nullptr);
            add_point("Normal Vector", s.direction, vector);
            break;
        case JQ_SURF_CYLINDER:
        case JQ_SURF_CONE:
            add_point("Position on Axis", s.location, position);
            add(6, nullptr);
            add_point("Axis Direction", s.direction, vector);
            add(6, nullptr);
            add(2, "Diameter", &s.first);
            if (s.type == JQ_SURF_CONE) {
                add(6, nullptr);
                add(2, "Half Angle", &s.second);
            }
            break;
        case JQ_SURF_SPHERE:
            add_point("Center Position", s.location, position);
            add(6, nullptr);
            add(2, "Diameter", &s.first);
            break;
        default:  // torus
            add_point("Center Position", s.location, position);
            add(6, nullptr);
            add_point("Axis Direction", s.direction, vector);
            add(6, nullptr);
            add(2, "Major Radius", &s.first);
            add(6, nullptr);
            add(2, "Minor Radius", &s.second);
        }
        reverse_item = count;
        add(10, "Reverse Normal");
        change_item = count;
        add(10, "Change Surface");
    }
};

enum class PassEnd { Done, Again };

// One pass over an analytic tool. Writes the status; Again repeats the
// pass after Back in a tool replacement.
PassEnd edit_analytic_tool(Norvik::FEATURE_RECORD* feature, Norvik::TRIM_SHT_PARMS* parms, tag_t tool, tag_t face,
                           int* status) {
    int face_reversed = 0;
    const ShownSurface before = shown_surface(face, &face_reversed);
    int reversed = parms->reversed;
    ShownSurface entered = before;
    SurfaceDialog dialog(entered);
    const int result = mtDialog("Define Surface", "Edit Trimmed Body", dialog.count, dialog.items);
    if (result == MT_CANCEL_RESPONSE || result == MT_BACK_RESPONSE) {
        *status = result;
        return PassEnd::Done;
    }
    const bool ok = result == MT_OK_RESPONSE;
    const bool reverse = result == dialog.reverse_item;
    const bool change = result == dialog.change_item;
    if (!ok && !reverse && !change) {
        *status = kNormalEnd;
        return PassEnd::Done;
    }
    tag_t sheet = NULL_TAG;
    brevel::ScopeExit drop_sheet([&sheet] {
        if (sheet != NULL_TAG) KI_delent(sheet);
    });
    const bool changed = surface_changed(before, entered);
    if (changed) {
        if (const int code = make_sheet(entered, &sheet); code != 0) {
            // The old tool stays; the edit's end tells the user why.
            *status = code;
            return PassEnd::Done;
        }
        if (entered.type == JQ_SURF_PLANE) reversed = 0;
        else if (reversed) KI_negent(sheet);
    }
    if (reverse) {
        KI_negent(sheet != NULL_TAG ? sheet : tool);
        toggle_reversed(parms);
    }
    if (changed) {
        int code = 0;
        edit_feature_record(sheet, feature, &code);
        if (code != 0) {
            *status = code;
            return PassEnd::Done;
        }
        sheet = NULL_TAG;  // the feature's now
    }
    if (changed || reverse) mark_for_update(feature);
    if (change) {
        *status = replace_tool(feature, parms);
        return *status == kBackedOut ? PassEnd::Again : PassEnd::Done;
    }
    *status = kNormalEnd;
    return PassEnd::Done;
}

}  // namespace

void edit_trim_parameters(Norvik::FEATURE_RECORD* feature, int* status) {
    TrimEditMarks marks;
    if (const int code = marks.set(); code != 0) {
        ERROR_note(kSource, __LINE__, "Failed to set mark = code %d", code);
        *status = code;
        return;
    }
    Norvik::TRIM_SHT_PARMS* parms = trim_parms(feature);
    if (parms == nullptr) {
        *status = TRIM_ERR_NOT_A_TRIM;
        marks.end(*status);
        return;
    }
    bool use_block_command = true;
    for (;;) {
        *status = kNormalEnd;
        if (TRIM_migrate_trim_feature(feature) == kBlockCommandNotUsed) use_block_command = false;
        if (TRIM_is_dependent(feature) || (FREC_ask_frec_version(feature) & kNewerRecord) != 0) {
            *status = use_block_command ? UIFW_edit_command("UICOMP_trimbody", feature, nullptr)
                                        : classic_tool_menu(feature, parms, true);
            break;
        }
        const tag_t tool = FREC_ask_tool_body(feature);
        const tag_t face = analytic_face(tool);
        if (face == NULL_TAG) {
            *status = classic_tool_menu(feature, parms, false);
            break;
        }
        if (edit_analytic_tool(feature, parms, tool, face, status) == PassEnd::Done) break;
    }
    marks.end(*status);
}
