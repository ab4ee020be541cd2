/*
 * Supplies the fixed look of manipulators, each getter handing its built-in value to the call as
 * the default answer. The class holds no data, so one decorator answers like another. Most
 * decorate calls just record their object; the one for coordinate-system symbols also fills the
 * caller's structures.
 */
#include "hxuihelp/manipulator_decorator.h"

#include "standin/host_call.h"

namespace Norvik::DisplayUI {

ManipulatorDecorator::ManipulatorDecorator() = default;

int ManipulatorDecorator::GetOriginHandleShape(bool dynamic) const {
    hx::HostCall call(HX_CALL_SITE("ManipulatorDecorator::GetOriginHandleShape"), dynamic);
    return call.result<int>(dynamic ? 12 : 4);
}
double ManipulatorDecorator::GetOriginHandleSize() const {
    hx::HostCall call(HX_CALL_SITE("ManipulatorDecorator::GetOriginHandleSize"));
    return call.result<double>(8.0);
}
double ManipulatorDecorator::GetTranslationHandleSize() const {
    hx::HostCall call(HX_CALL_SITE("ManipulatorDecorator::GetTranslationHandleSize"));
    // Sits between the origin handle's 8.0 and the rotation handle's 6.0, which keeps the three
    // kinds apart by size.
    return call.result<double>(7.0);
}
double ManipulatorDecorator::GetRotationHandleSize() const {
    hx::HostCall call(HX_CALL_SITE("ManipulatorDecorator::GetRotationHandleSize"));
    return call.result<double>(6.0);
}
double ManipulatorDecorator::OverrideAxisLength() const {
    hx::HostCall call(HX_CALL_SITE("ManipulatorDecorator::OverrideAxisLength"));
    return call.result<double>(1.0);
}
double ManipulatorDecorator::OverrideArcRadius() const {
    hx::HostCall call(HX_CALL_SITE("ManipulatorDecorator::OverrideArcRadius"));
    // Against the axis length of 1.0, this radius puts an arc at three quarters of the axis.
    return call.result<double>(0.75);
}
void ManipulatorDecorator::DecorateHandle(tag_t object) const {
    hx::recorded<void>(HX_CALL_SITE("ManipulatorDecorator::DecorateHandle"), object);
}
void ManipulatorDecorator::DecorateDynamicCsysAxisBar(tag_t object) const {
    hx::recorded<void>(HX_CALL_SITE("ManipulatorDecorator::DecorateDynamicCsysAxisBar"), object);
}
void ManipulatorDecorator::DecorateAxisAnimationObject(tag_t object) const {
    hx::recorded<void>(HX_CALL_SITE("ManipulatorDecorator::DecorateAxisAnimationObject"), object);
}
void ManipulatorDecorator::DecorateCSYSDisplayObject(tag_t object, CsysDecorationData* data,
                                                     CsysDecorationStyle* style) const {
    // Only the object goes into the record; the two outputs are left out of it. Either pointer may
    // be null, and each is filled independently of the other.
    hx::HostCall call(HX_CALL_SITE("ManipulatorDecorator::DecorateCSYSDisplayObject"), object);
    // The offset is a fraction of the axis: with a length of 1.0 the label sits at 1.1 from the
    // origin.
    if (data) *data = CsysDecorationData{0.1, 12.0};
    if (style) *style = CsysDecorationStyle::labelled;
}

}  // namespace Norvik::DisplayUI
