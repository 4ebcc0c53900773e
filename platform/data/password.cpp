#include "platform/data/password.h"

#include "platform/data/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace db {

QString installationPassword(const QString& programFolder) {
    const QByteArray fromEnv = qgetenv(kPasswordVariable);
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);

    const QString keyPath = QDir(programFolder).filePath(QString::fromUtf16(kKeyFileName));
    QFile file(keyPath);
    if (!file.exists())
        throw Error(kNoPassword, QStringLiteral("データベースのパスワードが設定されていません（環境変数 %1 または %2）。")
                                     .arg(QString::fromLatin1(kPasswordVariable), keyPath));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (file.permissions() & others)
        throw Error(kNoPassword,
                    QStringLiteral("パスワードファイル %1 は他のユーザーも読めるため使用できません。"
                                   "所有者だけが読めるようにしてください（chmod 600）。")
                        .arg(keyPath));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(kNoPassword, QStringLiteral("パスワードファイル %1 を読めません。").arg(keyPath));
    const QString key = QString::fromUtf8(file.readLine()).trimmed();
    if (key.isEmpty())
        throw Error(kNoPassword, QStringLiteral("パスワードファイル %1 が空です。").arg(keyPath));
    return key;
}

QString createKeyFile(const QString& programFolder) {
    const QString keyPath = QDir(programFolder).filePath(QString::fromUtf16(kKeyFileName));
    QFile file(keyPath);
    if (file.exists())
        throw Error(kUnspecified, QStringLiteral("パスワードファイル %1 は既に存在します。").arg(keyPath));
    QByteArray raw(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), raw.size() / 4);
    const QByteArray key = raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // Created owner-only before anything is written into it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(key + '\n') < 0)
        throw Error(kFileAccess, QStringLiteral("パスワードファイル %1 を作成できません。").arg(keyPath));
    return QString::fromLatin1(key);
}

} // namespace db
