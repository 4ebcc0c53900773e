#include "core/application.h"

#include "core/conventions.h"
#include "platform/forms/owner.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace core {

namespace {

// Qt reads the system locale, which its file dialogs write dates and sizes in, from the
// environment once, when the application starts: it must be Japanese by then whatever the
// session's language.
int& withJapaneseSystemLocale(int& argc) {
    qputenv("LC_TIME", "ja_JP.UTF-8");
    qputenv("LC_MESSAGES", "ja_JP.UTF-8");
    return argc;
}

// Qt 6 asks for the type names of its file dialogs' lists ("Folder", "%1 File") under a context
// that its Japanese translation does not have yet; they are taken from the context that held them
// before.
class FileTypeNames : public QTranslator {
public:
    explicit FileTypeNames(const QTranslator& qt, QObject* parent) : QTranslator(parent), qt_(qt) {}
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        return qt_.translate("QFileDialog", sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

private:
    const QTranslator& qt_;
};

} // namespace

Application::Application(int& argc, char** argv) : QApplication(withJapaneseSystemLocale(argc), argv) {
    useJapanese();
    forms::keepModalWindowsInFront();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportUnhandledError(std::current_exception());
    }
}

bool useJapanese() {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (!qt->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(new FileTypeNames(*qt, qt));
    return QCoreApplication::installTranslator(qt);
}

} // namespace core
