// kovlu-newdb PATH: writes a new, empty database of the current version for an installation.
// The password is the installation's (KOVLU_DB_PASSWORD, else kovlu.key beside this program).

#include "core/schema.h"
#include "platform/context/appcontext.h"
#include "platform/data/password.h"
#include "platform/data/secrets.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    db::protectSecrets(); // before anything reads the password
    QCoreApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        err << "usage: kovlu-newdb PATH" << Qt::endl;
        return 2;
    }
    try {
        const QString password = db::installationPassword(QCoreApplication::applicationDirPath());
        db::Connection c = schema::createFile(args[1], password, schema::currentVersion());
        QTextStream(stdout) << args[1] << ": " << schema::readVersion(c) << Qt::endl;
        return 0;
    } catch (const db::Error& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}
