// kovlu-layoutshot: draws a report layout, its named objects filled with given texts, onto an A4
// sheet and writes the page as a PNG picture, for reviewing layouts as they print.
//
//   kovlu-layoutshot OUT.png LAYOUT.TVR [--values FILE] [NAME=TEXT ...]
//
// FILE holds one "NAME<TAB>TEXT" per line (UTF-8; "\n" in TEXT is a line break). Texts go to the
// engine in CP932, as the program sends them. The page is drawn at 150 dpi.
#include "engine/tavrin32.h"
#include "tools/pageimage.h"
#include "tools/tvrsource.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

int usage() {
    std::fputs("usage: kovlu-layoutshot OUT.png LAYOUT.TVR [--values FILE] [NAME=TEXT ...]\n", stderr);
    return 2;
}

bool readValues(const QString& path, std::vector<std::pair<QString, QString>>& values) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0)
            continue;
        QString text = line.mid(tab + 1);
        text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        values.emplace_back(line.left(tab), text);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return usage();
    std::vector<std::pair<QString, QString>> values;
    for (qsizetype i = 3; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--values")) {
            if (++i >= args.size() || !readValues(args[i], values)) {
                std::fputs("kovlu-layoutshot: cannot read the values file\n", stderr);
                return 1;
            }
            continue;
        }
        const qsizetype eq = args[i].indexOf(u'=');
        if (eq <= 0)
            return usage();
        values.emplace_back(args[i].left(eq), args[i].mid(eq + 1));
    }

    if (pageimage::startSheetJob("layoutshot") != 0) {
        std::fputs("kovlu-layoutshot: the engine refused the job\n", stderr);
        return 1;
    }
    const std::string layout = QFile::encodeName(args[2]).toStdString();
    if (TV_LoadReport(0, 0, layout.c_str()) != 0) {
        std::fprintf(stderr, "kovlu-layoutshot: the layout was refused (error %d)\n", TV_LastError());
        TV_AbortDoc();
        return 1;
    }
    try {
        for (const auto& [name, text] : values)
            TV_RepSetText(tvrc::toCp932(name.toStdString()).c_str(),
                          tvrc::toCp932(text.toStdString()).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kovlu-layoutshot: %s\n", e.what());
        TV_AbortDoc();
        return 1;
    }
    TV_PlayReport();

    const QImage image = pageimage::drawCurrentPage(150);
    TV_AbortDoc();
    if (!image.save(args[1], "PNG")) {
        std::fputs("kovlu-layoutshot: cannot write the picture\n", stderr);
        return 1;
    }
    return 0;
}
