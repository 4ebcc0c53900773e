#include "core/schema.h"
#include "core/settingsfile.h"
#include "platform/context/appcontext.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    app::Context context;
    context.programFolder = QCoreApplication::applicationDirPath();
    context.lockPath = app::programFile(QStringLiteral("kovlu.lock"));
    app::setContext(context);

    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        db::Connection c = core::OpenOwnConnection();
        out << QStringLiteral("データベース: %1\nバージョン: %2\n").arg(c.path(), schema::readVersion(c));
        return 0;
    } catch (const db::Error& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}
