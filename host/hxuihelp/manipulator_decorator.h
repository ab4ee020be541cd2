// The host's look of on-screen manipulators: handle shapes and sizes, the
// decoration of bars and coordinate-system symbols, and the axis length and
// arc radius a coordinate-system tool is drawn with. A decorator is made for
// each use; its answers are the host's settings.
#pragma once

#include "hxcore/types.h"

namespace Norvik::DisplayUI {

// What the host fills for a coordinate-system symbol: where its axis labels
// sit and how big they are.
struct CsysDecorationData {
    double label_offset;  // fraction of the axis length past the tip
    double label_height;  // pixels
};

enum class CsysDecorationStyle : int { plain = 0, labelled = 1 };

class ManipulatorDecorator {
public:
    ManipulatorDecorator();
    int GetOriginHandleShape(bool dynamic) const;  // sub-kind of the origin handle
    double GetOriginHandleSize() const;
    double GetTranslationHandleSize() const;
    double GetRotationHandleSize() const;
    double OverrideAxisLength() const;  // 1.0
    double OverrideArcRadius() const;   // 0.75
    void DecorateHandle(tag_t object) const;
    void DecorateDynamicCsysAxisBar(tag_t object) const;
    void DecorateAxisAnimationObject(tag_t object) const;
    void DecorateCSYSDisplayObject(tag_t object, CsysDecorationData* data, CsysDecorationStyle* style) const;
};

}  // namespace Norvik::DisplayUI
