/*
 * Supplies the database password and creates the key file that can hold it. installationPassword
 * tries its sources in a fixed order, the environment, then the copy taken at start, then the key
 * file, and the first that has a value wins; with none it throws instead of returning an empty
 * text. createKeyFile writes the file that the last step of that search reads, in the same folder
 * and under the same name.
 */
#include "platform/data/password.h"

#include "platform/data/error.h"
#include "platform/data/keycache.h"
#include "platform/data/secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace db {

QString installationPassword(const QString& programFolder) {
    // The password's bytes are wiped once they are text. The programs take the environment's
    // password at their start (protectSecrets), which removes it from the environment.
    QByteArray fromEnv = qgetenv(kPasswordVariable);
    if (!fromEnv.isEmpty()) {
        const QString password = QString::fromUtf8(fromEnv);
        wipe(fromEnv);
        return password;
    }
    if (QString taken = takenPassword(); !taken.isEmpty())
        return taken;

    const QString keyPath = QDir(programFolder).filePath(QString::fromUtf16(kKeyFileName));
    QFile file(keyPath);
    if (!file.exists())
        throw Error(kNoPassword, QStringLiteral("データベースのパスワードが設定されていません（環境変数 %1 または %2）。")
                                     .arg(QString::fromLatin1(kPasswordVariable), keyPath));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    // One set bit is enough to refuse: mode 0640 keeps ReadGroup after the mask and throws, while
    // 0600 leaves nothing and passes.
    if (file.permissions() & others)
        throw Error(kNoPassword,
                    QStringLiteral("パスワードファイル %1 は他のユーザーも読めるため使用できません。"
                                   "所有者だけが読めるようにしてください（chmod 600）。")
                        .arg(keyPath));
    // Unbuffered: no copy of the password stays in the file's buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(kNoPassword, QStringLiteral("パスワードファイル %1 を読めません。").arg(keyPath));
    QByteArray line = file.readLine();
    // Trimming drops the line end that createKeyFile writes after the key, which would otherwise
    // become part of the password.
    const QString key = QString::fromUtf8(line).trimmed();
    wipe(line);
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
    // The buffer is filled as 32-bit words, so its size must stay a multiple of 4: 24 bytes are 6
    // words, and they become 32 Base64 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), raw.size() / 4);
    QByteArray line = raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    wipe(raw);
    const QString key = QString::fromLatin1(line);
    // Created owner-only and unbuffered before anything is written into it.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(line) == line.size() && file.write("\n", 1) == 1;
    wipe(line);
    if (!written)
        throw Error(kFileAccess, QStringLiteral("パスワードファイル %1 を作成できません。").arg(keyPath));
    return key;
}

} // namespace db
