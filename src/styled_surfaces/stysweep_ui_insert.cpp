// Styled Sweep: a section inserted on the preview surface where the user
// snapped. The iso-curve of the surface through the point becomes a new
// section string between the sections it lies between.
#include <algorithm>

#include "frame/scope_guards.h"
#include "hxeval/curve_record.h"
#include "hxeval/ev_routines.h"
#include "hxeval/ev_samples.h"
#include "hxeval/evcrv.h"
#include "hxeval/evsrf.h"
#include "hxeval/law_ext_preview.h"
#include "hxcore/sm.h"
#include "hxentity/entity_display.h"
#include "hxmath/bcurve.h"
#include "hxmessages/messages.h"
#include "styled_surfaces/stysweep_ui_dialog.h"

namespace {

// Hands the text to nat110 before the dialog shows it. Callers can write "return refuse(...)"
// because both functions return void: one statement reports the problem and leaves, and the scope
// guards then free what was made so far.
void refuse(const char* text) {
    const char* lines[1] = {nat110(text)};
    mtErrorDialog("Styled Sweep", lines, 1, false, nullptr);
}

// The section at position e (from 1) with the curve entity; false when the list refuses it.
bool add_section(STYSWEEP_UI_data_t* data, int e, tag_t entity, double on_guide, double on_section) {
    STYSWEEP_UI_string_t* string = nullptr;
    STYSWEEP_UI__new_string_from_entities(1, &entity, e, data, &string);
    if (string == nullptr) return false;
    // The string is ours until a section holds it, the section until the list does.
    brevel::ScopeExit free_string([&string] { STYSWEEP_UI__free_string(&string); });
    STYSWEEP_UI_section_t* section = nullptr;
    STYSWEEP_UI__new_section(&section, string, data);
    if (section == nullptr) return false;
    free_string.release();
    brevel::ScopeExit free_section([&section] { STYSWEEP_UI__free_section(&section); });
    section->inserted = 1;
    // From here the curve entity belongs to the section: STYSWEEP_UI__free_section logs
    // inserted_curve for deletion, so a list that refuses the section costs the entity as well.
    section->inserted_curve = entity;
    section->on_guide = on_guide;
    section->on_section = on_section;
    const int n = STYSWEEP_UI__list_size(data->sections);
    // Position n + 1 lies past the end and is appended; a smaller e moves the sections from e on
    // one place back. With 2 sections, e = 3 appends, while e = 2 makes the old second section the
    // third.
    const int status = e > n ? FFU_list_append(data->sections, section) : FFU_list_insert_at(data->sections, e, section);
    if (status != 0) return false;
    free_section.release();
    // The new section and those behind it now stand at other positions, so their strings take the
    // position as index. Strings before e keep theirs.
    for (int i = e; i <= STYSWEEP_UI__list_size(data->sections); ++i)
        if (STYSWEEP_UI_section_t* s = STYSWEEP_UI__section(data, i); s && s->string) s->string->index = i;
    return true;
}

}  // namespace

void STYSWEEP_UI__insert_section_at_point(STYSWEEP_UI_data_t* data, const double point[3]) {
    if (data->host == nullptr || data->auxiliary == nullptr) return;
    if (STYSWEEP_UI__check_section_limit(data)) return;

    auto* surface = static_cast<SURF*>(evallo(80, "evsrfu"));
    brevel::ScopeExit free_surface([&surface] {
        if (surface && surface->bsurf) evsrff(surface);
        else SM_free(surface);
    });
    double uv[2] = {0.5, 0.5}, foot[3];
    // The tests run from left to right, so a missing record or a failed conversion stops before
    // the closest-point calls use the surface. The search starts from the middle, uv = (0.5, 0.5).
    if (surface == nullptr || FFU_BSURF_DATA_to_SURF(data->auxiliary, surface) != 0 ||
        em76b(surface, point, uv) != 0 || em0158(surface, point, uv, foot) != 0)
        return refuse("Cannot find the closest point on the preview surface");
    const double v = std::clamp(uv[1], 0.0, 1.0);

    BCURVE_DATA* iso = em0918(data->auxiliary, 2, v);
    brevel::ScopeExit free_iso([iso] { BCURVE_free(iso); });
    void* curve = iso ? ev09p1(iso) : nullptr;
    brevel::ScopeExit free_curve([curve] { evcrvf(curve); });
    if (curve == nullptr) return refuse("Cannot extract the dummy curve from the preview surface");

    double c = 0, d = 0;
    int error = 0;
    // Yields two parameters: c along the iso-curve and d along the guide. add_section takes them
    // the other way round, guide first.
    if (STYSWEEP_set_sect_station(curve, data->host->guide1, &c, &d, &error) != 0 || error != 0)
        return refuse("Cannot find appropriate intersections between the dummy curve and the guide curve");
    c = std::clamp(c, 0.0, 1.0), d = std::clamp(d, 0.0, 1.0);

    // The guide parameter decides the place in the list. Testing it before the entity is made
    // means that a refused position leaves no curve behind in the part.
    const int e = STYSWEEP_UI__insertion_position(data, d);
    if (e <= 0) return refuse("The inserting position exceeds the valid V range, or it is too close to other sections");

    tag_t entity = NULL_TAG;
    if (k0990c(iso, &entity) != 0 || entity == NULL_TAG) return refuse("Cannot convert the dummy curve to a QJ curve");
    es0131(entity);
    ES_write_font(entity, 2);
    if (!add_section(data, e, entity, d, c)) return;
    STYSWEEP_UI__refresh_list(STYSWEEP_UI_SECTION_STRING, data);
    STYSWEEP_UI__update_type_options(data, false);
    MT_control_menu(data->dialog);
}
