#pragma once
// A temporary program folder for one test: the application context points at it, the database
// password is set for the process, and (on request) a database built by the real schema code
// and a kovlu.ini naming it are in place.

#include "support/printers.h"

#include "platform/context/appcontext.h"
#include "platform/data/connection.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

inline constexpr auto kTestPassword = u"test-password-は";

class ProgramFolder {
public:
    // Creates an empty folder and points the context at it (the clock fixed at `today` noon when given).
    explicit ProgramFolder(QDate today = QDate(2024, 7, 31));
    ~ProgramFolder();

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;

    // Writes kovlu.ini with the given raw text.
    void writeIni(const QByteArray& text) const;
    // Builds a database of `version` (default: current) at kovlu.mdb and names it in kovlu.ini.
    QString createDatabase(const QString& version = {});
    db::Connection open() const; // a connection on the database kovlu.ini names

    void setNow(const QDateTime& t);

private:
    QTemporaryDir dir_;
    QDateTime now_;
    QByteArray savedPassword_;
};

} // namespace testing_support
