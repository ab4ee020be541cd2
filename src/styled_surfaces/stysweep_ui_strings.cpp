// Styled Sweep strings: the limits on guides and sections, the list texts,
// the labels and direction arrows at the strings, the list buttons (Up,
// Down, Remove String, Reverse String), the even spread of sections along
// the guide, where a section picked on the preview may go, and which
// objects may join a string.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "frame/scope_guards.h"
#include "hxeval/evcrv.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxdialog/mt.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/qx.h"
#include "hxeval/curve_enquiry.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/general_surf_ui_method.h"
#include "styled_surfaces/stysweep_ui_dialog.h"

namespace {

// The smallest distance a new section keeps from its neighbours, measured in the same on-guide
// positions that STYSWEEP_UI__spread_sections sets from 0 to 1.
constexpr double kMinimumSectionGap = 0.01;
constexpr int kEntityTypeCurve = 9;

FFU_list_s* list_of(const STYSWEEP_UI_data_t* data, int kind) {
    return kind == STYSWEEP_UI_GUIDE_STRING ? data->guides : data->sections;
}
int list_item(int kind) {
    return kind == STYSWEEP_UI_GUIDE_STRING ? STYSWEEP_UI_GUIDE_LIST_ITEM : STYSWEEP_UI_SECTION_LIST_ITEM;
}
// Without settings this and fixed_string fall back to one guide and a fixed guide, so the limits
// and texts below work before settings exist.
int sweep_type(const STYSWEEP_UI_data_t* data) { return data->settings ? data->settings->sweep_type : STYSWEEP_1G; }
int fixed_string(const STYSWEEP_UI_data_t* data) {
    return data->settings ? data->settings->fixed_string : STYSWEEP_UI_FIX_GUIDE;
}

// The word a guide at position i (from 1) goes by.
const char* guide_word(const STYSWEEP_UI_data_t* data, int i) {
    // Only the second string of the guide list can be a touch or orient string; the first is a
    // guide in each sweep type.
    if (i != 2) return "Guide";
    switch (sweep_type(data)) {
        case STYSWEEP_1G1T: return "Touch";
        case STYSWEEP_1G1O: return "Orient";
        default: return "Guide";
    }
}

// The string's curves and edges (host allocator, the caller frees).
struct Entities {
    int count = 0;
    tag_t* tags = nullptr;
    explicit Entities(const STYSWEEP_UI_string_t* string) {
        if (string == nullptr || string->section == nullptr) return;
        int* senses = nullptr;
        // A failed query sets the count to 0, so callers that go by the count do not read the
        // array. The senses are not needed and are freed at once.
        if (SC_section_ask_entities(string->section, &count, &tags, &senses) != 0) count = 0;
        SM_free(senses);
    }
    ~Entities() { SM_free(tags); }
    // The destructor frees the array, so a copy would free it a second time.
    Entities(const Entities&) = delete;
    Entities& operator=(const Entities&) = delete;
};

// 0 means that nothing is displayed. Setting the label back to 0 makes a repeated call harmless
// and lets STYSWEEP_UI__relabel_string see that the string has to be drawn again.
void delete_label(int* label) {
    if (*label == 0) return;
    DSS_TEMP_view_spec_s views{};
    DSS_TEMP_get_view_spec_from_opt(-3, &views);
    DSS_TEMP_delete_by_label(views, *label, true);
    *label = 0;
}

bool defined(const STYSWEEP_UI_string_t* string) { return string != nullptr && string->defined; }

// The sections' on-guide positions, in list order.
std::vector<double> on_guide_positions(const STYSWEEP_UI_data_t* data) {
    std::vector<double> positions;
    for (int i = 1; i <= STYSWEEP_UI__list_size(data->sections); ++i)
        if (const STYSWEEP_UI_section_t* s = STYSWEEP_UI__section(const_cast<STYSWEEP_UI_data_t*>(data), i))
            positions.push_back(s->on_guide);
    return positions;
}

}  // namespace

bool STYSWEEP_UI__sections_full(const STYSWEEP_UI_data_t* data) {
    // A fixed section allows 1, one guide with one touch allows 2, and otherwise
    // STYSWEEP_UI_MAX_SECTIONS is the limit. The comparisons use >=, so a list already longer than
    // a newly chosen option allows counts as full too.
    const int n = STYSWEEP_UI__list_size(data->sections);
    if (n >= STYSWEEP_UI_MAX_SECTIONS) return true;
    if (sweep_type(data) == STYSWEEP_1G1T && n >= 2) return true;
    return fixed_string(data) == STYSWEEP_UI_FIX_SECTION && n >= 1;
}

bool STYSWEEP_UI__guides_full(const STYSWEEP_UI_data_t* data) {
    const int n = STYSWEEP_UI__list_size(data->guides);
    return n >= 2 || (sweep_type(data) == STYSWEEP_1G && n >= 1);
}

// Stays with the kind last collected while it has room and then changes to the other. With one
// guide allowed and one listed, the guide step gives the section step. The other kind may be full
// as well, which STYSWEEP_UI__set_step sorts out.
int STYSWEEP_UI__next_step(const STYSWEEP_UI_data_t* data) {
    const int step = data->settings ? data->settings->selection_step : STYSWEEP_UI_STEP_SECTION;
    if (step == STYSWEEP_UI_STEP_SECTION)
        return STYSWEEP_UI__sections_full(data) ? STYSWEEP_UI_STEP_GUIDE : STYSWEEP_UI_STEP_SECTION;
    return STYSWEEP_UI__guides_full(data) ? STYSWEEP_UI_STEP_SECTION : STYSWEEP_UI_STEP_GUIDE;
}

// The caller's buffer must hold STYSWEEP_UI_LIST_TEXT_SIZE characters. An undefined string gives
// an empty text. The third section with a single curve named ARC reads "Section 3 (ARC)".
void STYSWEEP_UI__list_text(int kind, int i, const STYSWEEP_UI_data_t* data, char* text) {
    text[0] = '\0';
    const STYSWEEP_UI_string_t* string = STYSWEEP_UI__list_string(kind, list_of(data, kind), i);
    if (!defined(string)) return;
    const bool section = kind == STYSWEEP_UI_SECTION_STRING;
    const char* word = section ? "Section" : guide_word(data, i);
    char number[12] = "";
    // Guides get a number only in the two guide sweep, as the other types tell them apart by word.
    // The cap at 9999 keeps the number short enough for its buffer.
    if (section || sweep_type(data) == STYSWEEP_2G) std::snprintf(number, sizeof number, "%d", std::min(i, 9999));
    const Entities entities(string);
    const STYSWEEP_UI_section_t* record =
        section ? STYSWEEP_UI__section(const_cast<STYSWEEP_UI_data_t*>(data), i) : nullptr;
    const char* several = record && record->inserted ? "Inserted String" : "##034String";
    const char* detail = " ";
    if (entities.count >= 2) detail = several;
    // A single entity goes by its user name if it has one. Without a name it gets the same text as
    // a string of several, and a string without entities shows a blank between the brackets.
    if (entities.count == 1) {
        const char* name = Norvik::OM::UserObjectName::Get(entities.tags[0]);
        detail = name && *name ? name : several;
    }
    std::snprintf(text, STYSWEEP_UI_LIST_TEXT_SIZE, "%s %s (%s)", word, number, detail);
}

void STYSWEEP_UI__add_list_entry(int kind, int i, STYSWEEP_UI_data_t* data) {
    MT_list_query_s query{};
    if (mtQueryList(data->dialog, list_item(kind), &query) != 0) return;
    const int shown = query.count;
    mtFreeListQuery(&query);
    // Only the entry right after the lines shown is added: with two lines, entry 3 goes in, while
    // entry 2 is taken as present already. Callers may therefore ask for an existing entry without
    // doubling it.
    if (i != shown + 1) return;
    char text[STYSWEEP_UI_LIST_TEXT_SIZE];
    STYSWEEP_UI__list_text(kind, i, data, text);
    const char* entries[] = {text};
    mtInsertListItems(data->dialog, list_item(kind), -1, 1, entries);
}

// Rebuilds the dialog list from the string list after an exchange or a removal. The lines all go
// first, because STYSWEEP_UI__add_list_entry would otherwise take the old ones for current.
void STYSWEEP_UI__refresh_list(int kind, STYSWEEP_UI_data_t* data) {
    mtDeleteAllListItems(data->dialog, list_item(kind));
    FFU_list_s* list = list_of(data, kind);
    for (int i = 1; i <= STYSWEEP_UI__list_size(list); ++i) {
        STYSWEEP_UI_string_t* string = STYSWEEP_UI__list_string(kind, list, i);
        if (string == nullptr) continue;
        // The index is renewed even for a string without a line, since
        // STYSWEEP_UI__find_list_entry looks sections up by it. It must precede the label, which
        // shows the number.
        string->index = i;
        if (!string->defined) continue;
        STYSWEEP_UI__add_list_entry(kind, i, data);
        delete_label(&string->label[0]);
        STYSWEEP_UI__show_string_label(kind, string, data);
    }
}

void STYSWEEP_UI__show_string_label(int kind, STYSWEEP_UI_string_t* string, STYSWEEP_UI_data_t* data) {
    if (!defined(string)) return;
    const char* word = "Section ";
    // A number needs a place in a list, so a string with index -1 is labelled with the word alone.
    // For guides the two guide sweep is required as well, in line with the list text.
    bool numbered = string->index > 0;
    if (kind == STYSWEEP_UI_SPINE_STRING) word = "Spine";
    if (kind == STYSWEEP_UI_SCALE_STRING) word = "Scale";
    if (kind == STYSWEEP_UI_GUIDE_STRING) {
        word = guide_word(data, string->index);
        numbered = numbered && sweep_type(data) == STYSWEEP_2G;
    }
    const Entities entities(string);
    unsigned label = static_cast<unsigned>(string->label[0]);
    // The name display takes the position from 0, so index 3 is passed as 2 and a string in no
    // list as -1. The label goes in with its present value, and what comes back is kept for later
    // deletion.
    GENSURF_STRING_display_one_name(string->direction ? 1 : 0, 1, numbered, DISPLAY_ask_pre_sel_color(),
                                    entities.count, entities.tags, string->index > 0 ? string->index - 1 : -1, word,
                                    &label);
    string->label[0] = static_cast<int>(label);
    STYSWEEP_UI__show_string_direction(string, data);
}

void STYSWEEP_UI__show_string_direction(STYSWEEP_UI_string_t* string, STYSWEEP_UI_data_t* data) {
    // The old arrow goes before anything can fail, so an early return leaves the string without an
    // arrow instead of with an outdated one.
    delete_label(&string->label[1]);
    if (string->section == nullptr) return;
    const double tolerances[2] = {srfc1.distance_tolerance, srfc1.angle_tolerance};
    CM_profile* profile = nullptr;
    // The profile is built with the string's direction flag, so the start of the curve made from
    // it follows a reversal. Profile and curve are each freed by a guard, because the steps after
    // them can still return early.
    if (CMP_build_cm_profile_from_section_builder(OM_ask_object_tag(string->section), string->direction ? 1 : 0, 0,
                                                  tolerances, 0, 1, &profile) != 0 ||
        profile == nullptr)
        return;
    brevel::ScopeExit delete_profile([profile] { CMP_delete_profile(profile); });
    int error = 0;
    QF_CURVE_struct_s* curve = STYSWEEP__cnvt_prof_2_cv(nullptr, profile, data->tolerances, &error);
    if (curve == nullptr) return;
    brevel::ScopeExit free_curve([curve] { evcrvf(curve); });
    double values[6] = {0, 0, 0, 0, 0, 0};
    // Evaluates the start of the curve with one derivative: the first three values are the point,
    // the next three the tangent that gives the arrow its direction.
    if (evcrve(curve, 0.0, 1, values) != 0) return;
    double point[3] = {values[0], values[1], values[2]};
    double direction[3] = {values[3], values[4], values[5]};
    // When working in context, point and direction are adjusted for the display. Both are computed
    // from the untouched values, so neither adjustment feeds the other.
    if (CONTEXT_ask_in_context()) {
        CONTEXT_adjust_point(4, values, 3, point);
        CONTEXT_adjust_direction(4, values + 3, 3, direction);
    }
    const int label = DSS_TEMP_new_label();
    // The label is stored before drawing, so delete_label can remove the arrow later; the guard
    // ends the label when the method returns.
    string->label[1] = label;
    brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    DSS_TEMP_set_protect_status(label, true);
    DSS_TEMP_display_coneheads(-3, DISPLAY_ask_pre_sel_color(), 1, 2, 0.6, 1.0, 0.075, 3, 1, point, direction);
}

void STYSWEEP_UI__finish_string(int kind, STYSWEEP_UI_string_t* string, STYSWEEP_UI_data_t* data) {
    // Defined comes first, since both the list text and the label skip an undefined string.
    // Sections and guides also need their index by now; the spine and the scale curve have no list
    // and get only a label.
    string->defined = true;
    if (kind == STYSWEEP_UI_SECTION_STRING || kind == STYSWEEP_UI_GUIDE_STRING)
        STYSWEEP_UI__add_list_entry(kind, string->index, data);
    STYSWEEP_UI__show_string_label(kind, string, data);
}

void STYSWEEP_UI__relabel_string(int kind, STYSWEEP_UI_string_t* string, STYSWEEP_UI_data_t* data) {
    string->defined = true;
    // Draws only when both label and arrow are gone, as after a deselection. A string completed
    // without such a change keeps its display.
    if (string->label[0] == 0 && string->label[1] == 0) STYSWEEP_UI__show_string_label(kind, string, data);
}

void STYSWEEP_UI__erase_string_display(STYSWEEP_UI_string_t* string) {
    if (string == nullptr) return;
    delete_label(&string->label[0]);
    delete_label(&string->label[1]);
    // The string also counts as undefined from here on and gets no label or list text until it is
    // finished, relabelled or reversed.
    string->defined = false;
}

void STYSWEEP_UI__show_all_strings(STYSWEEP_UI_data_t* data) {
    for (int kind : {STYSWEEP_UI_GUIDE_STRING, STYSWEEP_UI_SECTION_STRING}) {
        FFU_list_s* list = list_of(data, kind);
        for (int i = 1; i <= STYSWEEP_UI__list_size(list); ++i) {
            STYSWEEP_UI_string_t* string = STYSWEEP_UI__list_string(kind, list, i);
            if (!defined(string)) continue;
            STYSWEEP_UI__add_list_entry(kind, i, data);
            STYSWEEP_UI__show_string_label(kind, string, data);
        }
    }
    if (defined(data->spine)) STYSWEEP_UI__show_string_label(STYSWEEP_UI_SPINE_STRING, data->spine, data);
    if (defined(data->scale)) STYSWEEP_UI__show_string_label(STYSWEEP_UI_SCALE_STRING, data->scale, data);
}

// The index alone does not say which list it belongs to: a guide with index 1 would find section
// 1. Comparing the string pointers rules that out, so only a real section string gives a record.
STYSWEEP_UI_section_t* STYSWEEP_UI__find_list_entry(STYSWEEP_UI_data_t* data, const STYSWEEP_UI_string_t* string) {
    if (string == nullptr || string->index == -1) return nullptr;
    STYSWEEP_UI_section_t* section = STYSWEEP_UI__section(data, string->index);
    return section && section->string == string ? section : nullptr;
}

// Spaces the sections evenly from 0 to 1 in list order: four sections get 0, 1/3, 2/3 and 1. A
// single one gets 0, which also avoids dividing by zero. With both strings fixed the positions
// stay as they are.
void STYSWEEP_UI__spread_sections(STYSWEEP_UI_data_t* data) {
    if (fixed_string(data) == STYSWEEP_UI_FIX_BOTH) return;
    const int n = STYSWEEP_UI__list_size(data->sections);
    for (int i = 0; i < n; ++i)
        if (STYSWEEP_UI_section_t* s = STYSWEEP_UI__section(data, i + 1))
            s->on_guide = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
}

void STYSWEEP_UI__swap_section_positions(STYSWEEP_UI_data_t* data, int a, int b) {
    if (a == b) return;
    STYSWEEP_UI_section_t* first = STYSWEEP_UI__section(data, a + 1);
    STYSWEEP_UI_section_t* second = STYSWEEP_UI__section(data, b + 1);
    if (first == nullptr || second == nullptr) return;
    std::swap(first->on_guide, second->on_guide);
}

// True means that no further section may be added and that the user has been told why. The dialog
// comes up on each call with a full list, so this is no silent test; STYSWEEP_UI__sections_full
// is.
bool STYSWEEP_UI__check_section_limit(STYSWEEP_UI_data_t* data) {
    if (!STYSWEEP_UI__sections_full(data)) return false;
    const char* line = "Styled Sweep allows the use of maximal 150 sections to sweep a surface";
    const int n = STYSWEEP_UI__list_size(data->sections);
    // The fixed section is tested before the sweep type because it is the tighter limit: 1 against
    // 2. A list at the overall maximum keeps the general line, whose 150 is plain text and has to
    // follow STYSWEEP_UI_MAX_SECTIONS by hand.
    if (fixed_string(data) == STYSWEEP_UI_FIX_SECTION && n >= 1 && n < STYSWEEP_UI_MAX_SECTIONS)
        line = "Fixed Section option allows the use of only 1 section to sweep a surface";
    else if (sweep_type(data) == STYSWEEP_1G1T && n < STYSWEEP_UI_MAX_SECTIONS)
        line = "1 Guide, 1 Touch option allows the use of only 2 sections to sweep a surface";
    const char* lines[] = {line};
    mtErrorDialog("Styled Sweep", lines, 1, false, nullptr);
    return true;
}

// Gives the list place from 1 that a section at `d` would take, or 0 if it may not go there. With
// sections at 0, 0.5 and 1, 0.7 gives 3, while 0.505 gives 0 because it is only 0.005 from its
// neighbour.
int STYSWEEP_UI__insertion_position(const STYSWEEP_UI_data_t* data, double d) {
    const std::vector<double> on_guide = on_guide_positions(data);
    const int n = static_cast<int>(on_guide.size());
    const bool keep_gap = fixed_string(data) != STYSWEEP_UI_FIX_BOTH;
    const auto far_enough = [&](double h) { return !keep_gap || std::fabs(d - h) >= kMinimumSectionGap; };
    int at = 0;
    if (n == 1) {
        // With a single section the new one goes before or after it. The test for equality still
        // counts when both strings are fixed and no gap is asked for.
        if (d != on_guide[0] && far_enough(on_guide[0])) at = d > on_guide[0] ? 2 : 1;
    } else {
        for (int e = 2; e <= n && at == 0; ++e) {
            const double a = on_guide[e - 2], b = on_guide[e - 1];
            // The smaller and larger value are sorted out for each pair, so the search also works
            // where the positions fall along the list. Both comparisons are strict, so an occupied
            // position is refused even without a gap.
            if (std::min(a, b) < d && d < std::max(a, b) && far_enough(a) && far_enough(b)) at = e;
        }
    }
    const double low = n < 2 ? 0.0 : *std::min_element(on_guide.begin(), on_guide.end());
    const double high = n < 2 ? 1.0 : *std::max_element(on_guide.begin(), on_guide.end());
    // For two or more sections a place outside their range was not found anyway. The check matters
    // for a single section, where 1.2 would otherwise be placed after it although the guide ends
    // at 1.
    return d < low || d > high ? 0 : at;
}

// Answers 1 to let an object join and 0 to refuse it. A missing session or a failed type query
// lets it through.
int STYSWEEP_UI__filter_object(tag_t object, void*, void*, void* session) {
    const auto* data = static_cast<const STYSWEEP_UI_data_t*>(session);
    if (data == nullptr) return 1;
    if (data->feature != nullptr && !MODL_check_eid_time_stamp(data->feature, object, 0)) return 0;
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0) return 1;
    // The preview's own body is refused, whether picked as a body, a face or an edge, since the
    // sweep cannot be built from its own result. Any other subtype leaves the body null, which
    // never equals the preview body tested here.
    if (data->settings && data->settings->body_type == STYSWEEP_SOLID && data->preview_body != NULL_TAG &&
        type == ENTITY_TYPE_SOLID) {
        tag_t body = NULL_TAG;
        if (subtype == ENTITY_SUBTYPE_BODY) body = object;
        if (subtype == ENTITY_SUBTYPE_FACE) body = QX_face_ask_body_sm(object);
        if (subtype == ENTITY_SUBTYPE_EDGE) body = QX_edge_ask_body_sm(object);
        if (body == data->preview_body) return 0;
    }
    // The curve of an inserted section already stands for that section in the list, so it may not
    // join another string.
    if (type == kEntityTypeCurve && subtype == 0) {
        for (int i = 1; i <= STYSWEEP_UI__list_size(data->sections); ++i) {
            const STYSWEEP_UI_section_t* s = STYSWEEP_UI__section(const_cast<STYSWEEP_UI_data_t*>(data), i);
            if (s && s->inserted && s->inserted_curve == object) return 0;
        }
    }
    return 1;
}

// `p` counts from 0. Moving entry 2 up exchanges places 2 and 3 counted from 1 and leaves it at 1;
// moving it down exchanges 3 and 4 and leaves it at 3. The first entry cannot go up nor the last
// down.
void STYSWEEP_UI__move_string(STYSWEEP_UI_data_t* data, int kind, int p, bool up) {
    FFU_list_s* list = list_of(data, kind);
    const int first = up ? p : p + 1;  // the 1-based pair swapped: (first, first + 1)
    if (first < 1 || first + 1 > STYSWEEP_UI__list_size(list)) return;
    FFU_list_exchange(list, first, first + 1);
    STYSWEEP_UI__refresh_list(kind, data);
    const int moved_to = up ? p - 1 : p + 1;  // 0-based
    // STYSWEEP_UI__refresh_list has deleted all lines and the selection with them, so the moved
    // entry is selected again at its new place.
    mtSelectFromListItem(data->dialog, list_item(kind), moved_to);
    if (kind == STYSWEEP_UI_SECTION_STRING) {
        // The list slots keep their places on the guide: the moved string
        // takes the position of the slot it moves into.
        STYSWEEP_UI__swap_section_positions(data, first - 1, first);
        data->current.section = moved_to;  // 0-based, as the handles keep it
        STYSWEEP_UI__show_handle_values(data, true, false, false, false);
    }
    MT_control_menu(data->dialog);
    STYSWEEP_UI_update_preview(data, false);
}

void STYSWEEP_UI__remove_string(STYSWEEP_UI_data_t* data, int kind, int p) {
    STYSWEEP_UI_in_step in_step(data);
    FFU_list_s* list = list_of(data, kind);
    STYSWEEP_UI_string_t* string = STYSWEEP_UI__list_string(kind, list, p + 1);
    if (string == nullptr) return;
    // The builder's curves and the labels are taken off the screen while the string still exists;
    // removing the entry further down frees it.
    if (string->section) UI_SC_section_hide(string->section, true);
    STYSWEEP_UI__erase_string_display(string);
    if (data->spare == string) data->spare = nullptr;  // the list frees it
    FFU_list_remove_at(list, p + 1);
    STYSWEEP_UI__refresh_list(kind, data);
    // A spare still being collected is kept. If the spare was the removed string or is another
    // list entry, a new one takes its place, and the other entry stays with its list.
    if (data->spare == nullptr || data->spare->index != -1) STYSWEEP_UI__new_string(&data->spare, data);
    if (kind == STYSWEEP_UI_SECTION_STRING) {
        STYSWEEP_UI__spread_sections(data);
        // Keeps the current handle on the same section: with section 3 current, removing 1 makes
        // it 2 and removing 4 changes nothing. If the current section itself goes, the handle is
        // reset.
        if (data->current.section == p) STYSWEEP_UI__reset_current_handle(data);
        else if (data->current.section > p) --data->current.section;
    }
    STYSWEEP_UI__update_type_options(data, false);
    STYSWEEP_UI__set_step(data, data->settings->selection_step, true);
}

void STYSWEEP_UI__reverse_string(STYSWEEP_UI_data_t* data, int kind, int p) {
    STYSWEEP_UI_string_t* string = STYSWEEP_UI__list_string(kind, list_of(data, kind), p + 1);
    if (string == nullptr || string->section == nullptr) return;
    // Erasing also marks the string as undefined, so defined is set again below before the label
    // is drawn; otherwise no label or arrow would appear.
    STYSWEEP_UI__erase_string_display(string);
    SC_section_reverse(string->section);
    // The flag turns together with the builder, because the label and the arrow's profile are both
    // made from it.
    string->direction = !string->direction;
    string->defined = true;
    STYSWEEP_UI__show_string_label(kind, string, data);
    STYSWEEP_UI_update_preview(data, false);
}
