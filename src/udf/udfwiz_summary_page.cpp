// The wizard's last page: one label per line of what the definition will
// hold (names and files, features, input expressions with their rules,
// references), and a button that writes the same lines to the listing
// window. The lines are rebuilt from the record each time the page shows.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/item_builders.h"
#include "hxcore/cfi.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxmessages/listing.h"
#include "hxfeature/feature_data.h"
#include "hxmessages/messages.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/exp.h"
#include "udf/udfwiz_pages.h"

namespace {

// Gathers the text section by section in a Lines object and hands it out as an array of separately
// allocated strings. UDFWIZ__summary_lines fixes the order of the sections; the page stores the
// array in summary_lines and num_summary_lines of the record. The labels and the button's callback
// both read those stored strings, so they must outlive the dialog. For that reason free_lines runs
// on entry and again on leaving the page, never in between.
constexpr int kLineSize = 1025;
constexpr int kWrapWidth = 130;
constexpr const char* kBlank = "  ";

// Collects the lines in call order. Labels and plain texts are translated here, whereas line takes
// text that is ready for display. Labelled lines and those from line end in "\r"; blank and plain
// ones do not.
class Lines {
public:
    // "%s: %s\r" with a translated label.
    void labelled(const char* label, const char* value) { add(std::string(nat110(label)) + ": " + value + "\r"); }
    void labelled(const char* label, int value) { labelled(label, std::to_string(value).c_str()); }
    void line(const std::string& text) { add(text + "\r"); }
    void blank() { add(kBlank); }
    void plain(const char* text) { add(nat110(text)); }
    // Moves the lines out, so it is called once, after the last section has been written.
    std::vector<std::string> take() { return std::move(lines_); }

private:
    // Every line is formatted into a buffer of the host's line size.
    void add(const std::string& text) {
        // The buffer cuts a text after 1024 characters, with the terminator taking the last byte.
        char buffer[kLineSize];
        std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
        lines_.emplace_back(buffer);
    }
    std::vector<std::string> lines_;
};

std::string without_extension(const char* part) {
    char* stripped = nullptr;
    CFI_remove_extension(part, CFI_TYPE_PART, &stripped);
    // If no stripped name comes back, the part name is used as given. Either way the text is
    // copied before the host's string is freed.
    std::string name = stripped ? stripped : part;
    SM_free(stripped);
    return name;
}

void definition_lines(UDFWIZ__data_ui_t* d, Lines& out) {
    // A deformable part is summed up by name and document alone; library, files and explosion
    // setting belong to user defined features.
    if (d->deformable) {
        out.labelled("Name", d->def_name_data);
        out.labelled("Document", d->def_url_data);
        out.blank();
        return;
    }
    const bool pdm = UDFWIZ__pdm();
    out.labelled("Library", d->current_library);
    if (!pdm) out.labelled("File directory", d->def_path);
    out.labelled("Feature name", d->def_name_data);
    const std::string part = without_extension(d->def_part_data);
    if (pdm) {
        out.labelled("Part number", part.c_str());
    } else {
        // The extension was removed beforehand so that it is not doubled: "bolt.prt" is reduced to
        // "bolt" and then shown as "bolt.prt" and "bolt.cgm".
        out.labelled("Part file", (part + ".prt").c_str());
        out.labelled("CGM file", (part + ".cgm").c_str());
    }
    if (d->def_revision_data[0] != '\0') out.labelled("Part revision", d->def_revision_data);
    out.labelled("Document", d->def_url_data);
    // Translated here because line, unlike labelled, does not translate its text.
    out.line(nat110(d->allow_explode ? "Allow Feature Explosion: Yes" : "Allow feature explosion: No"));
    out.blank();
}

void feature_lines(UDFWIZ__data_ui_t* d, Lines& out) {
    std::vector<FEATURE_RECORD_p_t> features;
    if (d->features != nullptr) {
        int count = 0;
        Norvik::OM::Object** members = nullptr;
        OM_flatten_set(d->features, &count, &members);
        brevel::ScopeExit free_members([members] { SM_free(members); });
        // Takes the members of the set as they are. Groups are not opened as they are when the
        // references are computed, so the number shown counts the set's own members.
        for (int i = 0; i < count; ++i) features.push_back(static_cast<FEATURE_RECORD_p_t>(members[i]));
    }
    std::stable_sort(features.begin(), features.end(),
                     [](FEATURE_RECORD_p_t a, FEATURE_RECORD_p_t b) { return FREC_sort_frecs(a, b) < 0; });
    if (features.empty()) {
        out.plain("No feature selected.");
    } else {
        out.labelled("Number of component features", static_cast<int>(features.size()));
        for (FEATURE_RECORD_p_t f : features) {
            char* name = get_proper_feature_name(f);
            out.line(name ? name : "");
            // The name can be freed here because the line has already taken its own copy.
            SM_free(name);
        }
    }
    out.blank();
}

// Option values joined with ", " into lines of about kWrapWidth characters.
void option_lines(const UDFS_exp_t* e, Lines& out) {
    std::string current;
    // The list ends at num_options or at the first null entry, whichever comes first.
    for (int i = 0; e->options != nullptr && i < e->num_options && e->options[i] != nullptr; ++i) {
        const std::string option = e->options[i];
        // With 120 characters collected, an option of 11 starts a new line, since 120 is more than
        // 130 - 11 = 119. An option of 10 still fits and makes 132 with its separator, which the
        // test does not count. The casts to int keep the difference from wrapping round when an
        // option is longer than the width.
        if (static_cast<int>(current.size()) > kWrapWidth - static_cast<int>(option.size())) {
            out.line(current);
            current.clear();
        }
        if (!current.empty()) current += ", ";
        current += option;
    }
    // Writes the remainder that the loop has not yet put out.
    out.line(current);
}

void expression_lines(UDFWIZ__data_ui_t* d, Lines& out) {
    if (d->num_exps <= 0) {
        out.plain("No input parameter defined.");
        return;
    }
    out.labelled("Number of input parameters", d->num_exps);
    for (int i = 0; i < d->num_exps; ++i) {
        const UDFS_exp_t* e = d->exps[i];
        if (e == nullptr) continue;
        char* name = EXP_ask_var_name_of_exp(EXP_ask_exp_of_object(e->expression));
        out.line(std::string(name ? name : "") + " -> " + e->prompt);
        SM_free(name);
        // Only option lists and ranges add a line for their rule; other kinds show just name and
        // prompt.
        if (e->kind == UDFS_EXP_OPTIONS) option_lines(e, out);
        if (e->kind == UDFS_EXP_RANGE) out.line(std::string(e->min) + " - " + e->max);
        out.blank();
    }
}

void reference_lines(UDFWIZ__data_ui_t* d, Lines& out) {
    out.labelled("Number of references", d->num_refs);
    // A missing prompt still yields an empty line, so the lines match the number announced above
    // them.
    for (int i = 0; i < d->num_refs; ++i) out.line(d->ref_prompts && d->ref_prompts[i] ? d->ref_prompts[i] : "");
}

void free_lines(UDFWIZ__data_ui_t* d) {
    for (int i = 0; d->summary_lines != nullptr && i < d->num_summary_lines; ++i) SM_free(d->summary_lines[i]);
    SM_free(d->summary_lines);
    // Clearing pointer and count makes a repeated call harmless, which the page relies on.
    d->summary_lines = nullptr;
    d->num_summary_lines = 0;
}

int view_details_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* d = static_cast<UDFWIZ__data_ui_t*>(client);
    // The listing window is opened only when closed, so repeated presses add to the one already
    // open.
    if (BASE_LISTWIN_is_listdev_closed()) BASE_LISTWIN_open_device();
    for (int i = 0; i < d->num_summary_lines; ++i) base_ListWin_OutputLine(d->summary_lines[i]);
    return 1;
}

constexpr UDFWIZ_item_row_s kRows[] = {
    {MT_LABEL_ITEM, nullptr, nullptr},
    {MT_LABEL_ITEM, "Summary", nullptr},
    {MT_BUTTON_ITEM, "View Details and Edit", "annotationeditor_lc.bmp"},
};
// Position of the button in kRows. The summary labels are appended behind the table's rows, so it
// holds however many lines there are.
constexpr int kDetails = 2;

}  // namespace

// The caller owns the result: the array and each string in it are released with SM_free, as
// free_lines does. The array has one entry more than the count, left null at the end.
void UDFWIZ__summary_lines(UDFWIZ__data_ui_t* data, char*** lines, int* count) {
    Lines out;
    definition_lines(data, out);
    feature_lines(data, out);
    expression_lines(data, out);
    out.blank();
    reference_lines(data, out);
    const std::vector<std::string> texts = out.take();
    *count = 0;
    *lines = static_cast<char**>(SM_calloc(texts.size() + 1, sizeof(char*)));
    // Each text is copied because the vector and its strings are gone when the function returns.
    for (const std::string& text : texts) (*lines)[(*count)++] = SM_string_copy(text.c_str());
}

int UDFWIZ__summary_page(UDFWIZ__data_ui_t* data, WIZ_dialog_s* wizard) {
    // Lines left from an earlier showing are released before the new array overwrites the pointer.
    free_lines(data);
    // The guard runs after the page's result has been obtained, so the labels stay valid while the
    // dialog is up, and an early exit frees them too.
    brevel::ScopeExit free_summary([data] { free_lines(data); });
    UDFWIZ__summary_lines(data, &data->summary_lines, &data->num_summary_lines);
    std::vector<MT_item_s> items = UDFWIZ__items_from(kRows, std::size(kRows));
    if (data->deformable) items[kDetails].label = "View Details";
    brevel::add_item_callback(items[kDetails], MT_REASON_ACTIVATE, view_details_cb, data);
    for (int i = 0; i < data->num_summary_lines; ++i) {
        MT_item_s line;
        MT_initialize_item(&line);
        line.kind = MT_LABEL_ITEM;
        // The label points into the record's line and is not a copy, so the lines must not be
        // rebuilt while the page is showing.
        line.label = data->summary_lines[i];
        items.push_back(line);
    }
    return UDFWIZ__show_page(data, wizard,
                             data->deformable ? "View summary of the deformable part definition"
                                              : "View summary of the user defined feature",
                             kDetails, UDFWIZ__page_construct_cb, items);
}
