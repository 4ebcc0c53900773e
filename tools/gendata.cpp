// kovlu-gendata PATH [--patients N] [--episodes M] [--seed S] [--today yyyy-mm-dd]: writes a new
// database of the current version filled with synthetic records, for tests and benchmarks.
// The password is the installation's (KOVLU_DB_PASSWORD, else kovlu.key beside this program).

#include "core/schema.h"
#include "platform/data/password.h"
#include "platform/data/secrets.h"
#include "tools/generator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char* argv[]) {
    db::protectSecrets(); // before anything reads the password
    QCoreApplication application(argc, argv);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("the database file to write"));
    const QCommandLineOption patients(QStringLiteral("patients"), QStringLiteral("number of patients"),
                                      QStringLiteral("N"), QStringLiteral("100"));
    // The default of -1 is passed on unchanged; generate() turns it into two episodes per patient.
    const QCommandLineOption episodes(QStringLiteral("episodes"), QStringLiteral("number of episodes"),
                                      QStringLiteral("M"), QStringLiteral("-1"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("random seed"), QStringLiteral("S"),
                                  QStringLiteral("1"));
    const QCommandLineOption today(QStringLiteral("today"), QStringLiteral("the day dates are placed around"),
                                   QStringLiteral("yyyy-mm-dd"));
    parser.addOptions({patients, episodes, seed, today});
    parser.addHelpOption();
    // Ends the program by itself for --help or an unknown option, so the checks below only deal
    // with option values and the number of paths.
    parser.process(application);

    const QStringList args = parser.positionalArguments();
    bool okPatients = false;
    bool okEpisodes = false;
    bool okSeed = false;
    gen::Options options;
    options.patients = parser.value(patients).toInt(&okPatients);
    options.episodes = parser.value(episodes).toInt(&okEpisodes);
    options.seed = parser.value(seed).toUInt(&okSeed);
    // Without --today the date stays invalid, which generate() takes as a request for the
    // application clock's day. A given date that does not parse is also invalid, so the check
    // below has to ask isSet() to tell the two apart.
    if (parser.isSet(today))
        options.today = QDate::fromString(parser.value(today), QStringLiteral("yyyy-MM-dd"));
    if (args.size() != 1 || !okPatients || !okEpisodes || !okSeed || options.patients < 0 ||
        options.episodes < -1 || (parser.isSet(today) && !options.today.isValid())) {
        err << "usage: kovlu-gendata PATH [--patients N] [--episodes M] [--seed S] [--today yyyy-mm-dd]"
            << Qt::endl;
        return 2;
    }
    try {
        const QString password = db::installationPassword(QCoreApplication::applicationDirPath());
        db::Connection c = schema::createFile(args[0], password, schema::currentVersion());
        // This inner block starts only once createFile() has succeeded. If that call throws, the
        // removal below is not reached, so a file that was already at PATH is not deleted by it.
        try {
            const gen::Counts n = gen::generate(c, options);
            QTextStream(stdout) << args[0] << ": " << n.patients << " patients, " << n.episodes
                                << " episodes, " << n.certificates << " certificates" << Qt::endl;
        } catch (...) {
            // Close before removing, because Windows does not delete a file that is still open.
            // The rethrow hands a db::Error to the outer handler, which prints it and returns 1; 2
            // is kept for wrong usage.
            c.close();
            QFile::remove(args[0]);
            throw;
        }
        return 0;
    } catch (const db::Error& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}
