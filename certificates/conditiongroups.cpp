/*
 * Lays out the condition groups in one grid and switches each group on or off with its head.
 * Building walks the shared group table and registers the boxes by name; the switching later walks
 * the same table and finds them by those names. Both therefore need the same FormControls.
 */
#include "certificates/conditiongroups.h"

#include "platform/forms/checkbox.h"
#include "platform/forms/textbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace certificates {

namespace {

// A null caption marks a text box, any other a check box. The object name is set before add(),
// which is given no other name to file the widget under.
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
        // Fills column 2 of the current row and then moves on to the next row.
        auto* line = new QHBoxLayout;
        bool stretches = false;
        for (const BoundBox& b : boxes) {
            QWidget* w = makeBox(b, box, out);
            // The heads are made outside this helper and so stay enabled.
            w->setEnabled(false);
            stretches = stretches || b.caption == nullptr;
            line->addWidget(w, b.caption == nullptr ? 1 : 0);
        }
        if (!stretches)
            line->addStretch();
        grid->addLayout(line, row++, 2);
    };
    const QList<ConditionGroup>& groups = conditionGroups();
    // Label i belongs to group i, so numberLabels needs an entry for each group. The number and
    // head go in before addLine advances the row: a group with items, a next line and an other box
    // starting at row 0 fills rows 0 to 2, and the next group starts at 3.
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
    // By now row is the first unused one; it takes the spare height and keeps the lines together
    // at the top.
    grid->setRowStretch(row, 1);
    return box;
}

// Finds the group by comparing widget pointers; a widget that is no group's head changes nothing.
void enableConditionGroup(const editors::FormControls& controls, const QWidget* head, bool ticked) {
    for (const ConditionGroup& g : conditionGroups()) {
        if (controls.widget(QString::fromLatin1(g.head.name)) != head)
            continue;
        for (const BoundBox& m : g.members())
            controls.widget(QString::fromLatin1(m.name))->setEnabled(ticked);
    }
}

} // namespace certificates
