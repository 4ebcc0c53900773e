#include "certificates/conditiongroups.h"

#include "platform/forms/checkbox.h"
#include "platform/forms/textbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace certificates {

QList<BoundBox> ConditionGroup::members() const {
    QList<BoundBox> m = items + nextLine;
    if (other.name != nullptr)
        m += {other, otherText};
    return m;
}

// clang-format off
const QList<ConditionGroup>& conditionGroups() {
    static const QList<ConditionGroup> g = {
        {{"Check1", u"抑うつ状態", u"○抑うつ状態"},
         {{"Check11", u"思考・運動抑制", u"思考運動抑制"}, {"Check12", u"刺激性、興奮", u"刺激性興奮"},
          {"Check13", u"憂うつ気分", u"憂うつ気分"}},
         {},
         {"Check14", u"その他", u"その他(抑うつ状態)チェック"}, {"Text10", nullptr, u"その他(抑うつ状態)0"}},
        {{"Check2", u"そう状態", u"○そう状態"},
         {{"Check21", u"行為心迫", u"行為心迫"}, {"Check22", u"多弁", u"多弁"},
          {"Check23", u"感情高揚・刺激性", u"感情高揚刺激性"}},
         {},
         {"Check24", u"その他", u"その他(そう状態)チェック"}, {"Text11", nullptr, u"その他(そう状態)0"}},
        {{"Check3", u"幻覚妄想状態", u"○幻覚妄想状態"},
         {{"Check31", u"幻覚", u"幻覚"}, {"Check32", u"妄想", u"妄想"}},
         {},
         {"Check33", u"その他", u"その他(幻覚妄想状態)チェック"}, {"Text12", nullptr, u"その他(幻覚妄想状態)0"}},
        {{"Check4", u"精神運動興奮及び昏迷の状態", u"○精神運動興奮"},
         {{"Check41", u"興奮", u"興奮"}, {"Check42", u"昏迷", u"昏迷"}, {"Check43", u"拒絶", u"拒絶"}},
         {},
         {"Check44", u"その他", u"その他(精神運動興奮)チェック"}, {"Text13", nullptr, u"その他(精神運動興奮)0"}},
        {{"Check7", u"分裂病等残遺状態", u"○残遺症状"},
         {{"Check71", u"自閉", u"自閉"}, {"Check72", u"感情鈍麻", u"感情鈍麻"},
          {"Check73", u"意欲の減退", u"意欲の減退"}},
         {},
         {"Check74", u"その他", u"その他(残遺症状)チェック"}, {"Text15", nullptr, u"その他(残遺症状)0"}},
        {{"Check9", u"情動及び行動の障害", u"○情動行動"},
         {{"Check10", u"爆発性", u"爆発性"}, {"Check15", u"暴力・衝動行為", u"暴力衝動行為"},
          {"Check16", u"多動", u"多動"}, {"Check18", u"食行動の異常", u"食行動異常"}},
         {},
         {"Check17", u"その他", u"その他(情動行動)チェック"}, {"Text7", nullptr, u"その他(情動行動)"}},
        {{"Check19", u"不安及び不隠", u"○不安不隠"},
         {{"Check20", u"強度の不安・恐怖感", u"不安恐怖"}, {"Check25", u"強迫体験", u"強迫体験"}},
         {},
         {"Check26", u"その他", u"その他(不安不隠)チェック"}, {"Text9", nullptr, u"その他(不安不隠)"}},
        {{"Check5", u"痙れん及び意識障害", u"○痙攣意識障害"},
         {{"Check51", u"痙れん", u"痙攣"}, {"Check52", u"意識障害", u"意識障害"}},
         {},
         {"Check56", u"その他", u"その他(痙攣意識障害)チェック"}, {"Text14", nullptr, u"その他(痙攣意識障害)"}},
        {{"Check8", u"精神作用物質の乱用及び依存", u"○乱用依存"},
         {{"Check81", u"アルコール", u"アルコール"}, {"Check82", u"覚せい剤", u"覚せい剤"},
          {"Check83", u"有機溶剤", u"有機溶剤"}},
         {},
         {"Check27", u"その他", u"その他(乱用依存)チェック"}, {"Text16", nullptr, u"その他(乱用依存)"}},
        {{"Check6", u"知能障害", u"○知能障害"},
         {{"Check61", u"知的障害(精神遅滞)", u"精神遅滞"}, {"Check65", u"軽度", u"軽度"},
          {"Check64", u"中等度", u"中度"}, {"Check63", u"重度", u"重度"}},
         {{"Check62", u"痴呆", u"痴呆"}},
         {}, {}},
    };
    return g;
}
// clang-format on

namespace {

QWidget* makeBox(const BoundBox& b, QWidget* parent, editors::FormControls& out) {
    QWidget* w = b.caption != nullptr
                     ? static_cast<QWidget*>(new forms::CheckBox(QString::fromUtf16(b.caption), parent))
                     : new forms::TextBox(parent);
    w->setObjectName(QString::fromLatin1(b.name));
    out.add(w);
    return w;
}

} // namespace

QGroupBox* buildConditionFrame(const ConditionFrame& frame, QWidget* parent, editors::FormControls& out) {
    auto* box = new QGroupBox(QString::fromUtf16(frame.caption), parent);
    box->setObjectName(QString::fromLatin1(frame.name));
    out.add(box);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(4);
    int row = 0;
    // A line of the members right of the heads; a text box takes the rest of its line.
    auto addLine = [&](const QList<BoundBox>& boxes) {
        auto* line = new QHBoxLayout;
        bool stretches = false;
        for (const BoundBox& b : boxes) {
            QWidget* w = makeBox(b, box, out);
            w->setEnabled(false);
            stretches = stretches || b.caption == nullptr;
            line->addWidget(w, b.caption == nullptr ? 1 : 0);
        }
        if (!stretches)
            line->addStretch();
        grid->addLayout(line, row++, 2);
    };
    const QList<ConditionGroup>& groups = conditionGroups();
    for (int i = 0; i < groups.size(); ++i) {
        const ConditionGroup& g = groups.at(i);
        auto* number = new QLabel(QStringLiteral("(%1)").arg(i + 1), box);
        number->setObjectName(QString::fromLatin1(frame.numberLabels.at(i)));
        out.add(number);
        grid->addWidget(number, row, 0);
        grid->addWidget(makeBox(g.head, box, out), row, 1);
        addLine(g.items);
        if (!g.nextLine.isEmpty())
            addLine(g.nextLine);
        if (g.other.name != nullptr)
            addLine({g.other, g.otherText});
    }
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(row, 1);
    return box;
}

void enableConditionGroup(const editors::FormControls& controls, const QWidget* head, bool ticked) {
    for (const ConditionGroup& g : conditionGroups()) {
        if (controls.widget(QString::fromLatin1(g.head.name)) != head)
            continue;
        for (const BoundBox& m : g.members())
            controls.widget(QString::fromLatin1(m.name))->setEnabled(ticked);
    }
}

} // namespace certificates
