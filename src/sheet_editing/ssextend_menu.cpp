// Extension Sheet: the command's cycles and the dialog chain of one cycle
// (kind menus, face, edge / corner / curve, values, tolerance).
#include "sheet_editing/ssextend_menu.h"

#include <array>
#include <cmath>

#include "frame/extnd_law_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/gt_pick.h"
#include "hxdisplay/dss_hilt.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/ev_handles.h"
#include "hxeval/ev_routines.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/ssextend.h"
#include "hxmodel/varoff.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/unit.h"
#include "hxsteps/feat_dialogs.h"
#include "surfaces_from_curves/skin_bplane.h"

namespace brevel::sheet_editing::ssextend {

// Runs the Extension Sheet command as repeated cycles over one Extension record. In each cycle a
// Chain walks through stages, every stage function asking one question and returning the next
// stage, until an answer ends the chain. The finished record then goes to the host, which creates
// the extension under an undo mark. The record outlives the cycle, so the next chain starts with
// the same face and kind, while the typed values live in the static record returned here and
// survive the command itself. A Chain gives back its highlights and evaluator before the host
// creates anything.
Remembered& remembered() {
    static Remembered values;
    return values;
}

namespace {

constexpr const char* kMarkName = "Extension Sheet";
constexpr int kTextSize = UI_FEAT_TEXT_SIZE;
constexpr int kFaceFilter = 72;
constexpr int kCurveFilter = 9;
// Must stay above 1, because the sampling divides by this number minus 1.
constexpr int kCurveSamples = 10;

// The prompts of each kind before it is circular (kinds 1 to 5).
struct KindPrompts {
    const char* face;
    const char* position;  // edge, corner or curve
};
// Indexed by the kind, so the rows must follow the order of Kind. The circular kinds 6 and 7 need
// no rows, because enter() turns them into 1 and 2 before a prompt is shown.
constexpr KindPrompts kPrompts[] = {
    {"", ""},
    {"Fixed Extension*Select face", "Fixed Extension*Select edge"},
    {"Edge Extension*Select face", "Edge Extension*Select edge"},
    {"Corner Extension*Select face", "Corner Extension*Select corner"},
    {"Normal Extension*Select face", "Normal Extension*Select curve on face"},
    {"Angled Extension*Select face", "Angled Extension*Select curve on face"},
};

// The value dialog of each kind: its cue, a title of its own (else the
// cycle's), its items and the minimum each must reach in absolute value.
struct ValueItem {
    const char* label;
    // A pointer to member lets the constant table name a field of the remembered values; the
    // dialog then reads and edits that field directly.
    double Remembered::*value;
    int measure;      // 0 length, 7 angle, -1 none
    double minimum;   // 0: not tested
};
struct ValueDialog {
    const char* cue;
    const char* own_title;
    int count;
    ValueItem items[2];
    const char* refusal;
};
constexpr ValueDialog kLengthDialog{
    "Specify length", nullptr, 1, {{"Length", &Remembered::length, 0, 0.001}, {}}, "Reenter Length - minimum is .001"};
// Indexed by the kind like the prompts. Fixed and normal extensions share one row and so one
// remembered length, while the angled kind keeps its own. The angle's minimum of 0 can refuse
// nothing, since an absolute value is not below 0.
constexpr ValueDialog kValueDialogs[] = {
    {},
    kLengthDialog,
    {"Specify Percentage", nullptr, 1, {{"Percentage", &Remembered::percentage, -1, 0.01}, {}},
     "Reenter Percentage - minimum is .01"},
    {"Specify U and V lengths", "Corner Extension", 2,
     {{"U", &Remembered::u_length, -1, 0.01}, {"V", &Remembered::v_length, -1, 0.01}},
     "Reenter UV Lengths - minimum is .01"},
    kLengthDialog,
    {"Specify length and angle", nullptr, 2,
     {{"Length", &Remembered::angled_length, 0, 0.001}, {"Angle", &Remembered::angle, 7, 0.0}},
     "Reenter Length - minimum is .001"},
};

// Decides between the curve and the position stage, both on the way forward and on Back from the
// values, so the two directions agree.
bool takes_curve(int kind) { return kind == kNormal || kind == kAngled; }

void show_message(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

// The answer is a classic one: below kFirstChoice it is a button, from there on it counts the
// items. In "Fixed Length*Percentage*", 5 is the first item and 6 the second.
int classic_menu(const char* title, const char* items, int* default_item, int* module_int) {
    const C_MSG_s t = C_MSG_title(title);
    const C_MSG_s e = C_MSG_entries(items);
    int answer = 0;
    gt101(&t, &e, default_item, module_int, &answer);
    return answer;
}

// The stages of the chain; Back always returns to the one before.
enum class Stage { main_menu, option_menu, percentage_menu, face, evaluator, position, curve, values, tolerance, done };

// One run of the chain: what it holds between the face prompt and its end
// (the face and curve highlights and the evaluator handle) is given back on
// every way out, a host error included.
class Chain {
public:
    // Keeps a reference, so the record must outlive the chain; choices are written into it as they
    // are made, even when the chain is cancelled later.
    explicit Chain(Extension& e) : e_(e) {}
    // A copy would release the same evaluator and highlights a second time.
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    // Destructors are noexcept by default, and an error thrown by a release call would then
    // terminate the program; noexcept(false) lets it reach the caller.
    ~Chain() noexcept(false) {
        end_.run([this] { end_all([this] { release_curve(); }, [this] { release_face(); }); });
    }

    int run();

private:
    Stage enter();
    Stage main_menu();
    Stage option_menu();
    Stage percentage_menu();
    Stage face_prompt();
    Stage open_evaluator();
    Stage position_prompt();
    Stage curve_prompt();
    Stage value_dialog();
    Stage tolerance_entry();
    // Releases nothing itself; whatever is still held at this point is left to the destructor.
    Stage finish(int answer) {
        answer_ = answer;
        return Stage::done;
    }
    // Must run before the face prompt, which overwrites e_.face: the highlight is taken off
    // through that tag, and the next evaluator is stored in the same handle.
    Stage back_to_face() {
        release_face_evaluator();
        unhighlight_face();
        return Stage::face;
    }
    Stage leave(int answer) {
        release_curve();
        release_face();
        return finish(answer);
    }
    bool curve_on_face(int curve_handle);

    void highlight_face() {
        if (face_lit_) return;
        DSS_HILT_highlight_object(e_.face);
        face_lit_ = true;
    }
    void unhighlight_face() {
        if (!face_lit_) return;
        // Cleared before the host call, so that if the call throws, the destructor does not try
        // the same removal again.
        face_lit_ = false;
        DSS_HILT_unhighlight_object(e_.face);
    }
    void unhighlight_curve() {
        if (!curve_lit_) return;
        curve_lit_ = false;
        // Uses the tag in the record, so the highlight has to go before another pick overwrites
        // e_.curve.
        DSS_HILT_unhighlight_object(e_.curve);
    }
    void release_face_evaluator() {
        if (handle_ != 0) evfsf(&handle_);
    }
    void release_face() {
        end_all([this] { release_face_evaluator(); }, [this] { unhighlight_face(); });
    }
    void release_curve() { unhighlight_curve(); }

    Extension& e_;
    // While the chain runs, a circular extension is held as kind 1 or 2 plus this flag;
    // value_dialog() puts them together again at the end.
    bool circular_ = false;
    bool demo_ = false;
    // Item of the main menu offered as the default, counted from 1; 0 when there is no earlier
    // choice.
    int main_item_ = 0;
    int module_int_ = 0;
    // Used by the value dialogs that have no title of their own.
    const char* title_ = "";
    int handle_ = 0;
    bool face_lit_ = false;
    bool curve_lit_ = false;
    int answer_ = kCancel;
    GuardEnd end_;
};

int Chain::run() {
    Stage stage = enter();
    while (stage != Stage::done) {
        switch (stage) {
            case Stage::main_menu: stage = main_menu(); break;
            case Stage::option_menu: stage = option_menu(); break;
            case Stage::percentage_menu: stage = percentage_menu(); break;
            case Stage::face: stage = face_prompt(); break;
            case Stage::evaluator: stage = open_evaluator(); break;
            case Stage::position: stage = position_prompt(); break;
            case Stage::curve: stage = curve_prompt(); break;
            case Stage::values: stage = value_dialog(); break;
            case Stage::tolerance: stage = tolerance_entry(); break;
            case Stage::done: break;
        }
    }
    return answer_;
}

Stage Chain::enter() {
    // The record still holds the last cycle's curve, which must not reach the host with an edge or
    // corner extension.
    e_.curve = NULL_TAG;
    int demo = 0;
    ck_modl_demo_flag(&demo);
    demo_ = demo != 0;
    if (e_.kind == kCircularFixed || e_.kind == kCircularPercentage) {
        // Kind 6 becomes 1 and kind 7 becomes 2, the reverse of the step at the end of
        // value_dialog().
        e_.kind -= 5;
        circular_ = true;
    }
    // Gives the menu item for each kind: fixed, percentage and corner all belong to item 1, normal
    // to 2 and angled to 3. Circular extensions are item 4 whatever their basic kind.
    constexpr int kMainItemOfKind[] = {0, 1, 1, 1, 2, 3};
    main_item_ = e_.kind >= kFixed && e_.kind <= kAngled ? (circular_ ? 4 : kMainItemOfKind[e_.kind]) : 0;
    // A record with a kind comes from an earlier cycle and already has its face, so the menus and
    // the face prompt are skipped; Back can still reach them.
    if (e_.kind == kNone) return Stage::main_menu;
    highlight_face();
    title_ = " ";
    return Stage::evaluator;
}

Stage Chain::main_menu() {
    const char* items = demo_ ? "Tangential*Normal to Surface*Angled*Circular*Law Controlled*"
                              : "Tangential*Normal to Surface*Angled*Circular*";
    const int answer = classic_menu("Extension*Choose Extension type", items, &main_item_, &module_int_);
    switch (answer) {
        case kFirstChoice:
            // A tangential extension is never circular, whatever was chosen before Back.
            circular_ = false;
            main_item_ = 1;
            return Stage::option_menu;
        case kFirstChoice + 1:
            main_item_ = 2, e_.kind = kNormal, title_ = "Normal Extension";
            return Stage::face;
        case kFirstChoice + 2:
            main_item_ = 3, e_.kind = kAngled, title_ = "Angled Extension";
            return Stage::face;
        case kFirstChoice + 3:
            circular_ = true, main_item_ = 4;
            return Stage::option_menu;
        case kFirstChoice + 4: {
            main_item_ = 5;
            int law_answer = kBack;
            EXTND_LAW_ui_method(&law_answer);
            // The law dialog does its own asking, so any answer but Back ends this chain too.
            if (law_answer != kBack) return finish(law_answer);
            circular_ = false;
            return Stage::main_menu;
        }
        // Answers below the first choice, Back included, end the chain, as there is no earlier
        // stage; a number beyond the handled items shows the menu again.
        default: return answer < kFirstChoice ? finish(answer) : Stage::main_menu;
    }
}

Stage Chain::option_menu() {
    const char* title = circular_ ? "Circular Extension*Choose option" : "Tangential Extension*Choose option";
    const int answer = classic_menu(title, "Fixed Length*Percentage*", &module_int_, &module_int_);
    title_ = "Tangential Extension";
    if (answer == kBack) return Stage::main_menu;
    if (answer < kFirstChoice) return finish(answer);
    // Only the tangential branch asks further, between edge and corner; a circular percentage
    // extension goes straight to the face.
    if (answer == kFirstChoice + 1) {
        if (!circular_) return Stage::percentage_menu;
        e_.kind = kPercentage;
        return Stage::face;
    }
    e_.kind = kFixed;
    return Stage::face;
}

Stage Chain::percentage_menu() {
    const int answer = classic_menu("Extension*Choose option", "Edge Extension*Corner Extension*", &module_int_,
                                    &module_int_);
    if (answer == kBack) return Stage::option_menu;
    if (answer < kFirstChoice) return finish(answer);
    // Answer 6 is the corner item and gives kind 3; answer 5 gives kind 2, the percentage
    // extension at an edge.
    e_.kind = answer == kFirstChoice + 1 ? kCorner : kPercentage;
    return Stage::face;
}

Stage Chain::face_prompt() {
    b120();
    b1271(kFaceFilter);
    const C_MSG_s prompt = C_MSG_title(kPrompts[e_.kind].face);
    int answer = 0;
    b1073(&prompt, module_int_, &answer, &e_.face);
    if (answer >= kFirstChoice) {
        highlight_face();
        return Stage::evaluator;
    }
    if (answer != kBack) return finish(answer);
    // Back returns to the menu that set the kind. Percentage can come from two menus, so the
    // circular flag decides which one.
    switch (e_.kind) {
        case kFixed: return Stage::option_menu;
        case kPercentage: return circular_ ? Stage::option_menu : Stage::percentage_menu;
        case kCorner: return Stage::percentage_menu;
        default: return Stage::main_menu;
    }
}

Stage Chain::open_evaluator() {
    // Faces are evaluated with at least the first surface algorithm.
    const int previous = kfp_alg_version(1);
    // The call returns the former version. A former version of 3 is put back at once and used for
    // the evaluator; a former 0 is put back only afterwards, so the evaluator is made under 1.
    if (previous >= 1) kfp_alg_version(previous);
    SURF* surface = ev70u0_ck_dir(e_.face);
    handle_ = surface != nullptr ? FCP_allocate_id(EV_ask_fcp_table(), surface) : 0;
    if (previous < 1) kfp_alg_version(previous);
    // Either no surface or no handle: the chain ends as cancelled, which also ends the command.
    if (handle_ == 0) {
        unhighlight_face();
        return finish(kCancel);
    }
    return takes_curve(e_.kind) ? Stage::curve : Stage::position;
}

Stage Chain::position_prompt() {
    const C_MSG_s prompt = C_MSG_title(kPrompts[e_.kind].position);
    int answer = 0;
    double position[3] = {};
    gt133(&prompt, &module_int_, &answer, position);
    if (answer == kBack) return back_to_face();
    if (answer == kCancel) return leave(kCancel);
    // 3 and 4 name no position: the prompt asks again, the evaluator still open.
    if (answer < kFirstChoice) return Stage::position;
    int display_kind = 1;
    if (e_.kind == kCorner) {
        display_kind = 2;
        int state = kUndetermined;
        // A failed pick leaves the side unchanged and repeats the prompt; the face and its
        // evaluator are kept.
        ssextend_pick_corner(e_.face, position, &e_.side, &state);
        if (state != kFound) {
            show_message("Unable to determine corner");
            return Stage::position;
        }
    } else {
        int state = kUndetermined;
        ssextend_pick_edge(e_.face, position, &e_.side, &state);
        if (state != kFound) {
            show_message(state == kNotIsoParametric ? "Selected edge is not iso-parametric" : "Unable to determine edge");
            return Stage::position;
        }
    }
    // Draws the arrows from the evaluator that is still open, which is why it is not released
    // before this stage.
    SS_extend_k43146(&handle_, &e_.side, &display_kind);
    return Stage::values;
}

// Ten samples of the curve, ends included, must lie on the face within the
// modelling distance tolerance.
bool Chain::curve_on_face(int curve_handle) {
    double interval[2] = {};
    if (evfcp(&curve_handle, interval) != 0) return false;
    for (int i = 0; i < kCurveSamples; ++i) {
        // Nine equal steps give ten samples. For an interval from 2 to 5, i = 0 gives 2, i = 3
        // gives 3 and i = 9 gives 5.
        const double t = interval[0] + (interval[1] - interval[0]) * i / (kCurveSamples - 1);
        double point[6] = {}, foot[3] = {};
        if (evfce(&curve_handle, 1, t, point) != 0) return false;
        // The negated comparison also refuses a distance that is not a number, and one exactly
        // equal to the tolerance.
        if (em700p(e_.face, point, foot) == 3 || !(h301(point, foot) < srfc1.distance_tolerance)) return false;
    }
    return true;
}

Stage Chain::curve_prompt() {
    b124();
    b123(kCurveFilter);
    const C_MSG_s prompt = C_MSG_title(kPrompts[e_.kind].position);
    int answer = 0;
    b100(&prompt, module_int_, &answer, &e_.curve);
    if (answer == kBack) return back_to_face();
    if (answer == kCancel) return leave(kCancel);
    if (answer < kFirstChoice) return Stage::curve;  // no curve: ask again
    DSS_HILT_highlight_object(e_.curve);
    curve_lit_ = true;
    int curve_handle = evfcu(e_.curve);
    if (curve_handle == 0) return leave(kCancel);
    const bool on_face = curve_on_face(curve_handle);
    // The highlight is taken off before the prompt returns, since the next pick replaces the tag.
    // The curve's evaluator is local to this function and is closed on this path as well as after
    // the arrows.
    if (!on_face) {
        show_message("Curve not on the base surface");
        unhighlight_curve();
        evfcf(&curve_handle);
        return Stage::curve;
    }
    k43167(handle_, curve_handle, e_.kind == kNormal ? 1 : 2);
    evfcf(&curve_handle);
    return Stage::values;
}

Stage Chain::value_dialog() {
    const ValueDialog& d = kValueDialogs[e_.kind];
    Remembered& r = remembered();
    std::array<UI_FEAT_parm_item_s, 2> items{};
    for (int i = 0; i < d.count; ++i) {
        const ValueItem& v = d.items[i];
        // The first item goes to text 1 and the second to text 2, so for a corner U is text 1 and
        // V is text 2.
        char* text = e_.texts[i + 1];
        EXP_format_value(r.*v.value, text);
        items[static_cast<std::size_t>(i)] = {v.label, text, &(r.*v.value),
                                              UNIT_ask_sys_default_unit_type_for_measure(v.measure)};
    }
    int answer = 0;
    UI_FEAT_parms_dialog(d.cue, d.own_title != nullptr ? d.own_title : title_, nullptr, &answer, d.count,
                         items.data());
    // The curve's highlight goes first because the curve prompt will write a new tag; for edges
    // and corners there is none and the call does nothing.
    if (answer == kBack) {
        unhighlight_curve();
        return takes_curve(e_.kind) ? Stage::curve : Stage::position;
    }
    if (answer == kCancel) return leave(kCancel);
    if (answer == kAgain) return Stage::tolerance;
    for (int i = 0; i < d.count; ++i) {
        // Only the size counts: a length of -5 passes, 0.0005 is refused. The dialog then opens
        // again with the refused value, since it edits the remembered field itself.
        if (std::fabs(r.*d.items[i].value) < d.items[i].minimum) {
            show_message(d.refusal);
            return Stage::values;
        }
    }
    e_.values[0] = r.*d.items[0].value;
    if (d.count > 1) e_.values[1] = r.*d.items[1].value;
    // Gives the host kind 6 or 7. The kind is tested too, because the flag may still be set from a
    // circular choice that was left by Back before a normal or angled extension was chosen.
    if (circular_ && (e_.kind == kFixed || e_.kind == kPercentage)) e_.kind += 5;
    return leave(answer);
}

Stage Chain::tolerance_entry() {
    const C_MSG_s title = C_MSG_title("Extension*Enter Tolerance");
    const C_MSG_s labels = C_MSG_entries("Distance*");
    int answer = 0;
    gt118(&title, &labels, &module_int_, &answer, &e_.tolerance);
    if (answer == kBack) return Stage::values;
    if (answer == kAccept || answer == kFirstChoice) {
        // The sign is dropped, so -0.01 becomes 0.01. The tolerance stays in the record and holds
        // for later cycles as well.
        e_.tolerance = std::fabs(e_.tolerance);
        return Stage::values;
    }
    return leave(answer);
}

// The texts of one command, from the host allocator.
class Texts {
public:
    // Memory that could not be had leaves a null entry, which the destructor skips; allocated()
    // must be asked before any text is used.
    Texts() {
        for (char*& t : all_) {
            t = static_cast<char*>(SM_alloc(kTextSize));
            if (t != nullptr) t[0] = '\0';
        }
    }
    bool allocated() const {
        for (const char* t : all_)
            if (t == nullptr) return false;
        return true;
    }
    // Copies would free the same buffers twice.
    Texts(const Texts&) = delete;
    Texts& operator=(const Texts&) = delete;
    ~Texts() {
        for (char* t : all_)
            if (t != nullptr) SM_free(t);
    }
    char* tolerance() { return all_[4]; }
    char* value(int i) { return all_[static_cast<std::size_t>(i)]; }

private:
    std::array<char*, 5> all_{};
};

}  // namespace

int ssextend_ask_extension(Extension& extension) {
    // The chain is local, so its destructor has run by the time the caller gets the answer.
    Chain chain(extension);
    return chain.run();
}

}  // namespace brevel::sheet_editing::ssextend

void UI_FEAT_ssextend_menu() {
    using namespace brevel::sheet_editing::ssextend;
    brevel::HelpContext help("DSN_fff_extension", brevel::HelpContext::primary);
    Texts texts;
    if (!texts.allocated()) return;  // out of memory: nothing was begun
    // Declared outside the loop so that kind, face and tolerance carry over from one cycle to the
    // next.
    Extension e;
    e.tolerance = srfc1.distance_tolerance;
    EXP_format_value(e.tolerance, texts.tolerance());
    // The value dialog rewrites only texts 1 and 2, so the chain leaves texts 0 and 3 at this
    // formatted zero.
    for (int i = 0; i < 4; ++i) {
        e.texts[i] = texts.value(i);
        EXP_format_value(0.0, e.texts[i]);
    }
    double box[4] = {};  // the enlarge kind's; not filled for these kinds
    for (;;) {
        int mark = CMERR_set_undo_mark(kMarkName);
        // A host error leaving the cycle takes back what the cycle did.
        brevel::ScopeExit undo_cycle([&mark] { CMERR_undo_and_delete_mark(&mark, kMarkName); });
        const int answer = ssextend_ask_extension(e);
        if (answer == kBack || answer == kCancel) return;  // the guard undoes the cycle
        // Released before the creation, so from here on the guard no longer undoes the cycle.
        undo_cycle.release();
        // Formatted again because the tolerance stage may have changed the number since the last
        // cycle.
        EXP_format_value(e.tolerance, texts.tolerance());
        int error = 0;
        ui_create_ssextend(&e.kind, &e.face, &e.curve, &e.side, e.texts[0], e.texts[1], e.texts[2], e.texts[3],
                           texts.tolerance(), box, &error);
        // A failed creation is reported and the loop goes on, so the user can try again with the
        // same record.
        if (error != 0) cmerr(error);
    }
}
