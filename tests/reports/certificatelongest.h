#pragma once
// A certificate filled as a real department fills it at its longest: the patient's and the
// hospital's data at the longest they run (addresses of 60 characters with a 方書, a hospital name
// of 40, a telephone with its extension), every free text at the size of its column, its lines as
// a doctor breaks them, and the history as 26 dated items.

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace reports_tests {

inline QString longestPatientName() {
    return QStringLiteral("長宗我部　左衛門三郎太");
}
inline QString longestPatientAddress() {
    return QStringLiteral("東京都西多摩郡日の出町大字平井字グリーンヒル日の出東３丁目２１番地の１５　"
                          "日の出グリーンハイツ東棟１２０３号室（鈴木方）");
}
inline QString longestDiagnosis() {
    return QStringLiteral("多剤使用及びその他の精神作用物質使用による精神及び行動の障害 依存症候群");
}
inline QString longestSecondDiagnosis() {
    return QStringLiteral("統合失調症後抑うつを伴う残遺型統合失調症（慢性未分化型）");
}
inline QString longestDoctorName() {
    return QStringLiteral("長宗我部　左衛門三郎");
}
inline QString longestHospitalName() {
    return QStringLiteral("社会医療法人社団青葉会北多摩中央メンタルヘルス総合病院附属北多摩精神医療センター");
}
inline QString longestHospitalAddress() {
    return QStringLiteral("東京都西多摩郡瑞穂町大字箱根ケ崎字狭山二丁目１２３４番地の５６　"
                          "青葉会北多摩メディカルビル本館１３階東病棟（精神科外来）");
}
inline QString longestHospitalPhone() {
    return QStringLiteral("042-394-7777（代表）内線1234");
}

// The history as 26 dated items, one a line.
inline QString longestHistory() {
    static const char16_t* const kItems[] = {
        u"H10 不眠",   u"H10 初診",   u"H11 DC",    u"H12 怠薬",   u"H12 入院",   u"H13 退院", u"H14 作業所",
        u"H15 幻聴",   u"H15 入院",   u"H16 退院",  u"H17 怠薬",   u"H18 入院",   u"H19 退院", u"H20 GH",
        u"H22 母死去", u"H22 抑うつ", u"H23 飲酒",  u"H24 断酒会", u"H25 再飲酒", u"H25 入院", u"H26 退院",
        u"H28 転居",   u"H30 訪看",   u"R2 再飲酒", u"R4 断酒中",  u"R5 通院中",
    };
    QStringList lines;
    for (const char16_t* item : kItems)
        lines.append(QString::number(lines.size() + 1) + u' ' + QString::fromUtf16(item));
    return lines.join(u'\n');
}

// A free text of exactly `size` characters: the lines over and over, each on a line of its own
// (line feeds, as the editors store them), the last one cut.
inline QString linesOfSize(const QStringList& lines, int size) {
    QString out;
    for (qsizetype i = 0; out.size() < size; ++i)
        out += (out.isEmpty() ? QString() : QStringLiteral("\n")) + lines[i % lines.size()];
    return out.left(size);
}

// A text of one line run on to exactly `size` characters: the phrase over and over.
inline QString runOn(const QString& phrase, int size) {
    QString out;
    while (out.size() < size)
        out += phrase;
    return out.left(size);
}

// The texts of one line by column, each to be run on to its column's size: the other texts of
// section ③, the physical complications and the living environment.
inline const QList<std::pair<QString, QString>>& longestLineTexts() {
    static const QList<std::pair<QString, QString>> texts{
        {QStringLiteral("その他(抑うつ状態)0"),
         QStringLiteral("希死念慮、罪業妄想、日内変動（朝方に増悪）、早朝覚醒、")},
        {QStringLiteral("その他(そう状態)0"),
         QStringLiteral("誇大的な言動、浪費、睡眠欲求の減少、観念奔逸、易怒性、")},
        {QStringLiteral("その他(幻覚妄想状態)0"),
         QStringLiteral("注察念慮、被害関係念慮、思考伝播、作為体験、体感幻覚、")},
        {QStringLiteral("その他(精神運動興奮)0"),
         QStringLiteral("緘黙、常同姿勢、反響言語、拒食、衒奇症、命令自動、")},
        {QStringLiteral("その他(残遺症状)0"),
         QStringLiteral("思考の貧困、社会的ひきこもり、無為、自発性の低下、")},
        {QStringLiteral("その他(情動行動)"),
         QStringLiteral("自傷行為（リストカット）、器物損壊、家出の反復、")},
        {QStringLiteral("その他(不安不隠)"),
         QStringLiteral("パニック発作、広場恐怖、心気的な訴え、予期不安、")},
        {QStringLiteral("その他(痙攣意識障害)"),
         QStringLiteral("複雑部分発作（月２回程度）、発作後のもうろう状態、")},
        {QStringLiteral("その他(乱用依存)"),
         QStringLiteral("ベンゾジアゼピン系睡眠薬、市販の鎮咳薬、ガス、")},
        {QStringLiteral("身体合併症"),
         QStringLiteral("２型糖尿病（内服加療中）、高血圧症、脂質異常症、逆流性食道炎、")},
        {QStringLiteral("生活環境入所名"),
         QStringLiteral("社会福祉法人北多摩福祉会　グループホームひだまりの家　第二棟　")},
        {QStringLiteral("生活環境その他名"),
         QStringLiteral("知人宅に寄宿（家賃の半分を本人が負担）、週末は実家で過ごす、")},
    };
    return texts;
}

// The free texts of the certificate by column, each at its column's size.
struct LongText {
    QString column;
    QStringList lines;
};
inline const QList<LongText>& longestFreeTexts() {
    static const QList<LongText> texts{
        {QStringLiteral("状態の程度0"),
         {QStringLiteral("幻聴は薬物療法で軽減したが、疲労時に被害的な内容で再燃する。"),
          QStringLiteral("意欲の低下と対人緊張が強く、日中の大半を自室で臥床して過ごす。"),
          QStringLiteral("金銭管理と服薬管理には家族の援助を要する。")}},
        {QStringLiteral("投薬内容"),
         {QStringLiteral("リスペリドン錠２ｍｇ　２錠　分２　朝夕食後"),
          QStringLiteral("フルニトラゼパム錠１ｍｇ　１錠　就寝前"),
          QStringLiteral("アカンプロサート錠３３３ｍｇ　６錠　分３"),
          QStringLiteral("酸化マグネシウム錠３３０ｍｇ　３錠　分３")}},
        {QStringLiteral("精神療法"),
         {QStringLiteral("通院精神療法（支持的精神療法）を月２回。"),
          QStringLiteral("家族への心理教育と、断酒会への参加の継続を支える。")}},
        {QStringLiteral("治療方針"),
         {QStringLiteral("外来での薬物療法と精神療法を継続し、デイケアの利用を勧める。"),
          QStringLiteral("再飲酒の兆しがあれば早めに受診するよう本人と家族に伝えている。")}},
        {QStringLiteral("福祉サービス"),
         {QStringLiteral("デイケア（週３回）、訪問看護（週１回）、ホームヘルプ（週２回）。"),
          QStringLiteral("就労継続支援Ｂ型事業所の見学を予定している。")}},
        {QStringLiteral("備考0"),
         {QStringLiteral("障害年金２級受給中。生活保護受給中（瑞穂町福祉事務所）。"),
          QStringLiteral("連絡は長女（同居・日中不在）へ夕方以降に。")}},
    };
    return texts;
}

// A memo of the certificate (its column of 32条診断書) as a doctor fills it to `size` characters:
// the history's dated items, or the lines of its free text over and over.
inline QString longestMemo(const QString& column, int size) {
    if (column == QStringLiteral("病歴および経過など0"))
        return longestHistory().left(size);
    for (const LongText& t : longestFreeTexts())
        if (t.column == column)
            return linesOfSize(t.lines, size);
    return {};
}

} // namespace reports_tests
