/*
 * Lets a test run the program's code in a folder of its own, with a test password, a clock that
 * stands still and an ending that throws. The constructor installs these in the environment and
 * the application context, and the destructor takes them out again, so two such objects must not
 * overlap. createDatabase also writes the ini file that names the new database.
 */
#include "support/programfolder.h"

#include "core/schema.h"
#include "core/settingsfile.h"
#include "platform/data/password.h"

#include <QDir>
#include <QFile>

namespace testing_support {

ProgramFolder::ProgramFolder(QDate today) : now_(today, QTime(12, 0)) {
    savedPassword_ = qgetenv(db::kPasswordVariable);
    qputenv(db::kPasswordVariable, QString::fromUtf16(kTestPassword).toUtf8());
    app::Context c;
    c.programFolder = dir_.path();
    c.lockPath = file(QStringLiteral("kovlu.lock"));
    // Reads now_ at each call, so setNow takes effect at once; the object must not move while
    // installed.
    c.clock = [this] { return now_; };
    c.terminator = [](int code) { throw std::runtime_error("program ended with code " + std::to_string(code)); };
    app::setContext(c);
}

ProgramFolder::~ProgramFolder() {
    app::setContext({});
    if (savedPassword_.isEmpty())
        qunsetenv(db::kPasswordVariable);
    else
        qputenv(db::kPasswordVariable, savedPassword_);
}

QString ProgramFolder::file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

void ProgramFolder::writeIni(const QByteArray& text) const {
    QFile f(file(QStringLiteral("kovlu.ini")));
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        throw std::runtime_error("cannot write kovlu.ini");
}

QString ProgramFolder::createDatabase(const QString& version) {
    const QString path = file(QStringLiteral("kovlu.mdb"));
    schema::createFile(path, QString::fromUtf16(kTestPassword), version.isEmpty() ? schema::currentVersion() : version);
    writeIni("\"" + path.toUtf8() + "\"\r\n");
    return path;
}

db::Connection ProgramFolder::open() const { return core::OpenOwnConnection(); }

void ProgramFolder::setNow(const QDateTime& t) { now_ = t; }

} // namespace testing_support
