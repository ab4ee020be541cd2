// Annotations of the stand-in host: the typed conversion checks the object's
// class; the annotation's own query answers what a test programs.
#include "hxannotation/annotation.h"

#include <map>
#include <memory>

#include "hxcore/error.h"
#include "hxcore/object_class.h"
#include "standin/host_call.h"

namespace {
// One object per tag, owned here; the pointers handed out stay valid as entries are added.
std::map<tag_t, std::unique_ptr<Norvik::ANNOT_annotation>>& annotations() {
    static std::map<tag_t, std::unique_ptr<Norvik::ANNOT_annotation>> a;
    return a;
}
}  // namespace

logical Norvik::ANNOT_annotation::IsOwnedByParent() const {
    // __func__ would give only IsOwnedByParent, so the qualified name is written out.
    return hx::recorded<logical>(HX_CALL_SITE("Norvik::ANNOT_annotation::IsOwnedByParent"), tag_);
}

Norvik::ANNOT_annotation* ANNOT_annotation_of_tag(tag_t tag) {
    hx::HostCall call(HX_CALL_SITE(__func__), tag);
    int cls = hx::object_class::of(tag);
    // Class 0 leaves before the class test, so that a null or unknown tag gives null instead of
    // raising.
    if (cls == 0) return nullptr;
    if (!hx::object_class::is_a(cls, Norvik::AOClassId) &&
        !hx::object_class::is_a(cls, Norvik::Annot::MeasurementDimensionClassId))
        ERROR_raise(__FILE__, __LINE__, ANNOT_ERR_NOT_OF_TYPE, "tag %u is not of type %s", tag, "ANNOT_annotation");
    // Indexing adds an empty slot for a new tag, filled just below; a second conversion of the
    // same tag finds it filled and returns the same pointer.
    auto& slot = annotations()[tag];
    if (!slot) slot = std::make_unique<Norvik::ANNOT_annotation>(tag);
    return slot.get();
}

int DIM_MODL_edit_text(tag_t dimension, int mode, int segment, tag_t expression) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), dimension, mode, segment, expression);
}

int ANN_REGEN_regenerate_annotation(tag_t annotation) { return hx::recorded<int>(HX_CALL_SITE(__func__), annotation); }
