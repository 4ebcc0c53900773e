// The job's pen and brush as the page gets them, and the shapes drawn with them.
#pragma once

#include "engine/tavrin32.h" // tv_dc, which the job holds
#include "engine/job.h"

#include <cstdint>
#include <vector>

namespace tavrin {

// Style and width (1/300 inch) of a pen code; false for codes below -5, which change neither.
bool penFromCode(std::int16_t code, std::int16_t* style, std::int16_t* width);

// Puts the job's pen on its page unless the page has it already (penDirty).
void selectCachedPen(PrintJob& j);
inline void clearPenDirty(PrintJob& j) { j.draw.penDirty = 0; }
// Puts the job's brush on its page when it changed or the page has none yet; releaseBrush
// after the shape.
void realizeBrush(PrintJob& j);
void releaseBrush(PrintJob& j);

enum class Shape { Rectangle = 1, Ellipse = 2, Triangle = 3, Quadrangle = 4, RoundRect = 5, Pie = 6 };

// Draws a shape on the open page of the slot's job (opening one): `outline` draws it hollow.
// Coordinates in user units: the box corners, or the points, and for the pie the radial offsets
// of the end and start angles (1000 sin + 0.5, 1000 cos + 0.5 each).
void drawShape(int slot, Shape type, bool outline, const std::vector<float>& c);

} // namespace tavrin
