// Minimum Distance on the older menus: one menu per object (pick it, make a
// point, pick by class, toggle its start point or the minimum line), an
// optional start point for the search, then the host's measurement. After
// each measurement the first object's menu comes back with the pair still
// lit: OK measures it again, anything else starts a new pair.
#include "earlier_release/solids/modl_ui_info_dist.h"

#include <string>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel_ftn.h"
#include "hxdialog/ui_interaction.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/highlight.h"
#include "hxdrafting/drafting_query.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxmessages/messages.h"
#include "hxmodel/measurement.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/ui_point.h"

namespace {

constexpr const char* kSource = "modl_ui_info_dist";
// The numbers a menu, a pick or the point subfunction answers with. Menu entries answer from 6
// upwards, so one switch in handle can take both kinds of response.
enum Answer { BACK = 1, CANCEL = 2, OK = 3, PICKED = 5 };
// Numbered in the order of the entries string built in object_menu, starting at 6: the third
// entry, Create Minimum Line, is 8 and Edge is 11. Reordering the text or this list alone would
// send responses to the wrong case.
enum MenuEntry { POINT_CONSTRUCTOR = 6, USE_START_POINT, CREATE_LINE, BODY, FACE, EDGE };
// Compared with what es0017 returns. EDGE_KIND does not stay in a DistObject after take_kind,
// which stores an edge as CURVE.
enum Kind { POINT = 0, CURVE = 1, FACE_KIND = 2, PLANE = 3, BODY_KIND = 4, EDGE_KIND = 5 };
constexpr int kFacetBody = 139;
constexpr int kBodyType = 70;
// The one host error that MODL_ui_info_distance turns into a message; the others are thrown on to
// its caller.
constexpr int kCannotCompute = 821014;
constexpr int kPickOptions = 0x800000, kRepeatOption = 4;

struct DistObject {
    tag_t tag = NULL_TAG;  // NULL_TAG: a constructed point, or nothing yet
    int kind = POINT;
    bool use_start_point = false;
    bool is_curve = false;
    double start[3] = {0, 0, 0};  // the constructed point, or the start point
};

struct DistCommand {
    DistObject objects[2];
    // A copy of objects[0] taken after a measurement. While the pair is on offer it holds the tag
    // that must be unlit, even after a new pick has overwritten objects[0].
    DistObject previous_first;
    bool create_line = false;
    bool repeat = false;
    int point_mode = 0, point_option = 0;  // handed to the point subfunction
    int label = 0;
};

void unlight(tag_t object) {
    if (object != NULL_TAG) gt310(object);
}
void release(DistObject& object) {
    // The record is emptied before the call that unlights, so if that call throws, the record no
    // longer names the object and a later release does not unlight it a second time.
    const tag_t tag = object.tag;
    object = DistObject{};
    unlight(tag);
}

// The point subfunction with the prompt; the point, adjusted into the part,
// is written to `point` when given (answer 5).
int ask_point(DistCommand& c, const char* title_text, double point[3]) {
    const C_MSG_s title = C_MSG_title(title_text);
    int response = CANCEL, work = 0;
    DWG_set_selection_mode(0);
    {
        // The inner block ends the selection mode as soon as the subfunction is done, also when it
        // throws, and before the point is adjusted.
        brevel::ScopeExit reset([] { DWG_reset_selection_mode(); });
        b4001(&title, &c.point_mode, &c.point_option, &response, &work, point);
    }
    if (response == PICKED) CONTEXT_adjust_point(4, point, 3, point);
    return response;
}

const char* menu_title(int i) {
    return i == 0 ? "Distance Analysis*Select first object" : "Distance Analysis*Select second object";
}

int object_menu(DistCommand& c, int i) {
    mtClearStatusArea();
    DistObject& o = c.objects[i];
    const C_MSG_s title = C_MSG_title(menu_title(i));
    // "NO " carries a trailing blank so that both settings of a toggle have the same width. The
    // text is rebuilt on each call, which is how a toggle made in handle shows up when the menu
    // returns.
    const std::string entries = std::string("Point Constructor*") +
                                (o.use_start_point ? "Use Start Point = YES" : "Use Start Point = NO ") + "*" +
                                (c.create_line ? "Create Minimum Line = YES" : "Create Minimum Line = NO ") +
                                "*Body*Face*Edge*";
    const C_MSG_s menu = C_MSG_entries(entries.c_str());
    b124();
    for (int type : {2, 9, 46, 197, 70, 201, 199, 139}) b123(type);
    for (int filter : {71, 72, 73}) b1271(filter);
    int response = CANCEL;
    // OK without a new pick keeps what the object holds (a body picked by
    // class), rather than dropping it for a point at the origin.
    tag_t picked = o.tag;
    sel_ftn_select_with_menu(&title, &menu, kPickOptions | (c.repeat ? kRepeatOption : 0), &response, &picked);
    // BACK and CANCEL leave the record as it was. With other responses the tag is written back; it
    // started as the object's own, so a response without a pick changes nothing.
    if (response != BACK && response != CANCEL) o.tag = picked;
    return response;
}

// Folds edges into curves for the start point rules: es0017 answering 5 gives kind CURVE with
// is_curve false, while a true curve gives CURVE with is_curve true. The tag must be set before
// the call.
void take_kind(DistObject& o) {
    const int kind = es0017(o.tag);
    o.is_curve = kind == CURVE;
    o.kind = kind == EDGE_KIND ? CURVE : kind;
}

// A pick by class: whether it gave an object.
bool pick_by_class(DistObject& o, const char* title_text, int entry) {
    // Only the classes enabled after this call are meant for the pick: the two body types, or a
    // single filter for faces or edges.
    b120();
    if (entry == BODY) {
        b123(kBodyType);
        b123(kFacetBody);
    } else {
        b1271(entry == FACE ? 72 : 73);
    }
    const C_MSG_s title = C_MSG_title(title_text);
    int response = CANCEL;
    tag_t picked = NULL_TAG;
    double at[3];
    b109(&title, 0, &response, &picked, at);
    // Without a new object the record keeps its old tag, kind and highlighting, and the menu that
    // comes back still offers it.
    if (response != PICKED || picked == NULL_TAG) return false;
    // The old object has to be unlit while its tag is still known; the next line overwrites it.
    unlight(o.tag);
    o.tag = picked;
    take_kind(o);
    return true;
}

// One menu response for object i: true when the object's menu comes back.
bool handle(DistCommand& c, int i, int response) {
    DistObject& o = c.objects[i];
    switch (response) {
    // The menu returns whether or not the pick succeeded. After a successful one, object_menu
    // starts from the new tag, and OK there reaches the default case, which moves on with the tag
    // and kind set here.
    case BODY: pick_by_class(o, "Distance Analysis*Select body", BODY); return true;
    case FACE: pick_by_class(o, "Distance Analysis*Select face", FACE); return true;
    case EDGE: pick_by_class(o, "Distance Analysis*Select edge", EDGE); return true;
    case USE_START_POINT: o.use_start_point = !o.use_start_point; return true;
    case CREATE_LINE: c.create_line = !c.create_line; return true;
    case POINT_CONSTRUCTOR:
        unlight(o.tag);
        o.tag = NULL_TAG;
        o.kind = POINT;
        o.is_curve = false;
        ask_point(c, menu_title(i), o.start);
        return false;
    case PICKED:
        if (o.tag != NULL_TAG) take_kind(o);
        return false;
    default: return false;
    }
}

bool curve_or_face(int kind) { return kind == CURVE || kind == FACE_KIND; }

// The start point of object i: its answer (BACK, CANCEL or OK).
int start_point_step(DistCommand& c, int i) {
    DistObject& o = c.objects[i];
    if (!o.use_start_point) return OK;
    const DistObject& first = c.objects[0];
    // Object 1 is asked for when it is a curve or face. A first object that is a point leaves the
    // decision to the second: point then face asks at i = 1, point then body does not. At i = 1 a
    // first curve or face is enough, whatever the second object is.
    const bool asked = curve_or_face(first.kind) || (first.kind == POINT && curve_or_face(c.objects[1].kind));
    if (!asked) {
        // Cleared so that measure does not choose a start point call with a point the user was
        // never asked for.
        o.use_start_point = false;
        return OK;
    }
    const int response =
        ask_point(c, i == 0 ? "Indicate start point for object 1" : "Indicate start point for object 2", o.start);
    // Answers other than BACK and CANCEL, PICKED among them, are folded into OK, so run has three
    // cases to handle.
    return response == BACK || response == CANCEL ? response : OK;
}

int measure(DistCommand& c, double closest1[3], double closest2[3]) {
    DistObject& a = c.objects[0];
    DistObject& b = c.objects[1];
    // An object without a tag exists only as the coordinates in start, so it must go through a
    // call that takes them. A constructed point against a face with no start point thus ends in
    // the object1 call, with a null tag and a.start.
    for (DistObject* o : {&a, &b})
        if (o->tag == NULL_TAG) o->use_start_point = true;
    if (a.use_start_point && b.use_start_point)
        return JA_MEASUREMENT_display_minimum_distance_start_points(a.tag, a.start, b.tag, b.start, closest1, closest2);
    if (a.use_start_point)
        return JA_MEASUREMENT_display_minimum_distance_start_point_for_object1(a.tag, a.start, b.tag, closest1,
                                                                            closest2);
    if (b.use_start_point)
        return JA_MEASUREMENT_display_minimum_distance_start_point_for_object2(a.tag, b.tag, b.start, closest1,
                                                                            closest2);
    return JA_MEASUREMENT_display_minimum_distance_no_start_points(a.tag, b.tag, closest1, closest2);
}

bool is_facet_body(tag_t object) {
    int type = 0, subtype = 0;
    // A null tag or a failed query counts as no facet body, so it is fine to ask about constructed
    // points.
    return object != NULL_TAG && RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == kFacetBody;
}

const char* kind_name(const DistObject& o) {
    static const char* const kNames[] = {"Point", "Curve", "Face", "Plane", "Body", "Datum Plane"};
    if (o.kind == CURVE) {
        int type = 0, subtype = 0;
        // take_kind stored edges as CURVE, so the entity type is asked again here to name them
        // apart from real curves.
        if (RM_ask_entity_type_and_subtype(o.tag, &type, &subtype) == 0 && type == kBodyType) return nat110("Edge");
    }
    return nat110(o.kind >= 0 && o.kind <= 5 ? kNames[o.kind] : "Body");
}

void tell(int kind, const char* text) {
    const char* lines[] = {text};
    mtMessage(kind, lines, 1);
}

// The facet-body message; the translated text's "%s" is filled here rather
// than used as a format, so that no translation can steer the formatting.
void tell_facet_body(const DistObject& other) {
    std::string text = nat110("Cannot measure between a Faceted Body and a %s.");
    // A translation without the placeholder is shown as it stands. Only the first occurrence is
    // replaced.
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, kind_name(other));
    const char* lines[] = {text.c_str()};
    mtInformationDialog("Information", lines, 1, false, nullptr);
}

// What the command began, ended on every way out.
class Session {
public:
    // If a step throws, the destructor of a half-built object does not run, so the constructor
    // calls end() itself. Each flag is set only after its call returned, and end() undoes just the
    // steps whose flags are set.
    explicit Session(DistCommand& c) : c_(c) {
        try {
            DSS_ATTN_enter_special_function();
            entered_ = true;
            UI_POINT_set_point_no_view_map(1);
            mapped_ = true;
            c_.label = DSS_TEMP_new_label();
        } catch (...) {
            end();
            throw;
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // May throw, so that an error while ending can reach the caller; a destructor is noexcept by
    // default and would terminate the program.
    ~Session() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            brevel::end_all([this] { release(c_.objects[0]); }, [this] { release(c_.objects[1]); },
                            [this] {
                                // Label 0 means none was made, for example when the constructor
                                // failed before asking for one.
                                if (c_.label != 0) DSS_TEMP_end_label(c_.label);
                            },
                            [this] {
                                DSS_TEMP_view_spec_s views{};
                                if (c_.label != 0 && DSS_TEMP_get_view_spec_from_opt(-1, &views) == 0)
                                    DSS_TEMP_delete_by_label(views, c_.label, true);
                                // Reset only here, since both this step and the one before need
                                // the label.
                                c_.label = 0;
                            },
                            [this] {
                                if (entered_) DSS_ATTN_exit_special_function();
                            },
                            [this] {
                                if (mapped_) UI_POINT_set_point_no_view_map(0);
                            });
        });
    }

private:
    DistCommand& c_;
    bool entered_ = false, mapped_ = false;
    brevel::GuardEnd end_;
};

// After a measurement: the first object's menu again, offering the pair.
void start_over(DistCommand& c, int* i) {
    // The objects are copied and not released, which is what keeps the pair lit while the menu is
    // up.
    c.previous_first = c.objects[0];
    c.repeat = true;
    // Switched off so that measuring the pair again with OK does not leave a second line in the
    // part.
    c.create_line = false;
    *i = 0;
}

// The loop works on one object per pass: i stays put when handle asks for the menu again, goes to
// 1 once the first object is settled, and returns to 0 after a measurement. Returning leaves the
// cleaning up to Session.
void run(DistCommand& c) {
    int i = 0;
    for (;;) {
        const int response = object_menu(c, i);
        bool measure_now = false;
        if (c.repeat && response == OK) {
            // Puts back the whole first record, kind and start point included, whatever the menu
            // wrote to its tag. objects[1] was not touched since the measurement.
            c.objects[0] = c.previous_first;
            measure_now = true;
        } else {
            if (response == BACK) {
                if (i == 0) return;
                // Back from the second menu drops the first object and asks for it again; Back in
                // the first menu ends the command.
                release(c.objects[0]);
                i = 0;
                continue;
            }
            if (response == CANCEL) return;
            if (c.repeat) {
                // The previous pair goes. An object picked in this menu starts
                // the new pair: dropped with the records, it would stay lit
                // with nothing to unlight it.
                const tag_t picked = response == PICKED ? c.objects[0].tag : NULL_TAG;
                unlight(c.previous_first.tag);
                release(c.objects[1]);
                // Reset without release(), because the old first object was unlit just above
                // through previous_first, and the tag in this record may already be the new pick,
                // which must stay lit.
                c.objects[0] = DistObject{};
                c.objects[0].tag = picked;
                c.previous_first = DistObject{};
                c.repeat = false;
                i = 0;
            }
            if (handle(c, i, response)) continue;
            const int step = start_point_step(c, i);
            if (step == BACK) {
                // Back at the start point gives up the object too, and the same menu comes up for
                // a new one.
                release(c.objects[i]);
                continue;
            }
            if (step == CANCEL) return;
            if (i == 0) {
                i = 1;
                continue;
            }
            measure_now = true;
        }
        if (!measure_now) continue;
        double closest1[3] = {0, 0, 0}, closest2[3] = {0, 0, 0};
        const int code = measure(c, closest1, closest2);
        // Tested before the single codes, so any failure with a facet body in the pair gets this
        // message instead of its code's own.
        if (code != 0 && (is_facet_body(c.objects[0].tag) || is_facet_body(c.objects[1].tag))) {
            tell_facet_body(is_facet_body(c.objects[0].tag) ? c.objects[1] : c.objects[0]);
            release(c.objects[0]);
            release(c.objects[1]);
        } else if (code == 1057) {
            tell(MT_MESSAGE_INFORMATION, "Object Length is less than the System Tolerance");
        } else if (code == 16) {
            tell(MT_MESSAGE_INFORMATION, "Object Radius is less than the System Tolerance");
        } else if (code == 911) {
            tell(MT_MESSAGE_ERROR, "Size Box Violation: position lies outside modeler resolution");
        } else if (code == 820978) {
            tell(MT_MESSAGE_ERROR, "Invalid knot vector for spline curve");
        } else if (code != 0) {
            qxerr(code);
            // An unexpected code ends the command, while the codes with a message of their own go
            // on to the menu.
            return;
        } else if (c.create_line) {
            tag_t line = NULL_TAG;
            // A line that cannot be made is reported, but the measurement stands and the menu
            // still returns.
            if (const int made = JA_CURVES_create_line(CONTEXT_ask_work_part(), closest1, closest2, &line); made != 0)
                qxerr(made);
        }
        start_over(c, &i);
    }
}

}  // namespace

void MODL_ui_info_distance() {
    DistCommand c;
    Session session(c);
    try {
        run(c);
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "Minimum Distance: host error %d\n", e.askCode());
        // Ended before the message or the rethrow, so the objects are unlit and the special
        // function is left by the time the user or the caller sees the error.
        session.end();
        if (e.askCode() != kCannotCompute) throw;
        tell(MT_MESSAGE_INFORMATION, "Cannot compute distance");
        return;
    }
    // Outside the try block, so an error while ending is not taken for an error of the
    // measurement.
    session.end();
}
