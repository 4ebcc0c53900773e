/*
 * Adds to the common certificate window a clickable grade guide, a rearranged physician frame and
 * the rule that ticking one box of a group clears the rest. The additions are made after the base
 * constructor, since they look up controls it has built. Check box changes go through oneOfClick,
 * which reads the group tables. Clicks on the grade labels come in through the event filter and go
 * to gradeClick.
 */
#include "certificates/frmwelfare.h"

#include "certificates/tables.h"
#include "certificates/texts.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/textbox.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace certificates {

namespace {

// Ties a label's object name to its caption and guide text. buildGradeGuide creates the labels
// from these names and gradeClick finds them again by the same names.
struct Grade {
    const char* label;
    const char16_t* caption;
    const char16_t* guide;
};
constexpr Grade kGrades[] = {
    {"Label47", texts::kGrade1, texts::kGuideGrade1},
    {"Label49", texts::kGrade2, texts::kGuideGrade2},
    {"Label50", texts::kGrade3, texts::kGuideGrade3},
};

QFont guideFont() {
    QFont f(QStringLiteral("IPAGothic"));
    f.setPointSizeF(14.25);
    // Asks for a fixed-pitch substitute where the named face is not installed.
    f.setStyleHint(QFont::Monospace);
    return f;
}

} // namespace

// The guide and the physician frame are in place before any box is connected. The connections are
// made before loading, so changes made while binding also reach oneOfClick.
frmWelfare::frmWelfare(QWidget* opener) : CertificateEditor(opener, frmWelfareDesign()) {
    buildGradeGuide();
    placeDoctorBoxes();
    editors::labelOf(control("DTPicker1"))->setToolTip(QString::fromUtf16(texts::kTipFirstVisit));
    wirePreview(reports::Certificate::Handbook);
    for (const QList<const char*>& group : welfare::oneOfGroups())
        for (const char* name : group) {
            auto* box = control<forms::CheckBox>(name);
            connect(box, &forms::CheckBox::valueChanged, this, [this, box] { oneOfClick(box); });
        }
}

// 障害等級の目安 under the five degrees: the three grade labels and the guide box.
void frmWelfare::buildGradeGuide() {
    QWidget* degrees = control("Frame8");
    auto* frame = new QGroupBox(QString::fromUtf16(texts::kGradeGuide), degrees);
    frame->setObjectName(QStringLiteral("Frame9"));
    controls_.add(frame);
    auto* layout = new QVBoxLayout(frame);
    auto* labels = new QHBoxLayout;
    for (const Grade& g : kGrades) {
        auto* label = new QLabel(QString::fromUtf16(g.caption), frame);
        label->setObjectName(QString::fromLatin1(g.label));
        QFont f = guideFont();
        f.setUnderline(true);
        label->setFont(f);
        // A label does not paint its own background by default; without this the yellow set below
        // would not show.
        label->setAutoFillBackground(true);
        QPalette yellow = label->palette();
        yellow.setColor(QPalette::Window, QColor(255, 255, 128));
        label->setPalette(yellow);
        label->setAlignment(Qt::AlignCenter);
        label->setMargin(4);
        label->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so its mouse events are watched through eventFilter.
        label->installEventFilter(this);
        controls_.add(label);
        labels->addWidget(label);
    }
    labels->addStretch();
    layout->addLayout(labels);
    Text20 = new forms::MemoBox(frame);
    Text20->setObjectName(QStringLiteral("Text20"));
    Text20->setFont(guideFont());
    Text20->setFocusPolicy(Qt::ClickFocus); // no tab stop
    controls_.add(Text20);
    layout->addWidget(Text20, 1);
    Label47 = control<QLabel>("Label47");
    Label49 = control<QLabel>("Label49");
    Label50 = control<QLabel>("Label50");

    // Below the degrees, taking the height they leave on the tab.
    QBoxLayout* rows = editors::rowsOf(degrees);
    // The guide goes in ahead of the layout's last item: with 11 items it gets index 10 and the
    // old last item moves to 11.
    rows->insertWidget(rows->count() - 1, frame, 1);
    // Stretch inside Frame8 is of use only if the frame itself grows, so the row of the page that
    // holds Frame8 gets stretch too. Items that are not layouts give a null layout() and are
    // passed over.
    QBoxLayout* page = editors::rowsOf(degrees->parentWidget());
    for (int i = 0; i < page->count(); ++i)
        if (const QLayout* row = page->itemAt(i)->layout(); row != nullptr && row->indexOf(degrees) >= 0)
            page->setStretch(i, 1);
}

// 診断医師名: the name on the left, the three kinds of physician stacked on the right.
void frmWelfare::placeDoctorBoxes() {
    QWidget* frame = control("Frame7");
    // A widget holds one layout at a time, so the old one has to go before the new one is set.
    delete frame->layout(); // the rows the table gave; the controls stay
    auto* layout = new QHBoxLayout(frame);
    layout->addWidget(control("Text23"), 1, Qt::AlignVCenter);
    auto* kinds = new QVBoxLayout;
    for (const char* name : {"Check28", "Check29", "Check30"})
        kinds->addWidget(control(name));
    layout->addLayout(kinds);
}

// An unticked box returns at once, which allows a group with no tick and also ends the recursion.
// If Check34 is ticked and the user ticks Check36, Check34 is cleared here, and its own change
// comes back to this method and stops at the first test.
void frmWelfare::oneOfClick(forms::CheckBox* box) {
    if (!box->isTicked())
        return;
    for (const QList<const char*>& group : welfare::oneOfGroups()) {
        bool member = false;
        for (const char* name : group)
            member = member || control(name) == box;
        if (!member)
            continue;
        for (const char* name : group)
            if (control(name) != box)
                control<forms::CheckBox>(name)->setValue(forms::CheckBox::Clear);
    }
    // Boxes outside the living environment match no entry and empty nothing. Ticking Check92
    // empties Text19 and keeps Text18, the facility's name.
    for (const welfare::Emptying& e : welfare::livingEnvironmentTexts())
        if (control(e.box) == box)
            for (const char* text : e.texts)
                control<forms::TextBox>(text)->setText(QString());
}

// A label that is not one of the grades leaves the guide text as it is.
void frmWelfare::gradeClick(const QLabel* grade) {
    for (const Grade& g : kGrades)
        if (control(g.label) == grade)
            Text20->setPlainText(QString::fromUtf16(g.guide));
}

// The type is tested before the cast to QMouseEvent, which is valid for mouse events alone. The
// event is still passed on to the base class, so the click is not swallowed.
bool frmWelfare::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        if (auto* label = qobject_cast<QLabel*>(watched))
            gradeClick(label);
    return CertificateEditor::eventFilter(watched, event);
}

} // namespace certificates
