#pragma once
// The face names the forms and reports were designed with, and the IPA face of the same kind that
// prints them here. Header only: the print engine library and the program's report runtime share
// it without linking each other.

#include <array>

namespace print {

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

} // namespace print
