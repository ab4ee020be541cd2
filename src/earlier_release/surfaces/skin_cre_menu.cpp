// The skin commands' shared routines between their section profiles and
// the host's mesh-surface feature builder: the alignment points journaled
// into the builder, and the spine, direction, axis and template strings
// the user picks for a skin.
#include "earlier_release/surfaces/skin_cre_menu.h"
#include "earlier_release/surfaces/skin_cre_swept.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxfeature/cmerr.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmessages/messages.h"
#include "hxmodel/skin_edit.h"
#include "hxsteps/cmp_section_builders.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"

namespace {

constexpr int kOk = 3;
constexpr int kBack = 1;
constexpr int kCancel = 2;
constexpr int kDialogOffset = 5;

constexpr int kSpineMode = 3;
constexpr int kSpineRule = 109;
constexpr int kSpineFlags = 5;
constexpr const char* kSpineMark = "SKIN_select_skin_spine_ja";
constexpr const char* kClassicSpineMark = "SKIN_select_skin_spine";
constexpr int kSpineStringKind = 5;
constexpr int kTemplateFilter = 4;

int string_count(const CMP_profile_s* profile) {
    return static_cast<int>(SKIN_list_entries(profile->strings).size());
}

// A host block of `count` items, freed when the scope ends.
template <typename T>
struct HostArray {
    explicit HostArray(int count)
        : items(count > 0 ? static_cast<T*>(SM_alloc(sizeof(T) * static_cast<std::size_t>(count))) : nullptr) {}
    HostArray(const HostArray&) = delete;
    HostArray& operator=(const HostArray&) = delete;
    ~HostArray() { SM_free(items); }
    T* items;
};

// Sends the points of string `string` (from 1): its alignment entry read as
// (curve index, stored position) pairs, an odd trailing word ignored.
int journal_string(unsigned builder, int string, tag_t entry, bool primary) {
    const std::vector<tag_t> words = SKIN_list_entries(entry);
    const int n = static_cast<int>(words.size() / 2);
    HostArray<int> curves(n);
    HostArray<int> stored(n);
    HostArray<double> positions(n);
    if (n > 0 && (!curves.items || !stored.items || !positions.items)) return CMP_ERR_NO_MEMORY;
    for (int j = 0; j < n; ++j) {
        curves.items[j] = static_cast<int>(words[2 * j]);
        stored.items[j] = static_cast<int>(words[2 * j + 1]);
        // Code 1 is a curve's end, as every writer of these lists means it.
        positions.items[j] = SKIN_alignment_fraction(stored.items[j]);
    }
    return primary ? JA_MESH_SURFACE_BUILDER_set_profile_point_alignment(builder, string, n, curves.items, positions.items)
                   : JAX_MESH_SURFACE_BUILDER_set_profile_point_alignment(builder, string, n, curves.items,
                                                                          positions.items);
}

// The selection record of the host's section-builder dialog, freed when
// the scope ends.
struct SectionSelection {
    SectionSelection() { CMP_select_profile_section_builders_init_data(1, &data); }
    SectionSelection(const SectionSelection&) = delete;
    SectionSelection& operator=(const SectionSelection&) = delete;
    ~SectionSelection() noexcept(false) {
        end_.run([this] { CMP_select_profile_section_builders_free_data(&data); });
    }
    SELECT_PROFILE_UI_data_s data{};
    brevel::GuardEnd end_;
};

const char* builder_title(int type) {
    switch (type) {
    case SKIN_TYPE_THRU_CURVE_MESH: return "Through Curve Mesh";
    case SKIN_TYPE_THRU_CURVES: return "Through Curve";
    default: return "Ruled";
    }
}

// One try of the section-builder selection: the answer, and on OK the
// string built into `out` (0 or 670952).
struct SpineTry {
    int response = kCancel;
    int error = 0;
};

// How a picked spine becomes the out profile: through the current skin
// feature builder (the _ja form), or as a classic profile of the sections.
enum class SpineBuild { feature_builder, classic_profile };

int build_spine(SpineBuild how, int type, int mode, const SELECT_PROFILE_UI_data_s& data, CMP_profile_s* out) {
    if (how == SpineBuild::classic_profile) {
        if (const int status = CMP_create_cmp_profile(out)) return status;
        return CMP_build_cmp_profile_from_sections(false, false, nullptr, kSpineStringKind, mode, data.n_sections,
                                                   data.sections, nullptr, out);
    }
    const unsigned builder = SKIN_get_feature_builder();
    if (builder == 0) return JA_BUILDER_ERR_NO_BUILDER;
    std::vector<tag_t> sections;
    for (int i = 0; i < data.n_sections; ++i) sections.push_back(OM_ask_object_tag(data.sections[i]));
    return JA_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, JA_MESH_PROFILE_STRING_TYPE_SPINE, type,
                                                               data.point_choice, data.n_sections, sections.data(),
                                                               false, out);
}

SpineTry pick_section_spine(SpineBuild how, int type, int mode, const char* prompt, const double tolerances[2],
                            CMP_profile_s* out) {
    SpineTry attempt;
    SectionSelection selection;
    SELECT_PROFILE_UI_data_s& data = selection.data;
    UI_SC_data_s& collector = SKIN_spine_collector();
    data.title = nat110(builder_title(type));
    data.cue = prompt;
    data.collector = &collector;
    data.min_strings = 1;
    data.max_strings = 1;
    data.rule = kSpineRule;
    data.flags = kSpineFlags;
    if (tolerances) {
        collector.distance_tolerance = collector.chaining_tolerance = tolerances[0];
        collector.angle_tolerance = tolerances[1];
        data.tolerances[0] = data.tolerances[1] = tolerances[0];
        data.tolerances[2] = tolerances[1];
    }
    const int answer = CMP_select_profile_section_builders_dialog(&data);
    if (answer > 0) {  // the dialog could not run: reported, and the user's step ends
        cmerr(answer);
        return attempt;
    }
    attempt.response = answer + kDialogOffset;
    if (attempt.response != kOk) return attempt;
    if (data.error != 0 || build_spine(how, type, mode, data, out) != 0) attempt.error = SKIN_ERR_STRING_NOT_BUILT;
    return attempt;
}

// Types 2 to 4: asked until a string is built or the user leaves. Each try
// runs under its own temporary mark: a failed try is undone to it, and the
// mark goes on every way out (an error leaving the try undoes it first).
void select_section_spine(SpineBuild how, const char* mark_name, int type, int mode, const char* prompt,
                          const double tolerances[2], CMP_profile_s* out, int* response) {
    for (;;) {
        int status = 0;
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, mark_name, &status);
        if (mark == 0) {
            cmerr(status);
            *response = kCancel;
            return;
        }
        bool undo = true;
        brevel::ScopeExit end_mark{[&] {
            brevel::end_all([&] { if (undo) UNDO_QJ_undo_to_mark(mark, mark_name); },
                            [&] { UNDO_QJ_delete_to_mark(mark, mark_name); });
        }};
        // The record as the mark found it: the undo takes back the lists a
        // failed try made, and the record's words must follow.
        const CMP_profile_s at_mark = *out;
        const SpineTry attempt = pick_section_spine(how, type, mode, prompt, tolerances, out);
        *response = attempt.response;
        if (attempt.error == 0) {
            undo = false;
            return;
        }
        if (how == SpineBuild::classic_profile) {
            // The classic profile is the caller's: freed, then the try taken back.
            CMP_free_cmp_profile(out);
            end_mark.end();
            *out = at_mark;
        } else {
            // The builder's profile stays the builder's: the try taken back, then emptied.
            end_mark.end();
            CMP_reset_cmp_profile(out);
        }
        cmerr(attempt.error);
    }
}

// The classic selection of one string: a spine (mode 3) replaces what the
// profile held and is picked without the filter of template strings.
void select_classic_spine(int mode, C_MSG_PTR title, const CMP_profile_s* first, const CMP_profile_s* second,
                          const double tolerances[2], CMP_profile_s* out, int* response, int* error) {
    const char* text = title ? title->text : "";
    const bool spine = mode == kSpineMode;
    CMP_profile_s cut{};
    *response = kCancel;
    const int status = CMP_select_profiles(mode, kSpineStringKind, text, nullptr, 1, spine ? 0 : kTemplateFilter, 0, 0,
                                           0, 0, first, second, tolerances, spine, out, &cut, response, error);
    if (status != 0 && *error == 0) *error = status;
}

// Both forms of the spine question: the section builders for types 2 to 4
// (`how` says what becomes of the picked sections), else the classic
// selection; a picked template-like string turned toward the first string.
void select_skin_spine(SpineBuild how, const char* mark_name, int type, const char* prompt, C_MSG_PTR title, int mode,
                       const CMP_profile_s* first, const CMP_profile_s* second, const double tolerances[2],
                       CMP_profile_s* out, int* response) {
    if (response == nullptr) return;
    if (out == nullptr) {
        cmerr(JA_BUILDER_ERR_BAD_ARGUMENT);
        *response = kCancel;
        return;
    }
    CMP_reset_cmp_profile(out);
    int error = 0;
    if (SKIN_is_builder_type(type))
        select_section_spine(how, mark_name, type, mode, prompt, tolerances, out, response);
    else
        select_classic_spine(mode, title, first, second, tolerances, out, response, &error);
    if (error != 0) {
        cmerr(error);
        return;
    }
    if (*response == kOk && mode != kSpineMode && first != nullptr && string_count(out) > 0)
        SKIN_toward_first_profile(tolerances ? tolerances[0] : 0.0, first->strings, nullptr, out);
}

// A title record of the text.
C_MSG_s title_record(const char* text) {
    C_MSG_s title{};
    const std::string translated = nat110(text);
    const std::size_t n = std::min(translated.size(), static_cast<std::size_t>(C_MSG_capacity - 1));
    std::copy_n(translated.begin(), n, title.text);
    title.count = static_cast<int>(n);
    return title;
}

// The option words of the direction and axis sub-dialogs, kept for the
// host process: they reopen with the user's last choice.
struct AlignmentGeometryWords {
    int words[2] = {0, 0};
};
AlignmentGeometryWords& geometry_words() {
    static AlignmentGeometryWords kept;
    return kept;
}

// Second-string profiles the spine and template questions hand on: empty.
const CMP_profile_s kNoSecondProfile{};

// Nothing asked: OK, unless the caller steps back through the step.
void pass_over(int* response) {
    if (*response != kBack) *response = kOk;
}

}  // namespace

int SKIN_journalx_point_alignment_checked(unsigned builder, const CMP_profile_s* profile, bool primary) {
    if (profile == nullptr || builder == 0) return JA_BUILDER_ERR_BAD_ARGUMENT;
    const std::vector<tag_t> entries = SKIN_list_entries(profile->alignments);
    if (entries.empty()) return 0;
    const std::size_t strings = SKIN_list_entries(profile->strings).size();
    // All strings or none: a string the builder refuses takes back those sent before it.
    int status = 0;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, nullptr, &status);
    if (mark == 0) return status;
    int failure = 0;
    const int errors_at_start = std::uncaught_exceptions();
    brevel::ScopeExit end_mark{[&] {
        const bool failing = failure != 0 || std::uncaught_exceptions() > errors_at_start;
        brevel::end_all([&] { if (failing) UNDO_QJ_undo_to_mark(mark, nullptr); },
                        [&] { UNDO_QJ_delete_mark(mark, nullptr); });
    }};
    for (std::size_t i = 0; i < strings && i < entries.size() && failure == 0; ++i)
        failure = journal_string(builder, static_cast<int>(i) + 1, entries[i], primary);
    end_mark.end();
    return failure;
}

void SKIN_journalx_point_alignment(unsigned builder, CMP_profile_s* profile, bool primary) {
    if (const int status = SKIN_journalx_point_alignment_checked(builder, profile, primary)) cmerr(status);
}

void SKIN_journal_point_alignment(unsigned builder, CMP_profile_s* profile) {
    SKIN_journalx_point_alignment(builder, profile, true);
}

UI_SC_data_s& SKIN_spine_collector() {
    static struct SpineCollector {
        SpineCollector() { UI_SC_init_sc_data(&record); }
        UI_SC_data_s record{};
    } kept;
    return kept.record;
}

void SKIN_select_skin_spine_ja(int type, const char* prompt, C_MSG_PTR title, int mode, const CMP_profile_s* first,
                               const CMP_profile_s* second, const double tolerances[2], CMP_profile_s* out,
                               int* response) {
    select_skin_spine(SpineBuild::feature_builder, kSpineMark, type, prompt, title, mode, first, second, tolerances,
                      out, response);
}

void SKIN_select_skin_spine(int type, const char* prompt, C_MSG_PTR title, int mode, const CMP_profile_s* first,
                            const CMP_profile_s* second, const double tolerances[2], CMP_profile_s* out,
                            int* response) {
    select_skin_spine(SpineBuild::classic_profile, kClassicSpineMark, type, prompt, title, mode, first, second,
                      tolerances, out, response);
}

void SKIN_select_thru_spine(int type, int method, C_MSG_PTR title, const CMP_profile_s* section,
                            const double tolerances[2], CMP_profile_s* spine, double geometry[6], int* response) {
    if (response == nullptr) return;
    if (spine == nullptr || geometry == nullptr) {
        cmerr(JA_BUILDER_ERR_BAD_ARGUMENT);
        *response = kCancel;
        return;
    }
    CMP_reset_cmp_profile(spine);
    std::fill_n(geometry, 6, 0.0);
    AlignmentGeometryWords& kept = geometry_words();
    switch (method) {
    case 3: {
        const C_MSG_s vector_title = title_record("Select Direction Vector");
        int mode = 0;
        b600(&vector_title, &kept.words[0], &kept.words[1], &mode, geometry, response);
        return;
    }
    case 4: {
        const C_MSG_s axis_title = title_record("Select Axis Line");
        b500(&axis_title, &kept.words[0], &kept.words[1], geometry, response);
        return;
    }
    case 5: {
        const CMP_profile_s strings = section ? *section : CMP_profile_s{};
        SKIN_select_skin_spine_ja(type, nat110("Select spine"), title, kSpineMode, &strings, &kNoSecondProfile,
                                  tolerances, spine, response);
        return;
    }
    default: pass_over(response);
    }
}

void SKIN_select_template(int type, int kind, const CMP_profile_s* strings, const double tolerances[2],
                          CMP_profile_s* template_profile, int* response) {
    struct TemplateQuestion {
        const char* title;
        const char* prompt;
    };
    static constexpr TemplateQuestion kQuestions[] = {
        {"Through Curves*Select template", "Select template"},
        {"Through Curve Mesh*Select primary template", "Select primary template"},
        {"Through Curve Mesh*Select cross template", "Select cross template"},
    };
    if (response == nullptr) return;
    if (template_profile == nullptr) {
        cmerr(JA_BUILDER_ERR_BAD_ARGUMENT);
        *response = kCancel;
        return;
    }
    CMP_reset_cmp_profile(template_profile);
    if (kind < 0 || kind > 2) return pass_over(response);
    const C_MSG_s title = title_record(kQuestions[kind].title);
    const CMP_profile_s copy = strings ? *strings : CMP_profile_s{};
    SKIN_select_skin_spine_ja(type, nat110(kQuestions[kind].prompt), &title, 2, &copy, &kNoSecondProfile, tolerances,
                              template_profile, response);
}
