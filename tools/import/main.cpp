// kovlu-import OLD.mdb NEW.db: carries an existing Access database into a new encrypted database
// of the same schema version. The Access file is only read: a copy of it, in a child process
// bounded in memory and time.

#include "platform/data/error.h"
#include "platform/data/password.h"
#include "platform/data/secrets.h"
#include "tools/import/boundedread.h"
#include "tools/import/importer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char* argv[]) {
    db::protectSecrets(); // before anything reads the password
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        err << "usage: kovlu-import OLD.mdb NEW.db" << Qt::endl;
        return 2;
    }
    const QString sourcePath = args[1];
    const QString targetPath = args[2];
    try {
        if (QFileInfo::exists(targetPath))
            throw db::Error(db::kUnspecified,
                            QStringLiteral("%1 は既に存在します。上書きしません。").arg(targetPath));
        // The file may be open on other PCs: what is read is a copy taken now, by a child process
        // that starts before the password is read.
        const auto source = importer::readAccessFile(sourcePath);
        const QString version = importer::detectVersion(*source);
        const QString password = db::installationPassword(QCoreApplication::applicationDirPath());
        const auto counts = importer::importDatabase(*source, targetPath, password);
        out << QStringLiteral("バージョン %1 のデータベースとして取り込みました: %2").arg(version, targetPath)
            << Qt::endl;
        out << QStringLiteral("表\t元の行数\t取り込んだ行数") << Qt::endl;
        for (const auto& c : counts)
            out << c.table << '\t' << c.source << '\t' << c.target << Qt::endl;
        return 0;
    } catch (const db::Error& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}
