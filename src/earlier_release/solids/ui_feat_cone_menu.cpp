// The Cylinder, Cone and Sphere commands of the earlier release, on the
// classic choice menus and the feature sub-dialogs. Each command shows its
// method menu and runs the chosen method's stages; the three share the
// stage stepping, the undo mark of a pass and the parameter sets kept per
// method and unit system. The members' texts and values are data.
#include "earlier_release/solids/ui_feat_cone_menu.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include "form_features/ui_feat_default.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/highlight.h"
#include "hxeval/classic_curve.h"
#include "hxfeature/cm_boolean_menu.h"
#include "hxfeature/cmerr.h"
#include "hxmath/classic_math.h"
#include "hxmath/math_records.h"
#include "hxmodel/solid_create.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/unit.h"
#include "hxsteps/feat_dialogs.h"
#include "hxsteps/feat_point_dialog.h"
#include "hxsystem/system.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

namespace {

constexpr int kTextSize = 1024;
constexpr int kMaxMethods = 5;
constexpr double kFlatHeight = 1e-7;
enum Response { BACK = 1, CANCEL = 2, OK = 3, PICK = 5 };
enum Measure { LENGTH = 0, ANGLE = 7 };
enum Member { CYLINDER, CONE, SPHERE };

// The three texts of a point or vector, one 1024-byte buffer after another,
// as the create functions take them.
struct Texts3 {
    char text[3][kTextSize] = {};
    char* data() { return text[0]; }
    void set(const double v[3]) {
        for (int i = 0; i < 3; ++i) EXP_format_value(v[i], text[i]);
    }
};

// One method's size fields: labels, measures and built-in values.
struct SizeFields {
    int count;
    const char* labels[3];
    int measures[3];
    double metric[3];
    double english[3];
};

// A member of the family: its names, menu and per-method fields and keys.
struct MemberTable {
    const char* name;
    const char* help;
    const char* menu_title;
    const char* methods;
    int method_count;
    SizeFields fields[kMaxMethods];
};

const MemberTable kMembers[] = {
    {"Cylinder", "DSN_cylinder_feature", "Cylinder*Choose Cylinder creation method", "Diameter, Height*Height, Arc*",
     2,
     {{2, {"Diameter", "Height"}, {LENGTH, LENGTH}, {50, 100}, {2, 4}},
      {2, {"Diameter", "Height"}, {LENGTH, LENGTH}, {50, 100}, {2, 4}}}},
    {"Cone", "DSN_cone_feature", "Cone*Choose Cone creation method",
     "Diameters, Height*Diameters, Half Angle*Base Diameter, Height, Half Angle*Top Diameter, Height, Half "
     "Angle*Two Coaxial Arcs*",
     5,
     {{3, {"Base Diameter", "Top Diameter", "Height"}, {LENGTH, LENGTH, LENGTH}, {75, 0, 100}, {3, 0, 4}},
      {3, {"Base Diameter", "Top Diameter", "Half Angle"}, {LENGTH, LENGTH, ANGLE}, {75, 0, 45}, {3, 0, 45}},
      {3, {"Base Diameter", "Height", "Half Angle"}, {LENGTH, LENGTH, ANGLE}, {50, 25, 45}, {2, 1, 45}},
      {3, {"Top Diameter", "Height", "Half Angle"}, {LENGTH, LENGTH, ANGLE}, {0, 100, 45}, {0, 4, 45}},
      {0, {}, {}, {}, {}}}},
    {"Sphere", "DSN_sphere_feature", "Sphere*Choose Sphere creation method", "Diameter, Center*Select Arc*", 2,
     {{1, {"Diameter"}, {LENGTH}, {100}, {4}}, {1, {"Diameter"}, {LENGTH}, {100}, {4}}}},
};

// The customer default that seeds every field of a label, per unit system
// (null: the built-in value stays).
struct DefaultKey {
    Member member;
    const char* label;
    const char* metric;
    const char* english;
};
const DefaultKey kDefaultKeys[] = {
    {CYLINDER, "Diameter", "Model_CylinderDiameter_MU", "Model_CylinderDiameter_EU"},
    {CYLINDER, "Height", "Model_CylinderHeight_MU", "Model_CylinderHeight_EU"},
    {CONE, "Base Diameter", "Model_ConeBaseDiameter_MU", "Model_ConeBaseDiameter_EU"},
    {CONE, "Top Diameter", "Model_ConeTopDiameter_MU", "Model_ConeTopDiameter_EU"},
    {CONE, "Height", "Model_ConeHeight_MU", "Model_ConeHeight_EU"},
    {CONE, "Half Angle", "Model_ConeHalfAngle", "Model_ConeHalfAngle"},
    {SPHERE, "Diameter", "Model_SphereDiameter_MU", "Model_SphereDiameter_EU"},
};

// What a member keeps for the host process: the remembered method and one
// parameter set per method and unit system.
struct MemberSettings {
    int default_method = 1;
    bool defaults_read = false;
    double metric[kMaxMethods][3] = {};
    double english[kMaxMethods][3] = {};
    bool seeded = false;
};

MemberSettings& settings(Member m) {
    static MemberSettings s[3];
    return s[m];
}

void seed_built_ins(Member m) {
    MemberSettings& s = settings(m);
    if (s.seeded) return;
    const MemberTable& t = kMembers[m];
    for (int method = 0; method < t.method_count; ++method)
        for (int i = 0; i < 3; ++i) {
            s.metric[method][i] = t.fields[method].metric[i];
            s.english[method][i] = t.fields[method].english[i];
        }
    s.seeded = true;
}

// Reads a label's default per unit system into every field of that label.
void read_defaults(Member m) {
    MemberSettings& s = settings(m);
    if (s.defaults_read) return;
    s.defaults_read = true;
    const MemberTable& t = kMembers[m];
    for (const DefaultKey& key : kDefaultKeys) {
        if (key.member != m) continue;
        double metric = -1, english = -1;
        const bool have_metric = UI_FEAT_get_default(key.metric, cdUI_REAL, &metric, true) == 1;
        const bool have_english = UI_FEAT_get_default(key.english, cdUI_REAL, &english, true) == 1;
        for (int method = 0; method < t.method_count; ++method)
            for (int i = 0; i < t.fields[method].count; ++i) {
                if (std::strcmp(t.fields[method].labels[i], key.label) != 0) continue;
                if (have_metric) s.metric[method][i] = metric;
                if (have_english) s.english[method][i] = english;
            }
    }
}

// The set of a method in the part's unit system.
double* current_set(Member m, int method) {
    MemberSettings& s = settings(m);
    return acom.metric_part == 1 ? s.metric[method - 1] : s.english[method - 1];
}

// The sphere's diameter comes afresh from its unit default at every entry.
void refresh_sphere_diameter() {
    MemberSettings& s = settings(SPHERE);
    for (int method = 0; method < 2; ++method) {
        double metric = kMembers[SPHERE].fields[method].metric[0], english = kMembers[SPHERE].fields[method].english[0];
        UI_FEAT_get_default("Model_SphereDiameter_MU", cdUI_REAL, &metric, true);
        UI_FEAT_get_default("Model_SphereDiameter_EU", cdUI_REAL, &english, true);
        s.metric[method][0] = metric;
        s.english[method][0] = english;
    }
}

// The undo mark of one pass, named after the member.
class PassMark {
public:
    explicit PassMark(const char* name) : name_(name), errors_at_start_(std::uncaught_exceptions()) {}
    PassMark(const PassMark&) = delete;
    PassMark& operator=(const PassMark&) = delete;
    // A host error leaving the pass takes the model back to the mark.
    ~PassMark() {
        if (id_ == 0 || std::uncaught_exceptions() <= errors_at_start_) return;
        try {
            undo();
        } catch (...) {
            ERROR_note(__FILE__, __LINE__, "%s: the pass's mark could not be undone", name_);
        }
    }
    void set() { id_ = CMERR_set_undo_mark(name_); }
    bool alive() const { return id_ != 0 && UNDO_QJ_ask_mark_exist(id_, nullptr); }
    // Back to the mark and the mark gone, when it still exists.
    void undo() {
        if (alive()) CMERR_undo_and_delete_mark(&id_, name_);
        id_ = 0;
    }
    // The mark gone, what was made kept.
    void drop() {
        if (alive() && UNDO_QJ_delete_to_mark(id_, nullptr) != 0) UNDO_QJ_delete_mark(id_, nullptr);
        id_ = 0;
    }
    void forget() { id_ = 0; }
    // The end of a pass that created: a failure is reported and taken back
    // to the mark, a success keeps what was made. Answers whether it failed.
    bool end_creation(int error) {
        if (error == 0) {
            forget();
            return false;
        }
        cmerr(error);
        undo();
        return true;
    }

private:
    const char* name_;
    int errors_at_start_;
    int id_ = 0;
};

// Runs stages until the host's stepping says the walk is done; a stage whose
// host call failed counts as cancel, so the walk always ends.
template <typename Stage>
int run_stages(int count, Stage&& stage) {
    int index = 0, done = 0, response = CANCEL;
    while (done == 0) {
        response = stage(index);
        if (UI_FEAT_increment_index(response, &index, UI_FEAT_step_count{count}, &done) != 0) break;
    }
    return response;
}

// A sub-dialog's response, or cancel when the host call failed.
int answered(int status, int response) { return status == 0 ? response : CANCEL; }

int unit_of(int measure) { return UNIT_ask_sys_default_unit_type_for_measure(measure); }

// One pass's shared state: the texts the create functions take.
struct PassTexts {
    Texts3 origin, direction, parameters;
    double origin_at[3] = {0, 0, 0};
    double direction_at[3] = {0, 0, 1};
    void reset() {
        origin_at[0] = origin_at[1] = origin_at[2] = 0;
        direction_at[0] = direction_at[1] = 0;
        direction_at[2] = 1;
        origin.set(origin_at);
        direction.set(direction_at);
    }
};

int direction_stage(const char* cue, PassTexts& t) {
    int response = CANCEL;
    unlock_undo_button();
    const int status = UI_FEAT_vector_dialog(cue, &response, t.direction_at);
    lock_undo_button();
    t.direction.set(t.direction_at);
    return answered(status, response);
}

int point_stage(int mode, const char* cue, double at[3], Texts3& texts) {
    int response = CANCEL;
    int method = mode;
    const C_MSG_s title = C_MSG_title(cue);
    const int status = UI_FEAT_point_dialog(&method, &title, 0, &response, at);
    texts.set(at);
    return answered(status, response);
}

int boolean_stage(int* sign) {
    int response = CANCEL;
    const int status = CM_boolean_menu(1, sign, &response);
    return answered(status, response);
}

bool creates(int response) { return response == OK || response == PICK; }

// The size fields of a method through the size sub-dialog (cone) or the
// parameter dialog (cylinder, sphere); typed values go back into the set.
int size_stage(Member m, int method, const char* cue, PassTexts& t, int first_field, int count) {
    const SizeFields& f = kMembers[m].fields[method - 1];
    double* values = current_set(m, method);
    int response = CANCEL;
    if (m == CONE) {
        const int units[3] = {unit_of(f.measures[0]), unit_of(f.measures[1]), unit_of(f.measures[2])};
        char* const texts[3] = {t.parameters.text[0], t.parameters.text[1], t.parameters.text[2]};
        return answered(UI_FEAT__get_size_parms(cue, kMembers[m].name, &response, f.labels, units, texts, values),
                        response);
    }
    UI_FEAT_parm_item_s items[3] = {};
    for (int i = 0; i < count; ++i)
        items[i] = {f.labels[first_field + i], t.parameters.text[first_field + i], &values[first_field + i],
                    unit_of(f.measures[first_field + i])};
    return answered(UI_FEAT_parms_dialog(cue, kMembers[m].name, nullptr, &response, count, items), response);
}

void format_set(Member m, int method, PassTexts& t) {
    const double* values = current_set(m, method);
    for (int i = 0; i < 3; ++i) EXP_format_value(values[i], t.parameters.text[i]);
}

// An arc picked through the classic selection, evaluated into `record`:
// diameter, centre and normal. The arc stays highlighted.
struct Arc {
    tag_t tag = NULL_TAG;
    double diameter = 0;
    double centre[3] = {0, 0, 0};
    double normal[3] = {0, 0, 1};
};

int pick_arc(const char* cue, savcrv_s& record, Arc& arc) {
    b120();
    b123(5);
    b1271(75);
    const C_MSG_s title = C_MSG_title(cue);
    int response = CANCEL;
    if (b100(&title, 0, &response, &arc.tag) != 0) return CANCEL;
    if (response != PICK) return response;
    int area = 0;
    if (e7009(&arc.tag, &area, &record) != 0) {
        gt310(arc.tag);
        return CANCEL;
    }
    const double local_normal[3] = {0, 0, 1};
    arc.diameter = 2 * record.radius;
    h100(record.matrix, record.centre, arc.centre);
    h110(record.matrix, local_normal, arc.normal);
    return PICK;
}

int create_cone(int method, int* sign, PassTexts& t, int* error) {
    auto* s = reinterpret_cast<UI_FEATURE_SIGNS*>(sign);
    switch (method) {
        case 1:
        case 5: return ui_create_cone1(s, t.origin.data(), t.direction.data(), t.parameters.data(), error);
        case 2: return ui_create_cone2(s, t.origin.data(), t.direction.data(), t.parameters.data(), error);
        case 3: return ui_create_cone3(s, t.origin.data(), t.direction.data(), t.parameters.data(), error);
        case 4: return ui_create_cone4(s, t.origin.data(), t.direction.data(), t.parameters.data(), error);
        default:
            ERROR_internal(__FILE__, __LINE__, "Invalid cone method in UI_FEAT_cone_menu");
            *error = SOLID_ERR_BAD_INPUT;
            return *error;
    }
}

// Cone methods 1 to 4 (and the sphere by diameter): sizes given, a fresh mark
// per primitive; a failed creation is rolled back.
int cone_by_sizes(int method) {
    PassTexts t;
    format_set(CONE, method, t);
    t.reset();
    PassMark mark("Cone");
    bool new_mark = true, failed = false;
    int sign = 0;
    const int response = run_stages(4, [&](int stage) -> int {
        switch (stage) {
            case 0:
                if (new_mark) mark.set(), new_mark = false;
                return direction_stage("Choose Cone direction method", t);
            case 1: return size_stage(CONE, method, "Enter Cone parameters", t, 0, 3);
            case 2: return point_stage(0, "Cone*Base origin", t.origin_at, t.origin);
            default: {
                const int answer = boolean_stage(&sign);
                if (!creates(answer)) return answer;
                int error = 0;
                create_cone(method, &sign, t, &error);
                failed = mark.end_creation(error);
                if (!failed) new_mark = true;
                return answer;
            }
        }
    });
    if (failed || response == BACK || response == CANCEL) mark.undo();
    return response;
}

void show_axis(const double at[3], const double along[3]) { b601(at, along); }

// Cone by two coaxial arcs: the base arc gives origin, direction and base
// diameter, the top arc the top diameter and, along the base normal, the
// height; a top behind the base turns the cone round.
int cone_by_arcs() {
    PassTexts t;
    Arc base, top;
    double height = 0;
    int sign = 0;
    return run_stages(2, [&](int stage) -> int {
        if (stage == 0) {
            for (;;) {
                const int first = pick_arc("Cone*Select base arc", savcrv, base);
                if (first != PICK) return first;
                const int second = pick_arc("Cone*Select top arc", savcrv, top);
                if (second == BACK) {
                    gt310(base.tag);
                    continue;
                }
                if (second != PICK) {
                    gt310(base.tag);
                    return second;
                }
                break;
            }
            height = 0;
            for (int i = 0; i < 3; ++i) height += (top.centre[i] - base.centre[i]) * base.normal[i];
            show_axis(base.centre, base.normal);
            gt310(base.tag);
            gt310(top.tag);
            return PICK;
        }
        const int answer = boolean_stage(&sign);
        if (!creates(answer)) return answer;
        double direction[3] = {base.normal[0], base.normal[1], base.normal[2]};
        if (height < kFlatHeight) {
            for (double& d : direction) d = 0.0 - d;  // no negative zero in the texts
            height = -height;
        }
        EXP_format_value(base.diameter, t.parameters.text[0]);
        EXP_format_value(top.diameter, t.parameters.text[1]);
        EXP_format_value(height == 0 ? 0.0 : height, t.parameters.text[2]);
        t.origin.set(base.centre);
        t.direction.set(direction);
        PassMark mark("Cone");
        mark.set();
        int error = 0;
        create_cone(5, &sign, t, &error);
        if (error != 0) {
            cmerr(error);
            mark.drop();
        }
        return answer;
    });
}

int create_cylinder(int* sign, PassTexts& t, char* diameter, char* height) {
    int error = 0;
    ui_create_cylinder1(reinterpret_cast<UI_FEATURE_SIGNS*>(sign), t.origin.data(), t.direction.data(), diameter,
                        height, &error);
    if (error != 0) cmerr(error);
    return error;
}

// Cylinder by diameter and height: a mark at every entry of the sizes stage.
int cylinder_by_sizes() {
    PassTexts t;
    format_set(CYLINDER, 1, t);
    t.reset();
    PassMark mark("Cylinder");
    int sign = 0;
    const int response = run_stages(4, [&](int stage) -> int {
        switch (stage) {
            case 0: return direction_stage("Choose Cylinder direction method", t);
            case 1: {
                mark.undo();
                mark.set();
                const int answer = size_stage(CYLINDER, 1, "Enter Cylinder parameters", t, 0, 2);
                if (answer == BACK) mark.undo();
                return answer;
            }
            case 2: {
                const int answer = point_stage(2, "", t.origin_at, t.origin);
                if (answer == BACK) mark.undo();
                return answer;
            }
            default: {
                const int answer = boolean_stage(&sign);
                if (creates(answer) && create_cylinder(&sign, t, t.parameters.text[0], t.parameters.text[1]) == 0)
                    mark.forget();
                return answer;
            }
        }
    });
    if (response == CANCEL || response == BACK) mark.undo();
    return response;
}

// Cylinder by height and arc: the arc gives diameter, origin and axis; the
// user may turn the axis round.
int cylinder_by_arc() {
    PassTexts t;
    format_set(CYLINDER, 2, t);
    t.reset();
    PassMark mark("Cylinder");
    Arc arc;
    char diameter[kTextSize] = "";
    int sign = 0;
    const int response = run_stages(4, [&](int stage) -> int {
        switch (stage) {
            case 0: {
                mark.undo();
                mark.set();
                const int answer = size_stage(CYLINDER, 2, "Enter Cylinder height", t, 1, 1);
                if (answer == BACK) mark.undo();
                return answer;
            }
            case 1: {
                const int answer = pick_arc("Cylinder*Select arc", crvcom, arc);
                if (answer == BACK) mark.undo();
                return answer;
            }
            case 2: {
                EXP_format_value(arc.diameter, diameter);
                std::memcpy(t.origin_at, arc.centre, sizeof arc.centre);
                std::memcpy(t.direction_at, arc.normal, sizeof arc.normal);
                show_axis(t.origin_at, t.direction_at);
                const C_MSG_s title = C_MSG_title("Cylinder*Reverse axis orientation");
                const C_MSG_s choices = C_MSG_entries("Yes*No*");
                int default_choice = 2, flags = 0, answer = CANCEL;
                if (gt101(&title, &choices, &default_choice, &flags, &answer) != 0) answer = CANCEL;
                if (answer == PICK) {
                    b609(t.origin_at, t.direction_at);
                    for (double& d : t.direction_at) d = 0.0 - d;
                    show_axis(t.origin_at, t.direction_at);
                }
                gt310(arc.tag);
                t.origin.set(t.origin_at);
                t.direction.set(t.direction_at);
                return answer == PICK || answer == PICK + 1 ? OK : answer;
            }
            default: {
                const int answer = boolean_stage(&sign);
                if (creates(answer) && create_cylinder(&sign, t, diameter, t.parameters.text[1]) == 0) mark.forget();
                return answer;
            }
        }
    });
    if (response == CANCEL) mark.undo();
    return response;
}

int create_sphere(int* sign, PassTexts& t) {
    int error = 0;
    ui_create_sphere1(reinterpret_cast<UI_FEATURE_SIGNS*>(sign), t.origin.data(), t.parameters.text[0], &error);
    return error;
}

int sphere_by_size() {
    PassTexts t;
    format_set(SPHERE, 1, t);
    t.reset();
    PassMark mark("Sphere");
    bool new_mark = true, failed = false;
    int sign = 0;
    const int response = run_stages(3, [&](int stage) -> int {
        switch (stage) {
            case 0:
                if (new_mark) mark.set(), new_mark = false;
                return size_stage(SPHERE, 1, "Enter Sphere diameter", t, 0, 1);
            case 1: return point_stage(2, "", t.origin_at, t.origin);
            default: {
                const int answer = boolean_stage(&sign);
                if (!creates(answer)) return answer;
                const int error = create_sphere(&sign, t);
                failed = mark.end_creation(error);
                if (!failed) new_mark = true;
                return answer;
            }
        }
    });
    if (failed || response == BACK || response == CANCEL) mark.undo();
    return response;
}

int sphere_by_arc() {
    PassTexts t;
    t.reset();
    Arc arc;
    int sign = 0;
    return run_stages(2, [&](int stage) -> int {
        if (stage == 0) {
            const int answer = pick_arc("Sphere*Select arc", crvcom, arc);
            if (answer != PICK) return answer == BACK ? BACK : CANCEL;
            EXP_format_value(arc.diameter, t.parameters.text[0]);
            t.origin.set(arc.centre);
            gt311(arc.tag);
            return PICK;
        }
        const int answer = boolean_stage(&sign);
        gt310(arc.tag);
        if (!creates(answer)) return answer;
        PassMark mark("Sphere");
        mark.set();
        const int error = create_sphere(&sign, t);
        if (error != 0) cmerr(error);
        return answer;
    });
}

int run_method(Member m, int method) {
    switch (m) {
        case CYLINDER: return method == 1 ? cylinder_by_sizes() : cylinder_by_arc();
        case SPHERE: return method == 1 ? sphere_by_size() : sphere_by_arc();
        default: return method == 5 ? cone_by_arcs() : cone_by_sizes(method);
    }
}

// The menu loop of one member: the method menu until back or cancel.
void run_menu(Member m) {
    const MemberTable& t = kMembers[m];
    brevel::HelpContext help(t.help, brevel::HelpContext::primary);
    seed_built_ins(m);
    read_defaults(m);
    if (m == SPHERE) refresh_sphere_diameter();
    MemberSettings& s = settings(m);
    bool locked_on_entry = false, asked = false;
    // The button as it was found: the direction stage locks it after its
    // sub-dialog, so a command ending there would otherwise leave it locked.
    brevel::ScopeExit relock([&] {
        if (locked_on_entry)
            lock_undo_button();
        else
            unlock_undo_button();
    });
    const C_MSG_s title = C_MSG_title(t.menu_title);
    const C_MSG_s choices = C_MSG_entries(t.methods);
    try {
        for (;;) {
            garbage_collection();
            const bool locked = unlock_undo_button();
            if (!asked) locked_on_entry = locked, asked = true;
            int choice = s.default_method, flags = 0, response = CANCEL;
            if (gt101(&title, &choices, &choice, &flags, &response) != 0) break;
            if (response < PICK || response >= PICK + t.method_count) {
                if (response == BACK || response == CANCEL) break;
                continue;
            }
            const int method = response - PICK + 1;
            s.default_method = method;
            if (run_method(m, method) == CANCEL) break;
        }
    } catch (const Norvik::Error::Exception& e) {
        // A host error ends the command; each pass has undone its own mark.
        ERROR_note(__FILE__, __LINE__, "%s: error %d", t.name, e.askCode());
    }
    relock.end();
    help.end();
}

}  // namespace

void UI_FEAT_cylinder_menu() { run_menu(CYLINDER); }
void UI_FEAT_cone_menu() { run_menu(CONE); }
void UI_FEAT_sphere_menu() { run_menu(SPHERE); }
