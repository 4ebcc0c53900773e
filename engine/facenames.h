#pragma once
// The one table of face names: what the forms, the reports and the ward lists were designed with,
// and the installed IPA face of the same kind that prints them here. The engine owns it; header
// only, so that the program's own printing asks the same table without linking the engine.

#include <QString>
#include <QStringView>

#include <array>

namespace tavrin {

struct FaceMapping {
    const char16_t* face;
    const char16_t* family;
};

inline constexpr std::array<FaceMapping, 5> kFaceMappings{{
    {u"ＭＳ 明朝", u"IPAMincho"},
    {u"ＭＳ ゴシック", u"IPAGothic"},
    {u"ＭＳ Ｐ明朝", u"IPAPMincho"},
    {u"ＭＳ Ｐゴシック", u"IPAPGothic"},
    {u"ＭＳＰ ゴシック", u"IPAPGothic"},
}};

// The installed family for a face name; a face the table does not name is returned unchanged.
inline QString installedFamily(const QString& face) {
    for (const FaceMapping& m : kFaceMappings)
        if (face == QStringView(m.face))
            return QString::fromUtf16(m.family);
    return face;
}

} // namespace tavrin
