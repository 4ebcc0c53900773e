/*
 * Shows a message box from a numeric style and returns a numeric answer, unless the context's
 * messageAnswerer is set and answers instead; also switches the wait cursor.
 */
#include "core/corebox.h"

#include "core/texts.h"
#include "platform/context/appcontext.h"

#include <QApplication>
#include <QMessageBox>

namespace core {

int messageBox(const QString& text, int style) {
    if (const auto& answer = app::context().messageAnswerer)
        return answer(text, texts::kProductTitle, style);
    QString shown = text;
    // "\r\n" goes first, or it would become two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(texts::kProductTitle);
    box.setText(shown);
    // The low four bits choose the buttons, the next four the icon: 36 is 4 + 32, Yes/No with the
    // question icon.
    const bool question = (style & 0x0F) == 4;
    switch (style & 0xF0) {
    case 16: box.setIcon(QMessageBox::Critical); break;
    case 32: box.setIcon(QMessageBox::Question); break;
    case 48: box.setIcon(QMessageBox::Warning); break;
    case 64: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    if (question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return kAnswerOk;
}

} // namespace core

namespace core {

void setBusyCursor(bool busy) {
    // Empties Qt's whole cursor stack, so one clear undoes repeated sets.
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

} // namespace core
