// Face Blend dialog items: the options below the step engine's own items,
// their callbacks, which of them a blend type shows and which are
// sensitive, and the readiness check that keeps OK and Apply away until the
// walls, values and laws the blend type needs are there.
#include <cstring>
#include <vector>

#include "blends/blef_ui_internal.h"
#include "frame/step_objects.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxdialog/mt_components.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps_lists.h"

namespace {
// Builds the face blend's dialog items on top of the step engine's own and keeps them in line with
// the blend's state. The builder copies the state into one static set of bound values, adds the
// items and hooks up the callbacks, with the engine as their client pointer. A callback writes the
// user's choice back into the state, then refreshes the engine's menu or ends the event loop with
// an action code. Item sensitivity, visibility and readiness are worked out anew from that state
// and the steps' selections, and the readiness check also writes evaluated values, makes the
// conic's value laws and drives the preview.
constexpr const char* kSourceName = "blef_ui";
constexpr int kMaxManagedItems = 37;   // what the host's list of managed items held
constexpr int kValuesGroupParameter = 9;
constexpr int kFieldLayoutAttribute = 9;

// The position in this list is the attach_method number. "Create Sections" must stay last, because
// it is withheld by passing a count one shorter.
const char* const kAttachMethods[] = {"Trim & Attach All", "Trim Long & Attach All", "No Trim & Attach All",
                                      "Trim All", "Trim Blend", "Trim Blend Short", "Trim Blend Long", "No Trim",
                                      "Create Sections"};
// The order follows BLEF_section_t, since the chosen position is stored as the section type.
// "Isoparameter" stands last so that a count of 3 leaves it out.
const char* const kBlendTypes[] = {"Sphere", "Conic", "Disc", "Isoparameter"};
const char* const kRadiusMethods[] = {"Constant", "Law Controlled", "Tangency Controlled"};
const char* const kOffsetMethods[] = {"Constant", "Law Controlled"};
// Position 2 means Auto here but Tangency Controlled in the radius list. BLEF_method_t gives both
// the value 2, so the number has a meaning only together with its field.
const char* const kRhoMethods[] = {"Constant", "Law Controlled", "Auto"};
const char* const kLimitButtons[] = {"Limit Start", "Limit End"};
// Attachment entry -> host trim option.
constexpr int kTrimOfAttach[] = {0, 7, 9, 2, 3, 4, 5, 6, 6};
constexpr int kAttachEntries = static_cast<int>(sizeof kTrimOfAttach / sizeof kTrimOfAttach[0]);
// Entries 3 to 7 are the ones that trim without attaching; entries 0 to 2 attach. Entry 8 lies
// outside both ranges.
constexpr int kTrimOnlyFirst = 3, kTrimOnlyLast = 7;

// An option list as the items take it.
struct ListRecord {
    int count;
    // Borrowed pointer: the lists point at the static label tables above, so nothing is freed with
    // the record.
    const char* const* entries;
    void* reserved[2];
};

// The values the items are bound to, filled from the state when they are built.
struct ItemValues {
    // The items are given the addresses of these ints, so the state's bool flags are copied here
    // instead of being bound directly.
    int roll_over = 0, end_overflow = 0, self_intersections = 0;
    int attach = 0, radius_method = 0, first_offset_method = 0, second_offset_method = 0, rho_method = 0;
    int project = 0, blend_type = 0, preview = 0;
    const char* help_label = "Help Point";
    ListRecord attach_list{}, type_list{}, radius_list{}, offset_list{}, rho_list{};
    MT_button_layout_s limits{};
};
// The values are static because the items keep being bound to their addresses after the builder
// has returned. There is one set for the process, so each build overwrites the previous one.
ItemValues& values() {
    static ItemValues v;
    return v;
}

BLEF_UI_face_blend_data_t& data_of(void* engine) { return *BLEF_UI__data_of(static_cast<UI_STEPS_data_p>(engine)); }
bool editing(const BLEF_UI_face_blend_data_t& d) { return d.frec != nullptr; }
// This asks the engine's mode, while editing() looks for a feature record in the state. The two
// are separate tests, and both are used below.
bool creating(UI_STEPS_data_p engine) { return UI_STEPS_ask_mode(engine) == UI_STEPS_CREATE; }

void clear_status() { mtStatusAreaImmediate(""); }
void refresh(UI_STEPS_data_p engine) {
    UI_STEPS_update_cue(engine, BLEF_UI__step_cue(engine));
    UI_STEPS_control_menu(engine);
}
// While creating there is no feature to modify, so the call does nothing then.
void mark(BLEF_UI_face_blend_data_t& d) {
    if (editing(d)) BLEF_UI__set_modified(&d, true);
}

// The host writes the bound buffer; the typed text is copied as well.
void take_text(char* buffer, const QJUI_value_cb_s* value) {
    // When the host passes the bound buffer itself the text is already in place, and strncpy on
    // overlapping memory would be undefined.
    if (buffer == nullptr || value == nullptr || value->text == nullptr || value->text == buffer) return;
    std::strncpy(buffer, value->text, BLEF_UI_TEXT_SIZE - 1);
    // strncpy writes no terminator when the source fills the space, so the last byte is set by
    // hand.
    buffer[BLEF_UI_TEXT_SIZE - 1] = '\0';
}

// A value text: its value, or -1 when it does not evaluate or is out of range.
double checked_value(const char* text, bool (*valid)(double)) {
    // -1 can serve as the failure mark because all three range tests below refuse negative
    // numbers. A radius text of "0" evaluates, fails positive() and gives -1, just like a text
    // that does not evaluate.
    double v = 0.0;
    return BLEF_UI__value_of(text, &v) && valid(v) ? v : -1.0;
}
bool positive(double v) { return v > 0.0; }
// Rho must lie strictly between 0 and 1, whereas the three-face values checked by closed_unit may
// also be exactly 0 or 1.
bool open_unit(double v) { return v > 0.0 && v < 1.0; }
bool closed_unit(double v) { return v >= 0.0 && v <= 1.0; }

// The value fields: the text, the value it gives, its range and its message.
struct ValueField {
    int item;
    // A function gives the buffer, since the fields are separate char arrays in the state, while
    // the values can share one member pointer type.
    char* (*text)(BLEF_UI_face_blend_data_t&);
    double BLEF_UI_face_blend_data_t::*value;
    bool (*valid)(double);
    const char* message;
    // Whether an edit of the field sets the modified flag through mark(); in the table below this
    // holds for the tolerance.
    bool marks;
};
const ValueField kValueFields[] = {
    {BLEF_ITEM_RADIUS, [](BLEF_UI_face_blend_data_t& d) { return d.radius_text; }, &BLEF_UI_face_blend_data_t::radius,
     positive, "Invalid radius", false},
    {BLEF_ITEM_FIRST_OFFSET, [](BLEF_UI_face_blend_data_t& d) -> char* { return d.first_offset_text; },
     &BLEF_UI_face_blend_data_t::first_offset, positive, "Invalid first offset", false},
    {BLEF_ITEM_SECOND_OFFSET, [](BLEF_UI_face_blend_data_t& d) -> char* { return d.second_offset_text; },
     &BLEF_UI_face_blend_data_t::second_offset, positive, "Invalid second offset", false},
    {BLEF_ITEM_RHO, [](BLEF_UI_face_blend_data_t& d) -> char* { return d.rho_text; }, &BLEF_UI_face_blend_data_t::rho,
     open_unit, "Invalid rho", false},
    {BLEF_ITEM_TOLERANCE, [](BLEF_UI_face_blend_data_t& d) -> char* { return d.tolerance_text; },
     &BLEF_UI_face_blend_data_t::tolerance, positive, "Invalid tolerance", true},
};

int value_field_cb(DLG_cb_data_s*, void* engine, QJUI_value_cb_s* value) {
    clear_status();
    BLEF_UI_face_blend_data_t& d = data_of(engine);
    for (const ValueField& f : kValueFields) {
        if (value == nullptr || f.item != value->item_index) continue;
        char* text = f.text(d);
        take_text(text, value);
        // The state's value is overwritten even by a bad text, so it turns to -1 rather than
        // keeping the last good number. A rho text of "1" is outside the open range: -1 is stored
        // and the message shown, while the text stays as typed.
        d.*f.value = checked_value(text, f.valid);
        if (d.*f.value < 0.0) mtStatusAreaImmediate(f.message);
        refresh(static_cast<UI_STEPS_data_p>(engine));
        if (f.marks) mark(d);
    }
    return 0;
}

int toggle_cb(DLG_cb_data_s*, void* engine, QJUI_value_cb_s* value) {
    clear_status();
    BLEF_UI_face_blend_data_t& d = data_of(engine);
    const bool on = value != nullptr && value->integer != 0;
    // A null value becomes item -1 and lands in the default branch, which leaves before the
    // refresh and the modified mark.
    switch (value != nullptr ? value->item_index : -1) {
    case BLEF_ITEM_ROLL_OVER: d.roll_over = on; break;
    case BLEF_ITEM_END_OVERFLOW: d.end_overflow = on; break;
    case BLEF_ITEM_SELF_INTERSECTIONS: d.remove_self_intersections = on; break;
    case BLEF_ITEM_ENABLE_PREVIEW: d.enable_preview = on; break;
    default: return 0;
    }
    refresh(static_cast<UI_STEPS_data_p>(engine));
    mark(d);
    return 0;
}

int attach_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    clear_status();
    auto engine = static_cast<UI_STEPS_data_p>(client);
    BLEF_UI_face_blend_data_t& d = data_of(client);
    d.attach_method = value != nullptr ? value->integer : d.attach_method;
    UI_STEPS_update_cue(engine, BLEF_UI__step_cue(engine));
    // An unsuitable method only brings up a message and stays selected. When creating,
    // check_values tests it again and keeps the blend from being ready.
    if (!BLEF_UI__face_blend_trim_valid(engine))
        mtStatusAreaImmediate("Selected attachment method is not valid for current faces sets");
    // Ending the loop hands the sections step to the command; the menu below is still updated
    // before the callback returns.
    if (d.attach_method == BLEF_ATTACH_CREATE_SECTIONS) mtEndEventLoop(dialog, BLEF_ACTION_SECTIONS);
    UI_STEPS_control_menu(engine);
    return 0;
}

int blend_type_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    clear_status();
    auto engine = static_cast<UI_STEPS_data_p>(client);
    BLEF_UI_face_blend_data_t& d = data_of(client);
    d.section_type = value != nullptr ? value->integer : d.section_type;
    // A conic needs a spine before anything else can pass, so its prompt takes the place of the
    // step's cue.
    if (d.section_type == BLEF_CONIC)
        mtPromptArea("Define spine string or specify values");
    else
        UI_STEPS_update_cue(engine, BLEF_UI__step_cue(engine));
    UI_STEPS_control_menu(engine);
    mark(d);
    // Runs after the section type is stored, because the set of visible items is derived from it
    // and from three_face.
    BLEF_UI__show_section_items(dialog, BLEF_UI__visibility_set(&d));
    return 0;
}

int radius_method_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    clear_status();
    auto engine = static_cast<UI_STEPS_data_p>(client);
    BLEF_UI_face_blend_data_t& d = data_of(client);
    d.radius_method = value != nullptr ? value->integer : d.radius_method;
    // A law-controlled radius needs a law, and so does a tangency-controlled one on a three-face
    // blend; both leave the loop for the law action. Other choices just refresh the dialog.
    if (d.radius_method == BLEF_LAW_CONTROLLED || (d.radius_method == BLEF_TANGENCY_CONTROLLED && d.three_face))
        mtEndEventLoop(dialog, BLEF_ACTION_RADIUS_LAW);
    else
        refresh(engine);
    return 0;
}

// The offset and rho methods: the method field and the law action of each.
struct MethodItem {
    int item;
    int BLEF_UI_face_blend_data_t::*method;
    int action;
};
const MethodItem kMethodItems[] = {
    {BLEF_ITEM_FIRST_OFFSET_METHOD, &BLEF_UI_face_blend_data_t::first_offset_method, BLEF_ACTION_FIRST_OFFSET_LAW},
    {BLEF_ITEM_SECOND_OFFSET_METHOD, &BLEF_UI_face_blend_data_t::second_offset_method, BLEF_ACTION_SECOND_OFFSET_LAW},
    {BLEF_ITEM_RHO_METHOD, &BLEF_UI_face_blend_data_t::rho_method, BLEF_ACTION_RHO_LAW},
};

int law_method_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    clear_status();
    BLEF_UI_face_blend_data_t& d = data_of(client);
    for (const MethodItem& m : kMethodItems) {
        if (value == nullptr || m.item != value->item_index) continue;
        const int before = d.*m.method;
        d.*m.method = value->integer;
        // Depends on the entry and not on a change, so picking "Law Controlled" again leads back
        // to the law action.
        if (value->integer == BLEF_LAW_CONTROLLED) mtEndEventLoop(dialog, m.action);
        // The flag is switched on but not off here. Going from 0 to 1 sets it; choosing 1 again
        // compares equal but cannot clear it, because a set flag skips the assignment.
        if (!d.modified) d.modified = before != value->integer;
    }
    UI_STEPS_control_menu(static_cast<UI_STEPS_data_p>(client));
    return 0;
}

int action_button_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    const int item = value != nullptr ? value->item_index : -1;
    // The help point button leaves the status text standing; the other buttons clear it first.
    if (item != BLEF_ITEM_HELP_POINT) clear_status();
    BLEF_UI_face_blend_data_t& d = data_of(client);
    switch (item) {
    case BLEF_ITEM_SPINE: mtEndEventLoop(dialog, BLEF_ACTION_SPINE); break;
    case BLEF_ITEM_DEFINE_LAW: mtEndEventLoop(dialog, BLEF_ACTION_DEFINE_LAW); break;
    case BLEF_ITEM_LIMITS:
        // Reading value needs no null test here: a null value gives item -1, which cannot reach
        // this case. Button value 1 stores action 7, any other stores 6.
        d.action = value->integer == 1 ? 7 : 6;
        mtEndEventLoop(dialog, BLEF_ACTION_LIMITS);
        return 0;
    case BLEF_ITEM_HELP_POINT: mtEndEventLoop(dialog, BLEF_ACTION_HELP_POINT); return 0;
    default: return 0;
    }
    UI_STEPS_control_menu(static_cast<UI_STEPS_data_p>(client));
    return 0;
}

int three_face_text_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    // The text is not evaluated here. The fields are bound to the state's own buffers, and
    // check_three_face_values evaluates those when readiness is next checked.
    clear_status();
    mark(data_of(client));
    return 0;
}

int project_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    clear_status();
    data_of(client).project_on_first_set = value != nullptr && value->integer != 0;
    refresh(static_cast<UI_STEPS_data_p>(client));
    return 0;
}

// The items' callbacks: reasons and function.
struct ItemCallback {
    int item;
    // The second reason is 0 when there is just one. Text fields list activation and leaving the
    // field, so a typed value is taken in either case.
    int reasons[2];
    MT_callback_t callback;
};
const ItemCallback kCallbacks[] = {
    {BLEF_ITEM_REVERSE_NORMAL, {MT_REASON_ACTIVATE, 0}, &BLEF_UI__reverse_normal_cb},
    {BLEF_ITEM_ROLL_OVER, {MT_REASON_VALUE_CHANGED, 0}, &toggle_cb},
    {BLEF_ITEM_END_OVERFLOW, {MT_REASON_VALUE_CHANGED, 0}, &toggle_cb},
    {BLEF_ITEM_SELF_INTERSECTIONS, {MT_REASON_VALUE_CHANGED, 0}, &toggle_cb},
    {BLEF_ITEM_ATTACH, {MT_REASON_ACTIVATE, 0}, &attach_cb},
    {BLEF_ITEM_BLEND_TYPE, {MT_REASON_ACTIVATE, 0}, &blend_type_cb},
    {BLEF_ITEM_RADIUS, {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, &value_field_cb},
    {BLEF_ITEM_RADIUS_METHOD, {MT_REASON_ACTIVATE, 0}, &radius_method_cb},
    {BLEF_ITEM_FIRST_OFFSET, {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, &value_field_cb},
    {BLEF_ITEM_FIRST_OFFSET_METHOD, {MT_REASON_ACTIVATE, 0}, &law_method_cb},
    {BLEF_ITEM_SECOND_OFFSET, {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, &value_field_cb},
    {BLEF_ITEM_SECOND_OFFSET_METHOD, {MT_REASON_ACTIVATE, 0}, &law_method_cb},
    {BLEF_ITEM_RHO, {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, &value_field_cb},
    {BLEF_ITEM_RHO_METHOD, {MT_REASON_ACTIVATE, 0}, &law_method_cb},
    {BLEF_ITEM_SPINE, {MT_REASON_ACTIVATE, 0}, &action_button_cb},
    {BLEF_ITEM_DEFINE_LAW, {MT_REASON_ACTIVATE, 0}, &action_button_cb},
    {BLEF_ITEM_START_3FACE, {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, &three_face_text_cb},
    {BLEF_ITEM_END_3FACE, {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, &three_face_text_cb},
    {BLEF_ITEM_PROJECT, {MT_REASON_VALUE_CHANGED, 0}, &project_cb},
    {BLEF_ITEM_LIMITS, {MT_REASON_ACTIVATE, 0}, &action_button_cb},
    {BLEF_ITEM_TOLERANCE, {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT}, &value_field_cb},
    {BLEF_ITEM_HELP_POINT, {MT_REASON_ACTIVATE, 0}, &action_button_cb},
    {BLEF_ITEM_ENABLE_PREVIEW, {MT_REASON_VALUE_CHANGED, 0}, &toggle_cb},
};

void attach_callback(MT_item_s* item, const ItemCallback& c, void* client) {
    // The one-reason form leaves out the second group of reason, function and client. Passing its
    // 0 along would put a zero reason ahead of the zeros that close the argument list.
    if (c.reasons[1] == 0)
        mtVaAddExtendedAttributes(-2, 1, item, 5, c.reasons[0], c.callback, client, 0, 0, 0);
    else
        mtVaAddExtendedAttributes(-2, 1, item, 5, c.reasons[0], c.callback, client, c.reasons[1], c.callback, client,
                                  0, 0, 0);
}

ListRecord list_of(const char* const* entries, int count) { return {count, entries, {nullptr, nullptr}}; }

bool demo_sections_offered() {
    // The entry is offered for the exact value "1"; an unset variable or any other text keeps it
    // hidden.
    const char* demo = ENV_translate_variable("QJOV_MODL_DEMO");
    return demo != nullptr && std::strcmp(demo, "1") == 0;
}

bool isoparameter_offered(const BLEF_UI_face_blend_data_t& d) {
    // A new blend may take any type. An edited one gets the isoparameter entry only if its own
    // parameters have the flag set.
    if (!editing(d)) return true;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(d.frec);
    // The class test has to come before the static_cast below, which checks nothing itself.
    // Missing or foreign parameters count as no isoparameter.
    if (parms == nullptr || parms->ClassId() != Norvik::BLEF_attach_parmsClassId) return false;
    return static_cast<Norvik::BLEF_attach_parms*>(parms)->isoparameter != 0;
}

void fill_values(const BLEF_UI_face_blend_data_t& d, bool create) {
    ItemValues& v = values();
    v.roll_over = d.roll_over, v.end_overflow = d.end_overflow, v.self_intersections = d.remove_self_intersections;
    v.help_label = d.has_help_point ? "Remove Help Point" : "Help Point";
    v.attach = d.attach_method, v.radius_method = d.radius_method;
    v.first_offset_method = d.first_offset_method, v.second_offset_method = d.second_offset_method;
    v.rho_method = d.rho_method, v.project = d.project_on_first_set, v.blend_type = d.section_type;
    v.preview = d.enable_preview;
    // Nine entries when creating with the demo variable set, otherwise eight. An edit therefore
    // gets entries 0 to 7, the same span that BLEF_UI__restrict_attach_entries covers.
    v.attach_list = list_of(kAttachMethods, create && demo_sections_offered() ? kAttachEntries : kAttachEntries - 1);
    v.type_list = list_of(kBlendTypes, isoparameter_offered(d) ? 4 : 3);
    v.radius_list = list_of(kRadiusMethods, 3);
    v.offset_list = list_of(kOffsetMethods, 2);
    v.rho_list = list_of(kRhoMethods, 3);
    MT_init_button_layout_options(&v.limits, 2, kLimitButtons, 0, 2, nullptr, false);
}

// The show and hide lists of one visibility set.
struct VisibilitySet {
    std::vector<int> shown, hidden;
};
// Both ends are included: range(17, 19) gives 17, 18 and 19.
std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}
const VisibilitySet& visibility(int set) {
    // Indexed by the answer of BLEF_UI__visibility_set. In each set the two lists together name
    // items 17 to 29 exactly once, so switching sets leaves nothing behind from the earlier one.
    // An item added to the values group has to go into one list of all four sets.
    static const VisibilitySet sets[] = {
        {range(17, 19), range(20, 29)},
        {range(20, 26), {17, 18, 19, 27, 28, 29}},
        {range(27, 29), range(17, 26)},
        {{27}, [] {
             std::vector<int> h = range(17, 26);
             h.push_back(28), h.push_back(29);
             return h;
         }()},
    };
    // A set number outside 0 to 3 falls back to the sphere's set.
    return sets[set >= 0 && set < 4 ? set : 0];
}

bool radius_field_sensitive(const BLEF_UI_face_blend_data_t& d) {
    // Besides the field's sensitivity this decides whether check_values demands a valid radius
    // text, so a disabled field cannot block OK.
    return d.radius_method == BLEF_CONSTANT && d.section_type == BLEF_SPHERE;
}

bool has_tangency_objects(UI_STEPS_data_p engine, const BLEF_UI_face_blend_data_t& d) {
    // A new blend is judged by what the tangency step holds now, an edited one by the counts in
    // its loaded record.
    if (!editing(d)) return BLEF_UI__step_count(engine, BLEF_STEP_TANGENCY) > 0;
    const BLEF_ui_data_t& r = d.ui_data;
    return r.first_tangency_count > 0 || r.second_tangency_count > 0;
}

int feature_trim_option(const BLEF_UI_face_blend_data_t& d) {
    Norvik::FEATURE_PARMS* parms = editing(d) ? FREC_ask_parms_of_frec(d.frec) : nullptr;
    // -1 stands for no known trim option: a blend being created, or parameters missing or of
    // another class. Callers compare it with real options, so it matches none of them.
    if (parms == nullptr || parms->ClassId() != Norvik::BLEF_attach_parmsClassId) return -1;
    return static_cast<Norvik::BLEF_attach_parms*>(parms)->trim_option;
}

// In edit mode the attachment entries follow the feature's trim option.
void restrict_attach_entries(UI_STEPS_data_p engine, const BLEF_UI_face_blend_data_t& d) {
    DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine);
    if (dialog == nullptr || !editing(d)) return;
    BLEF_UI__restrict_attach_entries(dialog, BLEF_ITEM_ATTACH, feature_trim_option(d));
}

bool project_sensitive(UI_STEPS_data_p engine, const BLEF_UI_face_blend_data_t& d) {
    if (d.three_face || (d.section_type != BLEF_SPHERE && d.section_type != BLEF_CONIC)) return false;
    const brevel::StepObjects tangency(engine, BLEF_STEP_TANGENCY);
    // Projection needs a tangency object. Only the first one is looked at, and a solid there rules
    // projection out.
    if (tangency.count == 0) return false;
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(tangency.tags[0], &type, &subtype);
    if (type == ENTITY_TYPE_SOLID) return false;
    const brevel::StepObjects first(engine, BLEF_STEP_FIRST_SET), second(engine, BLEF_STEP_SECOND_SET);
    // What remains is the case of two walls on different bodies.
    return !BLEF__walls_on_one_body(first.count, first.tags, second.count, second.tags);
}

// The readiness check's outcome.
struct Readiness {
    // -1 and null mean nothing was found wrong. A blend is ready only while all three fields keep
    // these values.
    int step = -1, item = -1;
    const char* message = nullptr;
    void fail(int focus, const char* text) { item = focus, message = text; }
};

// Evaluates a text into its value (-1 when it does not evaluate or is out of range).
bool check_into(const char* text, double* value, bool (*valid)(double)) {
    *value = checked_value(text, valid);
    // The value has been written by now, even on failure. Testing it again is enough, because the
    // failure mark -1 lies outside every range used.
    return valid(*value);
}

void check_three_face_values(BLEF_UI_face_blend_data_t& d, Readiness& r) {
    if (!check_into(d.start_3face_text, &d.start_3face, closed_unit)) {
        r.fail(BLEF_ITEM_START_3FACE, "Set up valid start face value");
        return;
    }
    // The end must be greater than the start as well as at most 1. Start 0.2 with end 0.2 is
    // refused, and a start of 1 passes its own test but leaves no end that can.
    if (!check_into(d.end_3face_text, &d.end_3face, closed_unit) || !(d.end_3face > d.start_3face))
        r.fail(BLEF_ITEM_END_3FACE, "Set up valid end face value");
}

void check_conic(UI_STEPS_data_p engine, BLEF_UI_face_blend_data_t& d, Readiness& r) {
    // The tests run in a fixed order and stop at the first failure, so the user is told about one
    // item at a time: spine, first offset, second offset, then rho.
    if (d.spine == nullptr) return r.fail(BLEF_ITEM_BLEND_TYPE, "Select Spine String button");
    // Under law control a curve law must exist and the text is ignored; otherwise the text must
    // evaluate to a positive number, which is stored on the way.
    const bool first_ok = d.first_offset_method == BLEF_LAW_CONTROLLED
                              ? d.first_offset_curve_law != nullptr
                              : check_into(d.first_offset_text, &d.first_offset, positive);
    if (!first_ok) return r.fail(BLEF_ITEM_FIRST_OFFSET, "Set up valid First Offset");
    const bool second_ok = d.second_offset_method == BLEF_LAW_CONTROLLED
                               ? d.second_offset_curve_law != nullptr
                               : check_into(d.second_offset_text, &d.second_offset, positive);
    if (!second_ok) return r.fail(BLEF_ITEM_SECOND_OFFSET, "Set up valid Second Offset");
    // Auto needs neither a value nor a law, so the test is skipped.
    if (d.rho_method != BLEF_AUTO) {
        const bool rho_ok = d.rho_method == BLEF_LAW_CONTROLLED ? d.rho_curve_law != nullptr
                                                                : check_into(d.rho_text, &d.rho, open_unit);
        if (!rho_ok) return r.fail(BLEF_ITEM_RHO, "Set up valid Rho value");
    }
    // Reached only after every value has passed, so the laws are made from checked numbers. It
    // runs each time a conic gets this far, which makes this check more than a pure query.
    BLEF_UI__make_value_laws(engine);
}

// Steps 0 and 1 and what the blend type needs of the steps; false stops the check.
bool check_steps(UI_STEPS_data_p engine, BLEF_UI_face_blend_data_t& d, Readiness& r) {
    // When the edited blend's faces cannot be changed, the step tests are skipped and the check
    // goes on with the values.
    if (editing(d) && !BLEF__is_face_editable(d.frec)) return true;
    // The comma expression stores the step and then returns false. No message is set; the step
    // number alone makes the blend not ready.
    if (BLEF_UI__step_count(engine, BLEF_STEP_FIRST_SET) == 0) return r.step = BLEF_STEP_FIRST_SET, false;
    if (BLEF_UI__step_count(engine, BLEF_STEP_SECOND_SET) == 0) return r.step = BLEF_STEP_SECOND_SET, false;
    const int trim = feature_trim_option(d);
    // These options attach to the target body and need at least one face of the first wall on it.
    // They share their attachment entries with 0, 7 and 9, which are not tested here.
    if (editing(d) && d.target_body != NULL_TAG && (trim == 1 || trim == 8 || trim == 10)) {
        const brevel::StepObjects first(engine, BLEF_STEP_FIRST_SET);
        bool on_target = false;
        for (int i = 0; i < first.count && !on_target; ++i) {
            int flags = 0;
            tag_t body = NULL_TAG;
            // The loop stops at the first match, so one face on the target body is enough,
            // whatever the rest of the wall lies on.
            on_target = BLEF_classify_entity(d.frec, first.tags[i], &flags, &body) && body == d.target_body;
        }
        if (!on_target) {
            r.step = BLEF_STEP_FIRST_SET, r.message = "Select a face on the target body";
            return false;
        }
    }
    // Tangency control needs an object in its step, but only for a new blend; an edited one is not
    // held back here.
    if (d.section_type == BLEF_SPHERE && d.radius_method == BLEF_TANGENCY_CONTROLLED && !editing(d) &&
        BLEF_UI__step_count(engine, BLEF_STEP_TANGENCY) == 0)
        return r.step = BLEF_STEP_TANGENCY, false;
    // A failure is noted in the result, yet true is still returned. The checks go on, and a later
    // failing one, such as a bad tolerance, replaces this item and message.
    if ((d.section_type == BLEF_DISC || d.section_type == BLEF_ISOPARAMETER) && d.three_face)
        check_three_face_values(d, r);
    return true;
}

bool check_values(UI_STEPS_data_p engine, BLEF_UI_face_blend_data_t& d, Readiness& r) {
    if (radius_field_sensitive(d) && !check_into(d.radius_text, &d.radius, positive))
        return r.fail(BLEF_ITEM_RADIUS, "Set up correct radius"), false;
    if (!check_into(d.tolerance_text, &d.tolerance, positive))
        return r.fail(BLEF_ITEM_TOLERANCE, "Set up correct tolerance"), false;
    // Whether the attachment suits the walls is asked only while creating.
    if (creating(engine) && !BLEF_UI__face_blend_trim_valid(engine))
        return r.fail(BLEF_ITEM_ATTACH, "Set up correct attachment method"), false;
    return true;
}

void check_blend_type(UI_STEPS_data_p engine, BLEF_UI_face_blend_data_t& d, Readiness& r) {
    switch (d.section_type) {
    case BLEF_SPHERE:
        if (d.three_face)
            r.fail(BLEF_ITEM_BLEND_TYPE, "Spherical cross section invalid for 3 face blends -- select disc");
        else if (d.attach_method == BLEF_ATTACH_CREATE_SECTIONS)
            r.fail(BLEF_ITEM_ATTACH, "Incorrect blend type for this attachment method -- select disc or conic");
        else if (d.radius_method == BLEF_LAW_CONTROLLED && d.radius_law == nullptr)
            r.fail(BLEF_ITEM_RADIUS_METHOD, "Set up valid radius law");
        break;
    case BLEF_CONIC:
        if (d.three_face)
            r.fail(BLEF_ITEM_BLEND_TYPE, "Conic cross section invalid for 3 face blends -- select disc");
        else
            check_conic(engine, d, r);
        break;
    default:
        // Disc and isoparameter blends always need a law, whatever the radius method says; a
        // sphere needs one only under law control.
        if (d.radius_law == nullptr) r.fail(BLEF_ITEM_BLEND_TYPE, "Define law");
        break;
    }
}

}  // namespace

bool BLEF_UI__value_of(const char* text, double* value) {
    // EXP_ask_value_of_exp_str answers 0 for success. The text is evaluated in the current work
    // part, so the same text can give another value in another part.
    return text != nullptr && EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, value) == 0;
}

int BLEF_UI__step_count(UI_STEPS_data_p engine, int step) { return brevel::StepObjects(engine, step).count; }

void BLEF_UI__restrict_attach_entries(DLG_cb_data_s* dialog, int item, int trim) {
    bool attach_all = false;
    // The same options as kTargetBodyTrims in the edit load; a change to one list has to be made
    // in the other too.
    for (int t : {0, 1, 7, 8, 9, 10}) attach_all = attach_all || t == trim;
    const bool trim_only = trim >= 2 && trim <= 6;
    // An option in neither group, such as -1 for missing parameters, leaves all entries as they
    // are.
    if (!attach_all && !trim_only) return;
    // With trim 7, attach_all is true: entries 0 to 2 become sensitive and 3 to 7 do not. With
    // trim 3 it is the other way round. Entry 8 is not touched.
    for (int entry = 0; entry <= kTrimOnlyLast; ++entry)
        mtChangeSensWithinItem(dialog, item, entry, (entry < kTrimOnlyFirst) == attach_all);
}

int BLEF_UI__trim_option_of(int attach_method) {
    // Entries 7 and 8 both give trim 6, so the way back through BLEF_UI__attach_entry_of_trim
    // yields 7 for either. Likewise trims 0, 7 and 9 come out of entries 0 to 2, never their
    // partners 1, 8 and 10.
    return attach_method >= 0 && attach_method < kAttachEntries ? kTrimOfAttach[attach_method] : -1;
}

int BLEF_UI__build_face_blend_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    const bool create = creating(engine);
    const int last = create ? BLEF_ITEM_ENABLE_PREVIEW : BLEF_ITEM_HELP_POINT;
    // The highest index must exist, so creating needs at least 38 items and editing 37. Otherwise
    // 1 is returned before any item is touched.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count <= last) return 1;
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    // The list counts and the help point label are read from these values further down, so they
    // must be filled first.
    fill_values(d, create);
    ItemValues& v = values();
    Norvik::UIFW_Component* blocks[4] = {nullptr, nullptr, nullptr, nullptr};
    if (Norvik::UICOMP_face_blend* component = BLEF_UI__statics().component) component->AskSubComponents(4, blocks);
    // Starts after the engine's own items 0 to 6, which must not be reset here.
    for (int i = BLEF_ITEM_REVERSE_NORMAL; i <= last; ++i) MT_initialize_item(&items[i]);
    // Component types are looked up at run time; the number is then used as the item type of the
    // four expression fields.
    const int field = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    const int size = BLEF_UI_TEXT_SIZE;
    // Each item is a type, its address and the arguments that type takes, closed by 0. Nothing
    // checks the variadic arguments, so their order and types must match the item type exactly.
    // The text fields are bound to buffers inside the state, which therefore has to outlive the
    // dialog.
    mtVaAddItems(MT_BUTTON_ITEM, &items[7], "Reverse Normal", nullptr, MT_SEPARATOR_ITEM, &items[8],
                 MT_TOGGLE_ITEM, &items[9], &v.roll_over, "Roll Over Smooth Edges", MT_TOGGLE_ITEM, &items[10],
                 &v.end_overflow, "End Tangent Overflow", MT_TOGGLE_ITEM, &items[11], &v.self_intersections,
                 "Remove Surface Self-Intersections", MT_LABEL_ITEM, &items[12], "Attachment Method",
                 MT_RADIO_BOX_ITEM, &items[13], &v.attach, "", v.attach_list.count, v.attach_list.entries,
                 MT_SEPARATOR_ITEM, &items[14], MT_RADIO_BOX_ITEM, &items[15], &v.blend_type, "Blend Type",
                 v.type_list.count, v.type_list.entries, MT_FRAME_BEGIN_ITEM, &items[16], kValuesGroupParameter,
                 field, &items[17], d.radius_text, size, "Radius", MT_LABEL_ITEM, &items[18], "Radius Method",
                 MT_RADIO_BOX_ITEM, &items[19], &v.radius_method, "", v.radius_list.count, v.radius_list.entries,
                 field, &items[20], d.first_offset_text, size, "First Offset", MT_RADIO_BOX_ITEM, &items[21],
                 &v.first_offset_method, "", v.offset_list.count, v.offset_list.entries, field, &items[22],
                 d.second_offset_text, size, "Second Offset", MT_RADIO_BOX_ITEM, &items[23], &v.second_offset_method,
                 "", v.offset_list.count, v.offset_list.entries, field, &items[24], d.rho_text, size, "Rho",
                 MT_RADIO_BOX_ITEM, &items[25], &v.rho_method, "", v.rho_list.count, v.rho_list.entries,
                 MT_BUTTON_ITEM, &items[26], "Define Spine String", nullptr, MT_BUTTON_ITEM, &items[27],
                 "Define Law", nullptr, MT_TEXT_ITEM, &items[28], d.start_3face_text, size, "Start 3 Face",
                 MT_TEXT_ITEM, &items[29], d.end_3face_text, size, "End 3 Face", MT_FRAME_END_ITEM, &items[30],
                 MT_SEPARATOR_ITEM, &items[31], MT_TOGGLE_ITEM, &items[32], &v.project, "Project On First Set",
                 MT_SEPARATOR_ITEM, &items[33], MT_BUTTON_ROW_ITEM, &items[34], "", v.limits.count, v.limits.labels,
                 MT_TEXT_ITEM, &items[35], d.tolerance_text, size, "Tolerance", MT_BUTTON_ITEM, &items[36],
                 v.help_label, nullptr, 0);
    if (create) mtVaAddItems(MT_TOGGLE_ITEM, &items[37], &v.preview, "Enable Preview", 0);
    const int blocks_of[] = {BLEF_ITEM_RADIUS, BLEF_ITEM_FIRST_OFFSET, BLEF_ITEM_SECOND_OFFSET, BLEF_ITEM_RHO};
    // The component's blocks come in the order radius, first offset, second offset, rho, matching
    // blocks_of. Without a component the pointers are null.
    for (int i = 0; i < 4; ++i) items[blocks_of[i]].application_data = blocks[i];
    mtVaAddExtendedAttributes(-2, 1, &items[BLEF_ITEM_FIRST_OFFSET], kFieldLayoutAttribute, 1, kFieldLayoutAttribute,
                              2, kFieldLayoutAttribute, 3, 0, 1, &items[BLEF_ITEM_DEFINE_LAW], kFieldLayoutAttribute,
                              1, kFieldLayoutAttribute, 2, kFieldLayoutAttribute, 3, 0, 0);
    // The engine is the client pointer that data_of casts back in the callbacks. Entries beyond
    // the last item are skipped, because an edit's item array may end before the preview toggle.
    for (const ItemCallback& c : kCallbacks)
        if (c.item <= last) attach_callback(&items[c.item], c, engine);
    return 0;
}

logical BLEF_UI__face_blend_item_active(UI_STEPS_data_p engine, int item) {
    // This query has a side effect: while creating, asking about any item first brings the first
    // step's filter up to date.
    if (creating(engine)) BLEF_UI__sync_first_set_filter(engine);
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    const bool sphere_or_conic = d.section_type == BLEF_SPHERE || d.section_type == BLEF_CONIC;
    switch (item) {
    case BLEF_ITEM_REVERSE_NORMAL: {
        const int step = UI_STEPS_ask_step(engine);
        const bool wall = step == BLEF_STEP_FIRST_SET || step == BLEF_STEP_SECOND_SET;
        // The button needs a wall to turn, and the wall must hold an object. The tangency step
        // counts as a wall only for a three-face blend.
        return (wall || (step == BLEF_STEP_TANGENCY && d.three_face)) && BLEF_UI__step_count(engine, step) > 0;
    }
    case BLEF_ITEM_ROLL_OVER: return !d.three_face && sphere_or_conic;
    case BLEF_ITEM_SELF_INTERSECTIONS:
        // Offered only for the plain case: a sphere of constant radius with neither cliff edges
        // nor tangency objects.
        return BLEF_UI__step_count(engine, BLEF_STEP_CLIFF_EDGES) == 0 &&
               BLEF_UI__step_count(engine, BLEF_STEP_TANGENCY) == 0 && d.section_type == BLEF_SPHERE &&
               d.radius_method == BLEF_CONSTANT;
    // The item itself stays sensitive; the query is used to adjust its single entries to the
    // edited feature.
    case BLEF_ITEM_ATTACH: restrict_attach_entries(engine, d); return true;
    case BLEF_ITEM_RADIUS: return radius_field_sensitive(d);
    case BLEF_ITEM_FIRST_OFFSET: return d.first_offset_method == BLEF_CONSTANT;
    case BLEF_ITEM_SECOND_OFFSET: return d.second_offset_method == BLEF_CONSTANT;
    case BLEF_ITEM_RHO: return d.rho_method == BLEF_CONSTANT;
    // Tangency objects rule out a free choice of rho method, so the list is locked as long as
    // there are some.
    case BLEF_ITEM_RHO_METHOD: return !has_tangency_objects(engine, d);
    case BLEF_ITEM_PROJECT: return project_sensitive(engine, d);
    case BLEF_ITEM_LIMITS: return false;
    // Entries 4 to 8, from "Trim Blend" up to "Create Sections".
    case BLEF_ITEM_HELP_POINT: return d.attach_method >= BLEF_ATTACH_TRIM_BLEND && d.attach_method <= 8;
    default: return true;
    }
}

void BLEF_UI__face_blend_control_menu(DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    UI_STEPS_control_menu(engine);
    BLEF_UI__show_section_items(dialog, BLEF_UI__visibility_set(BLEF_UI__data_of(engine)));
}

int BLEF_UI__visibility_set(const BLEF_UI_face_blend_data_t* d) {
    switch (d->section_type) {
    case BLEF_SPHERE: return 0;
    case BLEF_CONIC: return 1;
    // Both remaining types share these sets. Set 2 shows the start and end fields beside the law
    // button, set 3 the law button alone.
    default: return d->three_face ? 2 : 3;
    }
}

void BLEF_UI__show_section_items(DLG_cb_data_s* dialog, int set) {
    const VisibilitySet& v = visibility(set);
    BLEF_UI__manage_items(dialog, v.shown.data(), static_cast<int>(v.shown.size()), v.hidden.data(),
                          static_cast<int>(v.hidden.size()));
}

void BLEF_UI__manage_items(DLG_cb_data_s* dialog, const int* show, int n_show, const int* hide, int n_hide) {
    // The lists are taken whole, whatever their length; an overlong one is
    // still reported as the host's list of managed items held 37.
    if (MACH__checking_level > 0 && n_show > kMaxManagedItems)
        ERROR_internal(kSourceName, __LINE__, "Too many dialog items to be managed. Maximum is %d\n",
                       kMaxManagedItems + 1);
    if (MACH__checking_level > 0 && n_hide > kMaxManagedItems)
        ERROR_internal(kSourceName, __LINE__, "Too many dialog items to be unmanaged. Maximum is %d\n",
                       kMaxManagedItems + 1);
    // The length reports above come out even without a dialog.
    if (dialog == nullptr) return;
    // Hiding comes before showing, so an item named in both lists ends up visible.
    for (int i = 0; hide != nullptr && i < n_hide; ++i) mtChangeItemVisibility(dialog, hide[i], false);
    for (int i = 0; show != nullptr && i < n_show; ++i) mtChangeItemVisibility(dialog, show[i], true);
}

bool BLEF_UI__face_blend_trim_valid(UI_STEPS_data_p engine) {
    const BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    int trim = BLEF_UI__trim_option_of(d.attach_method);
    if (trim < 0) {
        ERROR_internal(kSourceName, __LINE__, "Unexpected trim option %d", d.attach_method);
        // After the report the test goes on with trim 6, the option of "No Trim", so that the host
        // gets a valid number.
        trim = 6;
    }
    const brevel::StepObjects first(engine, BLEF_STEP_FIRST_SET), second(engine, BLEF_STEP_SECOND_SET);
    return BLEF_is_trim_option_valid(d.frec, trim, first.count, first.tags, second.count, second.tags);
}

logical BLEF_UI__face_blend_ready(UI_STEPS_data_p engine, int* step, int* item, const char** message, int* value) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    Readiness r;
    // The order matters: values are looked at only when the steps pass, and the blend type only
    // when the values pass. The conic's laws are thus not made while a wall is still missing.
    if (check_steps(engine, d, r) && check_values(engine, d, r)) check_blend_type(engine, d, r);
    const bool ready = r.item < 0 && r.step < 0 && r.message == nullptr;
    // Each answer is optional; a caller passes null for what it does not need.
    if (step) *step = r.step;
    if (item) *item = r.item;
    if (message) *message = r.message;
    if (value) *value = 0;
    // While creating, every check also updates the preview, and it is told when the blend is not
    // ready too.
    if (creating(engine)) BLEF_UI__update_face_blend_preview(ready, engine);
    return ready;
}
