// The drawings page's font lists: the engine's fonts split into "Valid
// Fonts" and "Selectable Fonts" by the working list of valid fonts, always
// in the engine's order, and moved between them with "Add" and "Remove".
#include <cstdint>
#include <cstring>

#include "analysis/ui_vdac_config.h"
#include "hxcore/error.h"

namespace {

constexpr std::size_t round_up_8(std::size_t size) { return (size + 7) / 8 * 8; }

// The texts of "Valid Fonts" into the working list (emptied first).
void refill_valid_fonts(UI_VDAC__criteria_ui_t* ui) {
    VDAC_sm_delete_line_list(&ui->valid_fonts);
    const UI_VDAC__font_view_t& valid = ui->views[0];
    for (int row = 0; row < valid.list.count; ++row) {
        int length = 0;
        VDAC_sm_add_line(&ui->valid_fonts, valid.list.texts[row], &length);
    }
}

bool same_line(const VDAC_sm_line_s* a, const VDAC_sm_line_s* b) {
    return a->length == b->length && std::memcmp(a->text, b->text, static_cast<std::size_t>(a->length)) == 0;
}

}  // namespace

bool UI_VDAC__crit_fill_font_views(UI_VDAC__criteria_ui_t* ui) {
    const VDAC_sm_line_list_s* fonts = VDAC_dr_ask_font_list(VDAC_module_ask_dr_root());
    const int n = fonts != nullptr ? fonts->count : 0;
    const std::size_t table = round_up_8(16 * static_cast<std::size_t>(n));
    const std::size_t texts = round_up_8(8 * static_cast<std::size_t>(n));
    const std::size_t indices = round_up_8(4 * static_cast<std::size_t>(n));
    const std::size_t size = table + 2 * (texts + indices);
    auto* base = static_cast<unsigned char*>(VDAC_module_ask_reusable_buffer(size));
    ui->font_count = 0;
    ui->views[0].list.count = ui->views[1].list.count = 0;
    // Without the engine's list or the buffer there are no views, and the
    // working list stands as copied.
    ui->fonts_ready = fonts != nullptr && base != nullptr;
    if (!ui->fonts_ready) return false;
    unsigned char* piece = base;
    ui->font_table = reinterpret_cast<UI_VDAC__font_t*>(piece);
    piece += table;
    for (UI_VDAC__font_view_t& view : ui->views) {
        view.list.texts = reinterpret_cast<char**>(piece);
        piece += texts;
        view.fonts = reinterpret_cast<int*>(piece);
        piece += indices;
        view.list.load_option = 0;
    }
    if (MACH__checking_level > 0 && piece != base + size)
        ERROR_assertion_failed("ui_vdac_config", 3893, "&pdbase[tsize] == pd");
    int k = 0;
    for (const VDAC_sm_line_s* font = fonts ? fonts->first : nullptr; font != nullptr && k < n; font = font->next, ++k) {
        bool valid = false;
        for (const VDAC_sm_line_s* line = ui->valid_fonts.first; line != nullptr && !valid; line = line->next)
            valid = same_line(font, line);
        ui->font_table[k] = UI_VDAC__font_t{font, valid ? 1 : 0, 0};
    }
    ui->font_count = k;
    UI_VDAC__crit_rebuild_font_views(ui);
    return true;
}

void UI_VDAC__crit_rebuild_font_views(UI_VDAC__criteria_ui_t* ui) {
    ui->views[0].list.count = ui->views[1].list.count = 0;
    for (int k = 0; k < ui->font_count; ++k) {
        UI_VDAC__font_view_t& view = ui->views[ui->font_table[k].valid ? 0 : 1];
        view.list.texts[view.list.count] = ui->font_table[k].line->text;
        view.fonts[view.list.count] = k;
        ++view.list.count;
    }
    refill_valid_fonts(ui);
}

void UI_VDAC__crit_drawings_from_ui(UI_VDAC__criteria_ui_t* ui, VDAC_drawing_criteria_s* scratch) {
    // Without views (the engine refused their buffer) the working list
    // stands as it was copied.
    if (ui->fonts_ready) refill_valid_fonts(ui);
    VDAC_sm_delete_line_list(&scratch->valid_fonts);
    for (const VDAC_sm_line_s* line = ui->valid_fonts.first; line != nullptr; line = line->next) {
        int length = 0;
        VDAC_sm_add_line(&scratch->valid_fonts, line->text, &length);
    }
}
