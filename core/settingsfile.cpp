/*
 * Finds the database that the settings file names and opens connections on it. OpenOwnConnection
 * calls ReadDatabasePath, which reads the file and takes its first item through firstItem. The
 * path is not kept, so each call reads the file again, and a missing file or empty item raises
 * db::Error before a connection is tried.
 */
#include "core/settingsfile.h"

#include "platform/context/appcontext.h"
#include "platform/data/password.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

namespace core {

QString firstItem(const QByteArray& raw) {
    const QString text = QString::fromUtf8(raw);
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < text.size() && text[i] == u'"') {
        const qsizetype close = text.indexOf(u'"', i + 1);
        const qsizetype lineEnd = text.indexOf(u'\n', i + 1);
        qsizetype end = close;
        // A quote further down belongs to a later line, so the item ends at the line break and not
        // there.
        if (end < 0 || (lineEnd >= 0 && lineEnd < end)) // no closing quote on the line: take the line
            end = lineEnd < 0 ? text.size() : lineEnd;
        QString item = text.mid(i + 1, end - i - 1);
        // An item cut at the line feed still holds the carriage return of a CRLF line end.
        if (item.endsWith(u'\r'))
            item.chop(1);
        return item;
    }
    // Trailing blanks stay in an unquoted item; an empty first line gives an empty item.
    qsizetype end = i;
    while (end < text.size() && text[end] != u',' && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    return text.mid(i, end - i);
}

QString ReadDatabasePath() {
    const QString path = app::programFile(QString::fromUtf16(kSettingsFileName));
    const QFileInfo info(path);
    // Checked first, since a missing folder would otherwise be reported as a missing file.
    if (!info.dir().exists())
        throw db::Error(db::kPathNotFound, QStringLiteral("パスが見つかりません。(%1)").arg(path));
    if (!info.exists())
        throw db::Error(db::kFileNotFound, QStringLiteral("ファイルが見つかりません。(%1)").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(db::kFileAccess, QStringLiteral("パス名が無効です。(%1)").arg(path));
    const QString item = firstItem(file.readAll());
    if (item.isEmpty())
        throw db::Error(db::kFileNotFound,
                        QStringLiteral("データベース設定ファイル %1 にデータベースのパスがありません。").arg(path));
    return item;
}

db::Connection OpenOwnConnection() {
    const QString path = ReadDatabasePath();
    return db::Connection::openAsUser(path, db::installationPassword(app::programFolder()));
}

void CloseOwnConnection(db::Connection& c) { c.close(); }

} // namespace core
