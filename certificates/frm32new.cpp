#include "certificates/frm32new.h"

#include "certificates/tables.h"
#include "certificates/texts.h"
#include "platform/forms/dtpicker.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace certificates {

frm32New::frm32New(QWidget* opener) : CertificateEditor(opener, frm32NewDesign()) {
    editors::labelOf(control("Text19"))->setToolTip(QString::fromUtf16(texts::kTipMedication));
    wirePreview(reports::Certificate::PublicFunding);
}

frmJiritsu::frmJiritsu(QWidget* opener) : CertificateEditor(opener, frmJiritsuDesign()) {
    editors::labelOf(control("Text19"))->setToolTip(QString::fromUtf16(texts::kTipMedication));
    // A rule under the doctor's name, above the inputs that are not stored.
    QWidget* frame = control("Frame1");
    auto* line = new QFrame(frame);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    controls_.add(line);
    QBoxLayout* rows = editors::rowsOf(frame);
    for (int i = 0; i < rows->count(); ++i) {
        const QLayout* row = rows->itemAt(i)->layout();
        if (row != nullptr && row->indexOf(control("Text23")) >= 0) {
            rows->insertWidget(i + 1, line);
            break;
        }
    }
    // The last consultation's date shows its design date at every opening; nothing reads it.
    control<forms::DTPicker>("DTPicker2")->setValue(QDate(2005, 4, 10));
}

} // namespace certificates
