#include "editors/officialform.h"

#include "core/texts.h"
#include "editors/texts.h"
#include "editors/printengine.h"
#include "platform/context/appcontext.h"
#include "platform/data/textexport.h"
#include "platform/forms/messagebox.h"

#include <QMenu>

#include <exception>

namespace editors {

namespace {

// The engine's codes from 1 to 10 are warnings: 4 says it cancelled a job left open and started
// the new one.
constexpr int kLastStartWarning = 10;
// What the engine's last error is after a job has ended well.
constexpr int kNoJob = 1;
// An end refused because the engine's preview is already open: the job stays open.
constexpr int kPreviewStillOpen = 17;

} // namespace

void ReportTexts::setText(const QString& name, const QString& text) const {
    engine_.RepSetText(db::toCp932(name).constData(), db::toCp932(text).constData());
}

QString layoutPath(const QString& layoutName) {
    return app::programFile(QStringLiteral("rpts/") + layoutName + QStringLiteral(".TVR"));
}

void PrintOfficialForm(QWidget* window, const QString& layoutName, const FillRoutine& fill) {
    QString problem;
    const EngineFunctions* engine = loadEngine(&problem);
    if (!engine) {
        forms::msgBox(problem, forms::vbCritical);
        return;
    }
    int result = engine->Start(window, db::toCp932(core::texts::kProductTitle).constData(), "", 9, 0, 0);
    if (result > kLastStartWarning)
        return; // the engine has shown its box
    result = engine->LoadReport(0, 0, db::toCp932(layoutPath(layoutName)).constData());
    if (result != 0) {
        engine->AbortDoc();
        return;
    }
    // A fill that fails leaves the job open: it is cancelled, and the editor (with its edits) stays.
    try {
        fill(ReportTexts(*engine));
    } catch (const std::exception& e) {
        engine->AbortDoc();
        forms::msgBox(texts::kPrintFillFailed.arg(QString::fromLocal8Bit(e.what())), forms::vbCritical);
        return;
    } catch (...) {
        engine->AbortDoc();
        forms::msgBox(texts::kPrintFillFailed.arg(QString()), forms::vbCritical);
        return;
    }
    auto failed = [engine](int code) {
        forms::msgBox(texts::kPrintFailed.arg(code).arg(db::fromCp932(QByteArray(engine->GetErrMsgC(code)))),
                      forms::vbCritical);
    };
    engine->PlayReport();
    if (const int code = engine->LastError(); code != 0) {
        engine->AbortDoc();
        failed(code);
        return;
    }
    engine->EndDoc();
    // An ended job leaves "no job" (1); any other code is a lost print: its document was refused
    // or not written (the job has ended), or the end was refused and the job is still open.
    if (const int code = engine->LastError(); code != kNoJob) {
        if (code == kPreviewStillOpen)
            engine->AbortDoc();
        failed(code);
    }
}

void buildPrintMenu(QMenu* menu, QWidget* window, const QList<PrintMenuItem>& items,
                    const FillRoutine& fill) {
    QMenu* submenu = nullptr;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const PrintMenuItem& item = items.at(i);
        const QString name = QString::fromLatin1(item.name);
        const QString caption = QString::fromUtf16(item.caption);
        QMenu* into = item.depth == 0 ? menu : submenu;
        const bool opensSubmenu = i + 1 < items.size() && items.at(i + 1).depth > item.depth;
        if (opensSubmenu) {
            submenu = into->addMenu(caption);
            submenu->setObjectName(name);
            continue;
        }
        if (caption == u"-") {
            into->addSeparator()->setObjectName(name);
            continue;
        }
        QAction* a = into->addAction(caption);
        a->setObjectName(name);
        if (!item.layout) {
            a->setEnabled(false); // an item whose command is not in the program yet
            continue;
        }
        const QString layout = QString::fromLatin1(item.layout);
        QObject::connect(a, &QAction::triggered, window,
                         [window, layout, fill] { PrintOfficialForm(window, layout, fill); });
    }
}

} // namespace editors
