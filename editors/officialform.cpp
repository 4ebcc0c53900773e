#include "editors/officialform.h"

#include "core/texts.h"
#include "editors/printengine.h"
#include "platform/context/appcontext.h"
#include "platform/data/textexport.h"
#include "platform/forms/messagebox.h"

#include <QMenu>

namespace editors {

namespace {

// The engine's codes from 1 to 10 are warnings: 4 says it cancelled a job left open and started
// the new one.
constexpr int kLastStartWarning = 10;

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
    fill(ReportTexts(*engine));
    engine->PlayReport();
    engine->EndDoc();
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
