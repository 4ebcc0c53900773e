// A fresh process that reads an Access file as kovlu-import does, within the bounds it is given
// (megabytes and seconds), so that a test reaches a bound at once instead of at the program's own.
// A fresh process, as the program is: how the Jet reader goes astray on a damaged file depends on
// what its process's memory held before. Prints the tables' names, or the error and ends with 1.

#include "platform/data/error.h"
#include "tools/import/boundedread.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        QTextStream(stderr) << "usage: kovlu_test_boundedreader FILE.mdb MEGABYTES SECONDS" << Qt::endl;
        return 2;
    }
    try {
        const auto source = importer::readAccessFile(args[1], {args[2].toLongLong() << 20, args[3].toInt()});
        QTextStream(stdout) << source->tables().join(u' ') << Qt::endl;
        return 0;
    } catch (const db::Error& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
}
