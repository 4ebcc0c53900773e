#pragma once
// The one table of face names: what the forms and the ward lists were designed with, and the
// installed IPA face of the same kind. Header-only, so that the program's own printing maps faces
// exactly as the engine does without linking the engine.

#include <QString>
#include <QStringView>

#include <array>
#include <string_view>

namespace tavrin {

struct FaceMapping {
    std::u16string_view face;
    std::u16string_view family;
};

inline constexpr std::array<FaceMapping, 5> kFaces{{
    {u"ＭＳ 明朝", u"IPAMincho"},
    {u"ＭＳ ゴシック", u"IPAGothic"},
    {u"ＭＳ Ｐ明朝", u"IPAPMincho"},
    {u"ＭＳ Ｐゴシック", u"IPAPGothic"},
    {u"ＭＳＰ ゴシック", u"IPAPGothic"},
}};

// The installed family for a face name; a face the table does not name is returned unchanged.
inline QString installedFamily(const QString& face) {
    for (const FaceMapping& m : kFaces)
        if (face == QStringView(m.face))
            return QStringView(m.family).toString();
    return face;
}

} // namespace tavrin
