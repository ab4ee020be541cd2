// Adding one string to, and removing strings from, the five string slots
// of a skin being edited; the pick filter that finds the string holding a
// picked object, and the selection prompt of each slot. The same dialogs
// serve the edit on the working profiles alone and the edit on the host's
// skin feature builder, which takes each change first and hands the
// changed slots back to the working profiles.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/ui_modl_sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_display.h"
#include "hxfeature/cmp_profile_edit.h"
#include "hxmessages/messages.h"
#include "hxmodel/hole_edit.h"
#include "hxsteps/cmp_section_builders.h"
#include "surfaces_from_curves/skin_edit.h"

namespace {

// Prompt of slot s (1..5) of type t (1..5): entry 5t + s - 6; " " marks a
// slot the type does not use. Trailing blanks are part of the texts.
const char* const kStringPrompts[25] = {
    "Select section",  "Select guide", "Select orient",   "Select scale", "Select spine",
    "Select primary",  "Select cross", "Select P_Temp",   "Select C_Temp", "Select spine",
    "Select section ", " ",            "Select template", " ",            "Select spine   ",
    "Select section ", " ",            " ",               " ",            "Select spine",
    "Select bounding", " ",            " ",               " ",            " ",
};

constexpr int kSelectOption = 260;
constexpr int kStringTypes[] = {15, 21, 31, 32, 33, 35, 16, 17, 18, 19, 20};
constexpr int kCandidate = -999;

int skin_type_of(Norvik::FEATURE_RECORD* frec) {
    const Norvik::SKIN_PARMS* parms = SKIN_parms_of(frec);
    return parms ? parms->type : 0;
}

}  // namespace

// What the pick filter needs: the feature, the slots' string lists and the
// candidate list it fills with (picked object, string) pairs.
struct StringPick {
    Norvik::FEATURE_RECORD* frec = nullptr;
    tag_t slots[5]{};
    tag_t candidates = NULL_TAG;
};

namespace {

void message(const char* text) {
    const char* lines[] = {nat110(text)};
    mtMessage(MT_MESSAGE_ERROR, lines, 1);
}

int string_count(const CMP_profile_s& profile) { return static_cast<int>(SKIN_list_entries(profile.strings).size()); }

// Marks (mode 1) or unmarks (mode 2, 8) every string of the five slots.
void mark_all(Norvik::FEATURE_RECORD* frec, const CMP_profile_s profiles[5], int mode) {
    for (int p = 0; p < 5; ++p)
        for (tag_t string : SKIN_list_entries(profiles[p].strings)) CMP_display_string(mode, kCandidate, frec, string);
}

// The first slot holding the string and its position there (from 1); -1
// for a string no slot holds.
struct Place {
    int slot = -1;
    int position = -1;
};

Place place_of(const CMP_profile_s profiles[5], tag_t string) {
    for (int p = 0; p < 5; ++p) {
        int position = -1;
        if (profiles[p].strings != NULL_TAG && KI_srchil(profiles[p].strings, static_cast<int>(string), &position) == 0 &&
            position >= 1)
            return {p, position};
    }
    return {};
}

// The string the filter paired with the picked object, NULL_TAG for none.
tag_t string_of_pick(tag_t candidates, tag_t picked) {
    const std::vector<tag_t> pairs = SKIN_list_entries(candidates);
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] == picked) return pairs[i + 1];
    return NULL_TAG;
}

// One reference pick with the filter over the slots' strings: the response,
// and the string of a pick (NULL_TAG when the filter paired nothing).
struct Pick {
    int response = 0;
    tag_t object = NULL_TAG;
    tag_t string = NULL_TAG;
};

Pick pick_string(StringPick& data, const CMP_profile_s profiles[5], const char* cue_text) {
    for (int p = 0; p < 5; ++p) data.slots[p] = profiles[p].strings;
    if (data.candidates != NULL_TAG) KI_delist(data.candidates);
    data.candidates = NULL_TAG;
    KI_crlist(KI_LIST_TYPE_INTEGERS, &data.candidates);
    gt1052x_register_filter(&SKIN_string_pick_filter, &data);
    const C_MSG_s cue = C_MSG_title(nat110(cue_text));
    const C_MSG_s second = C_MSG_title("");
    Pick pick;
    UI_MODL_ref_sel(&cue, &second, kSelectOption, static_cast<int>(std::size(kStringTypes)), kStringTypes,
                    &pick.response, &pick.object);
    if (pick.response == 5) pick.string = string_of_pick(data.candidates, pick.object);
    return pick;
}

// The pick state of a string operation: the filter is taken off and the
// candidate list dropped whichever way the operation ends.
class PickScope {
public:
    explicit PickScope(Norvik::FEATURE_RECORD* frec) { data_.frec = frec; }
    ~PickScope() noexcept(false) { end_.end(); }
    StringPick& data() { return data_; }

private:
    StringPick data_;
    // The list goes first: giving it back cannot fail, unregistering can.
    brevel::ScopeExit<std::function<void()>> end_{[this] {
        if (data_.candidates != NULL_TAG) KI_delist(data_.candidates);
        data_.candidates = NULL_TAG;
        gt1052x_register_filter(nullptr, nullptr);
    }};
};

bool swept_or_mesh(int type) { return type == 1 || type == 2; }

using OnBuilder = SKIN_on_builder;

}  // namespace

int SKIN_string_pick_filter(tag_t picked, const int type[2], void* client_data, void* /*selection*/) {
    auto* data = static_cast<StringPick*>(client_data);
    if (data == nullptr) return 0;
    tag_t object = picked;
    if (OCC_is_occurrence(object)) object = OCC_ask_prototype_of_occ(object);
    if (type && type[0] == ENTITY_TYPE_SOLID && type[1] == ENTITY_SUBTYPE_EDGE) {
        int n = 0;
        tag_t* erefs = nullptr;
        CMP_get_eref_from_selected(object, 21, &n, &erefs);
        const tag_t first = n > 0 && erefs ? erefs[0] : NULL_TAG;
        SM_free(erefs);
        if (first == NULL_TAG) return 0;
        object = CM_ask_eid_of_object(first);
    }
    for (tag_t slot : data->slots)
        for (tag_t string : SKIN_list_entries(slot)) {
            int n = 0;
            tag_t* members = nullptr;
            brevel::ScopeExit free_members{[&] { SM_free(members); }};
            if (const int error = CMP_ask_snapshot_list(string, data->frec, &n, &members))
                ERROR_raise(__FILE__, __LINE__, error, "string members not found");
            if (n == 0) return 0;
            if (SWEEP_search_index(object, n, members) == -1) continue;
            KI_ptinli(data->candidates, object);
            KI_ptinli(data->candidates, string);
            return 1;
        }
    return 0;
}

void SKIN_ask_string_prompt(int type, int slot, char* buffer) {
    if (buffer == nullptr) return;
    buffer[0] = '\0';
    if (type < 1 || type > 5 || slot < 1 || slot > 5) return;
    std::snprintf(buffer, 26, "%s", kStringPrompts[5 * type + slot - 6]);
}

// ---- remove ------------------------------------------------------------------

namespace {

// The strings the user chose, in order; each may be chosen once. The swept
// and mesh types keep at least one string in each of their first two slots.
struct Removal {
    Norvik::FEATURE_RECORD* frec = nullptr;
    int type = 0;
    int kept[2]{};  // strings left in slots 0 and 1
    std::vector<tag_t> chosen;
};

int first_two_slot(const CMP_profile_s profiles[5], tag_t string) {
    const Place place = place_of(profiles, string);
    return place.slot == 0 || place.slot == 1 ? place.slot : -1;
}

void choose(Removal& r, const CMP_profile_s profiles[5], tag_t object, tag_t string) {
    // A string already chosen is not chosen twice: it would be deleted twice.
    for (tag_t done : r.chosen)
        if (done == string) return;
    if (swept_or_mesh(r.type)) {
        const int slot = first_two_slot(profiles, string);
        if (slot >= 0 && r.kept[slot] <= 1) {
            message("Add a string before removing all strings of the same type");
            DSS_HILT_unhighlight_object(object);
            return;
        }
        if (slot >= 0) --r.kept[slot];
    }
    r.chosen.push_back(string);
    CMP_display_string(1, 0, r.frec, string);
}

void unchoose_last(Removal& r, const CMP_profile_s profiles[5]) {
    const tag_t string = r.chosen.back();
    CMP_display_string(2, 0, r.frec, string);
    r.chosen.pop_back();
    if (!swept_or_mesh(r.type)) return;
    if (const int slot = first_two_slot(profiles, string); slot >= 0) ++r.kept[slot];
}

// The builder loses each string before the working profiles do; a string
// it keeps (its refusal reported) stays in them too, so that the positions
// of the strings after it still match the builder's.
void delete_chosen(Removal& r, CMP_profile_s profiles[5], const OnBuilder& target) {
    for (tag_t string : r.chosen) {
        const Place place = place_of(profiles, string);
        if (place.slot < 0) continue;
        if (target.on)
            if (const int status =
                    JA_MESH_SURFACE_BUILDER_remove_profile_string(target.builder, place.slot, place.position)) {
                cmerr(status);
                CMP_display_string(2, 0, r.frec, string);
                continue;
            }
        CMP_show_output_cmp_profile(false, true, &profiles[place.slot], place.position);
        CMP_delete_cmp_profile(&profiles[place.slot], place.position);
        CMP_display_string(2, 0, r.frec, string);
    }
}

void remove_strings(Norvik::FEATURE_RECORD* frec, CMP_profile_s profiles[5], int* response, const OnBuilder& target) {
    int count = 0;
    SKIN_display_string_name(frec, 1, profiles, &count);
    if (count == 0) {
        message("No string exists");
        *response = 3;
        return;
    }
    Removal r;
    r.frec = frec;
    r.type = skin_type_of(frec);
    r.kept[0] = string_count(profiles[0]);
    r.kept[1] = string_count(profiles[1]);
    mark_all(frec, profiles, 1);
    bool cancelled = false;
    {
        PickScope scope(frec);
        for (bool done = false; !done;) {
            const Pick pick = pick_string(scope.data(), profiles, "Edit Parameters*Select the string to be removed");
            *response = pick.response;
            switch (pick.response) {
                case 2:
                    while (!r.chosen.empty()) unchoose_last(r, profiles);
                    cancelled = done = true;
                    break;
                case 1:
                    if (r.chosen.empty())
                        done = true;
                    else
                        unchoose_last(r, profiles);
                    break;
                case 3: done = true; break;
                case 5:
                    if (pick.string != NULL_TAG) choose(r, profiles, pick.object, pick.string);
                    break;
                default: break;
            }
        }
        mark_all(frec, profiles, 8);
    }
    if (cancelled) return;
    delete_chosen(r, profiles, target);
    if (target.on)
        for (int slot = 0; slot < 5; ++slot) SKIN_sync_profile_with_feature_builder(target.builder, slot, &profiles[slot]);
    DSS_REFRSH_refresh_display();
    SKIN_display_string_name(frec, 1, profiles, &count);
}

}  // namespace

void SKIN_ui_remove_string(Norvik::FEATURE_RECORD* frec, CMP_profile_s profiles[5], int* response) {
    remove_strings(frec, profiles, response, {});
}

void SKIN_ui_remove_string_ja(Norvik::FEATURE_RECORD* frec, CMP_profile_s profiles[5], int* response) {
    OnBuilder target;
    if (SKIN_use_current_builder(&target, response)) remove_strings(frec, profiles, response, target);
}

// ---- add ----------------------------------------------------------------------

namespace {

constexpr int kTemplateFlag = 10;
constexpr int kTemplateVersion = 3;

// Where the new string goes.
struct Target {
    int slot = 0;
    int position = 0;
    bool before = false;
    bool as_template = false;
};

bool templates_allowed(const Norvik::SKIN_PARMS* parms) {
    if (parms == nullptr || parms->version < kTemplateVersion) return false;
    const auto* words = static_cast<const int*>(parms->params.elements);
    const int n = words ? parms->params.length : 0;
    if (parms->type == 3) return n > 1 && words[1] >= kTemplateFlag;
    if (parms->type == 2) return n > 0 && words[0] >= kTemplateFlag;
    return false;
}

// The order menu for a reference that is first in its slot: 5 after, 7 As
// Template (three-item menu only), 1 Back and 2 Cancel; anything else before.
int ask_order(bool offer_template) {
    const C_MSG_s title = C_MSG_title(nat110("Edit Parameters*Select the order for adding"));
    const C_MSG_s items = C_MSG_entries(nat110(offer_template ? "After first string*Before first string*As Template*"
                                                              : "After first string*Before first string*"));
    int default_item = 1, flags = kSelectOption, answer = 0;
    gt101(&title, &items, &default_item, &flags, &answer);
    return answer;
}

bool own_object(Norvik::FEATURE_RECORD* frec, const std::vector<tag_t>& objects) {
    int n = 0;
    tag_t* own = nullptr;
    CM_ask_objects_of_frec(frec, &n, &own);
    bool found = false;
    for (int i = 0; i < n && !found; ++i)
        for (tag_t object : objects) found = found || own[i] == object;
    SM_free(own);
    return found;
}

// Shows the face a new string was oriented by, when it has one.
void show_orienting_face(const CMP_profile_s& fresh) {
    const std::vector<tag_t> faces = SKIN_list_entries(fresh.faces);
    if (faces.empty()) return;
    const std::vector<tag_t> first = SKIN_list_entries(faces[0]);
    if (!first.empty()) qm9008(CM_ask_object_of_eid(first[0]));
}

enum class Added { done, again, back };

// The profile a new string is selected into: the operation's own, or one
// the builder makes and takes back at the end.
class FreshProfile {
public:
    explicit FreshProfile(const OnBuilder& target) : target_(target) {}
    ~FreshProfile() noexcept(false) { end_.end(); }
    // False (reported) when the builder cannot make one.
    bool make() {
        if (!target_.on) return true;
        if (const int status = JA_MESH_SURFACE_BUILDER_new_profile(target_.builder, &made_)) {
            made_ = nullptr;
            cmerr(status);
            return false;
        }
        return true;
    }
    CMP_profile_s* get() { return made_ ? made_ : &own_; }
    // The selection's picks stay highlighted until taken back.
    bool lit = false;

private:
    OnBuilder target_;
    CMP_profile_s own_{};
    CMP_profile_s* made_ = nullptr;
    brevel::ScopeExit<std::function<void()>> end_{[this] {
        brevel::end_all([&] { if (lit) CMP_unselect_profiles(get(), false); },
                        [&] {
                            if (made_)
                                JA_MESH_PROFILE_STRING_dispose(made_);
                            else
                                CMP_free_cmp_profile(&own_);
                        });
    }};
};

// The new string at its place: in the builder, which hands the slot back,
// or in the working profile alone.
int insert_new_string(CMP_profile_s profiles[5], const Target& where, CMP_profile_s* fresh, const OnBuilder& target) {
    if (!target.on) return CMP_insert_cmp_profile(&profiles[where.slot], where.before, where.position, fresh);
    const int order = where.before ? JA_MESH_PROFILE_STRING_ORDER_BEFORE : JA_MESH_PROFILE_STRING_ORDER_AFTER;
    if (const int status = JA_MESH_SURFACE_BUILDER_insert_profile_string(target.builder, where.slot, order, where.position))
        return status;
    SKIN_sync_profile_with_feature_builder(target.builder, where.slot, &profiles[where.slot]);
    return 0;
}

// The selection options the section-builder selection keeps for the edit,
// set by its first run after loading.
struct SectionOptions {
    bool set = false;
    int options[8]{};
};
SectionOptions& section_options() {
    static SectionOptions options;
    return options;
}

constexpr int kAlignedSectionOption = 524;
constexpr int kSectionRule = 111;
constexpr int kSectionBuildError = 670463;  // the picked sections make no string

// One string picked as a section of the host's section-builder dialog and
// built into the fresh profile: by the builder, or as a working profile.
// The classic response in *response; 0 or an error.
int select_sections(Norvik::FEATURE_RECORD* frec, int type, int kind, bool aligned, const double tolerances[3],
                    CMP_profile_s* fresh, int* response, const OnBuilder& target) {
    SectionOptions& kept = section_options();
    if (!kept.set) {
        kept.set = true;
        if (aligned && (type == 4 || (type == 2 && kind == 1))) kept.options[0] = kAlignedSectionOption;
    }
    SELECT_PROFILE_UI_data_s data{};
    CMP_select_profile_section_builders_init_data(1, &data);
    brevel::ScopeExit free_data{[&] { CMP_select_profile_section_builders_free_data(&data); }};
    data.title = nat110("Edit Parameters");
    data.cue = nat110(type != 2 ? "Select section" : kind == 2 ? "Select cross" : "Select primary");
    data.frec = frec;
    data.min_strings = 1;
    data.max_strings = 1;
    std::copy(std::begin(kept.options), std::end(kept.options), data.options);
    data.rule = kSectionRule;
    if (tolerances) std::copy(tolerances, tolerances + 3, data.tolerances);
    const int answer = CMP_select_profile_section_builders_dialog(&data);
    if (answer > 0) {
        *response = 2;
        return answer;
    }
    *response = answer + 5;
    if (answer != CMP_SECTION_DIALOG_OK) return 0;
    if (data.error != 0) return data.error;
    int status = 0;
    if (target.on) {
        std::vector<tag_t> sections;
        for (int i = 0; i < data.n_sections; ++i) sections.push_back(OM_ask_object_tag(data.sections[i]));
        status = JA_MESH_SURFACE_BUILDER_build_profile_from_sections(target.builder, false, kind, type,
                                                                     data.point_choice, data.n_sections,
                                                                     sections.data(), true, fresh);
    } else {
        status = CMP_build_cmp_profile_from_sections(false, false, frec, kind, type, data.n_sections, data.sections,
                                                     nullptr, fresh);
    }
    if (status == 0) return 0;
    CMP_reset_cmp_profile(fresh);
    return kSectionBuildError;
}

// Selects the new string into a fresh profile and inserts it at the target.
Added select_new_string(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                        CMP_profile_s profiles[5], const Target& where, int* response, const OnBuilder& target) {
    const int type = skin_type_of(frec);
    char prompt[26];
    SKIN_ask_string_prompt(type, where.slot + 1, prompt);
    char cue[64];
    std::snprintf(cue, sizeof cue, "%s%s", nat110("Edit Parameters*"), nat110(prompt));
    const int alignment = SKIN_ask_alignment_index(type);
    const int aligned = alignment >= 0 && parameters[alignment] != 6;
    const int kind = where.as_template ? 5 : where.slot + 1;
    FreshProfile fresh(target);
    if (!fresh.make()) {
        *response = 2;
        return Added::done;
    }
    int error = 0;
    if (SKIN_has_section_builders(frec)) {
        error = select_sections(frec, type, kind, aligned, tolerances, fresh.get(), response, target);
    } else {
        const int status = CMP_select_profiles(kind, type, cue, frec, 1, aligned, 0, 0, 0, 0, &profiles[0],
                                               &profiles[1], tolerances, false, fresh.get(), nullptr, response, &error);
        if (status != 0 && error == 0) error = status;
        fresh.lit = status == 0 && error == 0 && *response == 3;
        // The builder takes what was selected into its profile as strings of the kind.
        if (fresh.lit && target.on && !SKIN_list_entries(fresh.get()->strings).empty())
            error = JA_MESH_SURFACE_BUILDER_adopt_profile(target.builder, kind, fresh.get());
    }
    if (error != 0) {
        cmerr(error);
        return Added::done;
    }
    if (*response == 2) return Added::done;
    if (*response == 1) return Added::back;
    const std::vector<tag_t> strings = SKIN_list_entries(fresh.get()->strings);
    if (strings.empty()) return Added::again;
    const bool own = own_object(frec, SKIN_list_entries(strings[0]));
    if (own) message("Cannot select face/edges as string from itself");
    CMP_hilite_glist(2, strings[0]);
    fresh.lit = false;
    if (own) return Added::done;
    show_orienting_face(*fresh.get());
    if (const int status = insert_new_string(profiles, where, fresh.get(), target)) {
        cmerr(status);
        return Added::done;
    }
    int count = 0;
    SKIN_display_string_name(frec, 1, profiles, &count);
    return Added::done;
}

void add_string(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                CMP_profile_s profiles[5], int* response, const OnBuilder& on) {
    int total = 0;
    SKIN_display_string_name(frec, 1, profiles, &total);
    const Norvik::SKIN_PARMS* parms = SKIN_parms_of(frec);
    const int type = parms ? parms->type : 0;
    if (swept_or_mesh(type) && (string_count(profiles[0]) == 0 || string_count(profiles[1]) == 0)) {
        message("No clue to follow string type, restart editing");
        *response = 3;
        return;
    }
    const bool templates = templates_allowed(parms);
    const bool section_templates = string_count(profiles[2]) > 0;
    const bool cross_templates = type == 2 && string_count(profiles[3]) > 0;
    mark_all(frec, profiles, 1);
    bool directions_shown = false;
    PickScope scope(frec);
    for (;;) {
        Target target;
        tag_t reference = NULL_TAG;
        if (total > 0) {
            const Pick pick =
                pick_string(scope.data(), profiles, "Edit Parameters*Select the string to be added after");
            *response = pick.response;
            if (pick.response == 1 || pick.response == 2 || pick.response == 3) break;
            if (pick.response != 5 || pick.string == NULL_TAG) continue;
            reference = pick.string;
            CMP_display_string(1, 0, frec, reference);
            const Place place = place_of(profiles, reference);
            target.slot = place.slot < 0 ? 0 : place.slot;
            target.position = place.position < 0 ? 0 : place.position;
            if (place.position == 1) {
                const bool offer = templates && ((place.slot == 0 && !section_templates) ||
                                                 (place.slot == 1 && type == 2 && !cross_templates));
                const int order = ask_order(offer);
                if (order == 2 || order == 1) {
                    CMP_display_string(2, 0, frec, reference);
                    *response = order;
                    if (order == 2) break;
                    continue;
                }
                if (order == 7 && offer) {
                    target = {place.slot + 2, 0, false, true};
                } else if (order != 5) {
                    target.before = true;
                }
            }
        }
        if (target.slot == 0 && !directions_shown) {
            int shown = 0;
            SKIN_display_starting_direction(frec, &profiles[0], &shown);
            directions_shown = true;
        }
        const Added added = select_new_string(frec, parameters, tolerances, profiles, target, response, on);
        if (reference != NULL_TAG) CMP_display_string(2, 0, frec, reference);
        if (added == Added::done || (added == Added::back && total == 0)) break;
    }
    mark_all(frec, profiles, 8);
}

}  // namespace

void SKIN_ui_add_string(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                        CMP_profile_s profiles[5], int* response) {
    add_string(frec, parameters, tolerances, profiles, response, {});
}

void SKIN_ui_add_string_ja(Norvik::FEATURE_RECORD* frec, int parameters[10], const double tolerances[3],
                           CMP_profile_s profiles[5], int* response) {
    OnBuilder target;
    if (SKIN_use_current_builder(&target, response)) add_string(frec, parameters, tolerances, profiles, response, target);
}
