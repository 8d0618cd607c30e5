// Zoom steps of the field view, as plain arithmetic on the view so that they can be checked
// without a window. The caller redraws after a step.
#pragma once

#include <cstdint>

#include "ui/main/field_view.h"

namespace ostrel {

struct World;

// One step in, centred on the selected robot when there is one; false when the view is
// already 480 twips wide or less.
bool ZoomInStep(FieldView& v, const World& w);
// One step out from the view's centre; unless `locked` the view stays inside the field.
// False when the view is 10000000 twips or more.
bool ZoomOutStep(FieldView& v, bool locked, int32_t fieldWidth, int32_t fieldHeight);
// The lock box has changed: the visible width is worked out afresh from the height.
void ZoomLockChanged(FieldView& v, bool pressed, double screenWidthTwips, double screenHeightTwips);

} // namespace ostrel
