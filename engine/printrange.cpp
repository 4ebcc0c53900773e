#include "engine/printrange.h"

#include "engine/job.h"
#include "engine/previewtexts.h"
#include "engine/textfaces.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

namespace tavrin {

unsigned int boxNumber(const QString& text) {
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return 0;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return 0;
    bool ok = false;
    const qulonglong n = digits.toULongLong(&ok);
    return ok && n <= std::numeric_limits<unsigned int>::max() ? static_cast<unsigned int>(n) : 0;
}

PrintRangeChoice choosePrintRange(const QString& firstText, const QString& lastText, int pageCount) {
    PrintRangeChoice c;
    const unsigned int pages = pageCount > 0 ? unsigned(pageCount) : 0;
    unsigned int first = boxNumber(firstText);
    if (first < 1)
        first = 1;
    if (first > pages) {
        c.action = PrintRangeChoice::FocusFirst;
        return c;
    }
    unsigned int last = boxNumber(lastText);
    if (last < 1)
        last = pages;
    if (last > pages || first > last) {
        c.action = PrintRangeChoice::FocusLast;
        return c;
    }
    c.first = int(first);
    c.last = int(last);
    return c;
}

PrintRangeDialog::PrintRangeDialog(QWidget* preview) : QDialog(preview) {
    setObjectName(QStringLiteral("D_INSATU"));
    setFont(QFont(familyForFace(previewtext::dialogFace()), 10));
    slot_ = findPreviewJob(preview);

    auto* group = new QGroupBox(previewtext::rangeGroup(), this);
    all_ = new QRadioButton(previewtext::allPages(), group);
    all_->setObjectName(QStringLiteral("Option101"));
    some_ = new QRadioButton(previewtext::somePages(), group);
    some_->setObjectName(QStringLiteral("Option102"));
    first_ = new QLineEdit(group);
    first_->setObjectName(QStringLiteral("Text103"));
    last_ = new QLineEdit(group);
    last_->setObjectName(QStringLiteral("Text104"));
    for (QLineEdit* box : {first_, last_})
        box->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
    auto* fromLabel = new QLabel(previewtext::fromPage(), group);
    fromLabel->setBuddy(first_);
    auto* toLabel = new QLabel(previewtext::toPage(), group);
    toLabel->setBuddy(last_);

    auto* grid = new QGridLayout(group);
    grid->addWidget(all_, 0, 0);
    grid->addWidget(some_, 1, 0);
    grid->addWidget(first_, 1, 1);
    grid->addWidget(fromLabel, 1, 2);
    grid->addWidget(last_, 2, 1);
    grid->addWidget(toLabel, 2, 2);

    ok_ = new QPushButton(previewtext::ok(), this);
    ok_->setObjectName(QStringLiteral("Command1"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(previewtext::cancel(), this);
    cancel_->setObjectName(QStringLiteral("Command2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, all_);
    setTabOrder(all_, some_);
    setTabOrder(some_, first_);
    setTabOrder(first_, last_);

    const QByteArray document = slot_ >= 0 ? job(slot_).documentName : QByteArray();
    const int pages = slot_ >= 0 ? job(slot_).pageCount : 0;
    setWindowTitle(previewtext::rangeCaption(fromCp932(document)));
    first_->setText(QString::number(1));
    last_->setText(QString::number(unsigned(pages > 0 ? pages : 0)));
    all_->setChecked(true);

    // Whatever happens in a box (typing, gaining or losing the focus) means a page range.
    for (QLineEdit* box : {first_, last_}) {
        connect(box, &QLineEdit::textChanged, this, [this] { some_->setChecked(true); });
        box->installEventFilter(this);
    }
    connect(ok_, &QPushButton::clicked, this, &PrintRangeDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    ok_->setFocus();
}

bool PrintRangeDialog::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == first_ || watched == last_) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        some_->setChecked(true);
    return QDialog::eventFilter(watched, event);
}

void PrintRangeDialog::accept() {
    const int pages = slot_ >= 0 ? job(slot_).pageCount : 0;
    const PrintRangeChoice c = choosePrintRange(first_->text(), last_->text(), pages);
    switch (c.action) {
    case PrintRangeChoice::FocusFirst:
        first_->setFocus();
        return;
    case PrintRangeChoice::FocusLast:
        last_->setFocus();
        return;
    case PrintRangeChoice::Print:
        break;
    }
    if (slot_ >= 0)
        printPageRange(slot_, c.first, c.last);
    QDialog::accept();
}

} // namespace tavrin
