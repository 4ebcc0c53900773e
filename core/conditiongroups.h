#pragma once
// The ten groups of the present condition (③ 現在の病状、状態像等), one table for the certificate
// windows and the certificate pages: per group its head, its items and (but for (10)) an "その他"
// box with its text, each with the column of 32条診断書 it is stored in, the control and caption the
// windows show it by, and where the first page of either certificate prints it.
//
// Header only, as data: the windows (certificates/) and the pages (reports/) reach it without
// linking each other.

#include <QList>
#include <QString>

namespace core {

struct ConditionBox {
    const char* name = nullptr;        // the window's control; nullptr: the group has none
    const char16_t* caption = nullptr; // the check box's caption; nullptr for the text box
    const char16_t* column = nullptr;  // the column of 32条診断書
    int left = 0;                      // on the page: a mark's left, or where the text starts
    int line = 1;                      // on the page: the item line that a mark circles
};

// A printed line of items, in the page's mincho, and the width of its label.
struct ConditionLine {
    QString text;
    int width = 0;
};

struct ConditionGroup {
    QString heading; // printed: "(1) 抑うつ状態"
    int headingWidth = 0;
    QList<ConditionLine> lines; // printed item lines, below the heading
    ConditionBox head;
    QList<ConditionBox> items;    // on the head's line in the window, on the first item line on paper
    QList<ConditionBox> nextLine; // items on a line of their own below it (both in window and on paper)
    ConditionBox other;           // the "その他" box
    ConditionBox otherText;       // its text

    // What the head enables, in binding order after the head: items, next line, その他 box and text.
    QList<ConditionBox> members() const {
        QList<ConditionBox> m = items + nextLine;
        if (other.name != nullptr)
            m += {other, otherText};
        return m;
    }
};

// The last printed item of a group that has an other text: the text prints between the brackets.
inline const QString kConditionOtherItem =
    QStringLiteral("その他 (　　　　　　　　　　　　　　　　　　　　　　　　　)");

// (1) to (10), in binding order.
// clang-format off
inline const QList<ConditionGroup>& conditionGroups() {
    static const QList<ConditionGroup> g = {
        {QStringLiteral("(1) 抑うつ状態"), 1365,
         {{QStringLiteral("1 思考・運動抑制　2 刺激性・興奮　3 憂うつ気分　4 ") + kConditionOtherItem, 7860}},
         {"Check1", u"抑うつ状態", u"○抑うつ状態"},
         {{"Check11", u"思考・運動抑制", u"思考運動抑制", 480}, {"Check12", u"刺激性、興奮", u"刺激性興奮", 1920},
          {"Check13", u"憂うつ気分", u"憂うつ気分", 3195}},
         {},
         {"Check14", u"その他", u"その他(抑うつ状態)チェック", 4320},
         {"Text10", nullptr, u"その他(抑うつ状態)0", 5265}},
        {QStringLiteral("(2) そう状態"), 1185,
         {{QStringLiteral("1 行為心迫　2 多弁　3 感情高揚・刺激性　4 ") + kConditionOtherItem, 7335}},
         {"Check2", u"そう状態", u"○そう状態"},
         {{"Check21", u"行為心迫", u"行為心迫", 480}, {"Check22", u"多弁", u"多弁", 1455},
          {"Check23", u"感情高揚・刺激性", u"感情高揚刺激性", 2085}},
         {},
         {"Check24", u"その他", u"その他(そう状態)チェック", 3720},
         {"Text11", nullptr, u"その他(そう状態)0", 4725}},
        {QStringLiteral("(3) 幻覚妄想状態"), 1665,
         {{QStringLiteral("1 幻覚　2 妄想　3 ") + kConditionOtherItem, 7815}},
         {"Check3", u"幻覚妄想状態", u"○幻覚妄想状態"},
         {{"Check31", u"幻覚", u"幻覚", 480}, {"Check32", u"妄想", u"妄想", 1110}},
         {},
         {"Check33", u"その他", u"その他(幻覚妄想状態)チェック", 1755},
         {"Text12", nullptr, u"その他(幻覚妄想状態)0", 2730}},
        {QStringLiteral("(4) 精神運動興奮及び昏迷の状態"), 2820,
         {{QStringLiteral("1 興奮　2 昏迷　3 拒絶　4 ") + kConditionOtherItem, 7860}},
         {"Check4", u"精神運動興奮及び昏迷の状態", u"○精神運動興奮"},
         {{"Check41", u"興奮", u"興奮", 480}, {"Check42", u"昏迷", u"昏迷", 1110}, {"Check43", u"拒絶", u"拒絶", 1755}},
         {},
         {"Check44", u"その他", u"その他(精神運動興奮)チェック", 2340},
         {"Text13", nullptr, u"その他(精神運動興奮)0", 3330}},
        {QStringLiteral("(5) 分裂病等残遺状態"), 2055,
         {{QStringLiteral("1 自閉　2 感情鈍麻　3 意欲の減退　4 ") + kConditionOtherItem, 8115}},
         {"Check7", u"分裂病等残遺状態", u"○残遺症状"},
         {{"Check71", u"自閉", u"自閉", 480}, {"Check72", u"感情鈍麻", u"感情鈍麻", 1080},
          {"Check73", u"意欲の減退", u"意欲の減退", 2070}},
         {},
         {"Check74", u"その他", u"その他(残遺症状)チェック", 3270},
         {"Text15", nullptr, u"その他(残遺症状)0", 4260}},
        {QStringLiteral("(6) 情動及び行動の障害"), 2205,
         {{QStringLiteral("1 爆発性　2 暴力・衝動行為　3 多動　4 食行動の異常　5 ") + kConditionOtherItem, 8190}},
         {"Check9", u"情動及び行動の障害", u"○情動行動"},
         {{"Check10", u"爆発性", u"爆発性", 480}, {"Check15", u"暴力・衝動行為", u"暴力衝動行為", 1290},
          {"Check16", u"多動", u"多動", 2685}, {"Check18", u"食行動の異常", u"食行動異常", 3345}},
         {},
         {"Check17", u"その他", u"その他(情動行動)チェック", 4665},
         {"Text7", nullptr, u"その他(情動行動)", 5700}},
        {QStringLiteral("(7) 不安及び不隠"), 1545,
         {{QStringLiteral("1 強度の不安・恐怖感　2 強迫体験　3 ") + kConditionOtherItem, 8100}},
         {"Check19", u"不安及び不隠", u"○不安不隠"},
         {{"Check20", u"強度の不安・恐怖感", u"不安恐怖", 480}, {"Check25", u"強迫体験", u"強迫体験", 2250}},
         {},
         {"Check26", u"その他", u"その他(不安不隠)チェック", 3225},
         {"Text9", nullptr, u"その他(不安不隠)", 4230}},
        {QStringLiteral("(8) けいれん及び意識障害"), 2235,
         {{QStringLiteral("1 けいれん　2 意識障害　3 ") + kConditionOtherItem, 7830}},
         {"Check5", u"痙れん及び意識障害", u"○痙攣意識障害"},
         {{"Check51", u"痙れん", u"痙攣", 480}, {"Check52", u"意識障害", u"意識障害", 1425}},
         {},
         {"Check56", u"その他", u"その他(痙攣意識障害)チェック", 2430},
         {"Text14", nullptr, u"その他(痙攣意識障害)", 3405}},
        {QStringLiteral("(9) 精神作用物質の乱用及び依存"), 2835,
         {{QStringLiteral("1 アルコール　2 覚せい剤　3 有機溶剤　4 ") + kConditionOtherItem, 7410}},
         {"Check8", u"精神作用物質の乱用及び依存", u"○乱用依存"},
         {{"Check81", u"アルコール", u"アルコール", 480}, {"Check82", u"覚せい剤", u"覚せい剤", 1590},
          {"Check83", u"有機溶剤", u"有機溶剤", 2580}},
         {},
         {"Check27", u"その他", u"その他(乱用依存)チェック", 3570},
         {"Text16", nullptr, u"その他(乱用依存)", 4560}},
        {QStringLiteral("(10) 知能障害"), 1260,
         {{QStringLiteral("1 知的障害（精神遅滞）　ア 軽度　イ 中等度　ウ 重度"), 4215},
          {QStringLiteral("2 痴呆"), 720}},
         {"Check6", u"知能障害", u"○知能障害"},
         {{"Check61", u"知的障害(精神遅滞)", u"精神遅滞", 480}, {"Check65", u"軽度", u"軽度", 2400},
          {"Check64", u"中等度", u"中度", 3075}, {"Check63", u"重度", u"重度", 3915}},
         {{"Check62", u"痴呆", u"痴呆", 480, 2}},
         {}, {}},
    };
    return g;
}
// clang-format on

} // namespace core
