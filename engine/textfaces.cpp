#include "engine/textfaces.h"

#include "engine/facenames.h"
#include "engine/job.h"
#include "engine/tavrin32.h" // tv_dc, which the job holds
#include "engine/textcodec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace tavrin {
namespace {

void installSubstitutions() {
    // Also for fonts made from the face name elsewhere (a caller's own device context).
    for (const FaceMapping& m : kFaceMappings)
        QFont::insertSubstitution(QStringView(m.face).toString(), QStringView(m.family).toString());
}

} // namespace

QString familyForFace(const QString& face) {
    static std::once_flag once;
    std::call_once(once, installSubstitutions);
    return installedFamily(face);
}

QFont fontForRecord(const FontRecord& record) {
    QFont font(record.family.isEmpty()
                   ? familyForFace(decodeCp932(record.face.constData(), int(record.face.size())))
                   : record.family);
    // A logical font of height 0 asks for the face's default size; a negative one for a cell
    // height. Both are taken as a character height here.
    font.setPixelSize(std::max(1, record.height == 0 ? 24 : std::abs(record.height)));
    font.setWeight(QFont::Weight(std::clamp(record.weight <= 0 ? 400 : record.weight, 1, 1000)));
    font.setItalic(record.italic);
    font.setUnderline(record.underline);
    font.setStrikeOut(record.strikeOut);
    // Glyph advances as the face defines them: the same on every device, no pair kerning.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // A Japanese face's average character is half its height wide.
    if (record.width > 0 && record.height > 0)
        font.setStretch(std::clamp(record.width * 200 / record.height, 1, 4000));
    return font;
}

FontRecord recordForFont(const QFont& font) {
    FontRecord r;
    r.family = font.family();
    r.face = toCp932(r.family);
    r.height = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF()));
    r.weight = font.weight();
    r.italic = font.italic();
    r.underline = font.underline();
    r.strikeOut = font.strikeOut();
    return r;
}

bool sameFont(const FontRecord& a, const FontRecord& b) {
    return a.height == b.height && a.width == b.width && a.escapement == b.escapement &&
           a.weight == b.weight && a.italic == b.italic && a.underline == b.underline &&
           a.strikeOut == b.strikeOut && a.face == b.face;
}

} // namespace tavrin
