#include "core/schema.h"

#include <QFile>

namespace schema {

QString currentVersion() { return QString::fromUtf16(kCurrentVersion); }

QStringList versions() {
    return {QStringLiteral("1.000"), QStringLiteral("2.086"), QStringLiteral("2.112"), QStringLiteral("3.429"),
            QStringLiteral("3.902"), QStringLiteral("5.317"), QStringLiteral("5.420"), QStringLiteral("5.601")};
}

void create(const db::Connection& c, const QString& version) {
    db::Transaction t(c);
    c.executeScript(QStringLiteral("CREATE TABLE バージョン (バージョンID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "バージョン TEXT COLLATE ja CHECK(length(バージョン) <= 20))"));
    c.execute(QStringLiteral("INSERT INTO バージョン (バージョンID, バージョン) VALUES (1, ?)"), {version});
    t.commit();
}

db::Connection createFile(const QString& path, const QString& password, const QString& version) {
    db::Connection c = db::Connection::create(path, password);
    try {
        create(c, version);
    } catch (...) {
        c.close();
        QFile::remove(path);
        throw;
    }
    return c;
}

QString readVersion(const db::Connection& c) {
    return c.scalar(QStringLiteral("SELECT バージョン FROM バージョン WHERE バージョンID = 1")).toString();
}

} // namespace schema
