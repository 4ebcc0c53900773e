// Face names the layouts ask for, mapped to the faces installed here, and the fonts made of
// a job's logical font.
#pragma once

#include "engine/pagerecord.h"

#include <QFont>
#include <QString>

namespace tavrin {

// The family to create a font of for the given face name (as decoded from the job's text). Faces
// the table does not name are returned unchanged: the font system then substitutes one.
QString familyForFace(const QString& face);

// The font of a recorded logical font, sized in page units (one pixel of the device it is used
// on per page unit). Measuring and drawing both make their font here, so that they agree.
QFont fontForRecord(const FontRecord& record);

// The logical font of a font selected into a caller's device context.
FontRecord recordForFont(const QFont& font);

// Same logical font (what decides whether a cached font can be used again).
bool sameFont(const FontRecord& a, const FontRecord& b);

} // namespace tavrin
