#include "platform/print/printsupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QPluginLoader>
#include <QSize>
#include <QString>

namespace print {

namespace {

// The tool bar's icons of the preview window, in its order.
constexpr const char* kPreviewIcons[] = {"zoom-fit-width",
                                         "zoom-fit-page",
                                         "zoom-out",
                                         "zoom-in",
                                         "layout-portrait",
                                         "layout-landscape",
                                         "go-first",
                                         "go-previous",
                                         "go-next",
                                         "go-last",
                                         "view-pages-single",
                                         "view-pages-facing",
                                         "view-pages-overview",
                                         "page-setup",
                                         "printer"};

// Loads the libraries of the print-support plugins where Qt looks for them. The loaders are kept
// (the libraries stay loaded), so that Qt's own loading of the plugin later finds them in place.
void loadPrintSupportPlugins() {
    for (const QString& path : QCoreApplication::libraryPaths()) {
        const QDir folder(path + QStringLiteral("/printsupport"));
        for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
            if (!QLibrary::isLibrary(file.fileName()))
                continue;
            auto* loader = new QPluginLoader(file.canonicalFilePath());
            if (!loader->load())
                delete loader; // not a plugin of this Qt: Qt passes it over too
        }
    }
}

} // namespace

void preparePrintSupport() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    loadPrintSupportPlugins();
    for (const char* name : kPreviewIcons)
        previewIcon(name);
}

QIcon previewIcon(const char* name) {
    static auto* icons = new QHash<QByteArray, QIcon>;
    QIcon& icon = (*icons)[QByteArray(name)];
    if (icon.isNull()) {
        const QString base = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-%2.png");
        icon.addFile(base.arg(QLatin1String(name), QStringLiteral("24")), QSize(24, 24));
        icon.addFile(base.arg(QLatin1String(name), QStringLiteral("32")), QSize(32, 32));
    }
    return icon;
}

} // namespace print
