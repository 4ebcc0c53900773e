// Printing to a real print server: a CUPS daemon of the test's own (private socket, its
// configuration in a temporary folder) with a queue whose back end writes every job it is given
// to a file. What the queue receives is what the engine printed.

#include "engine/catalog.h"
#include "engine/job.h"
#include "engine/tavrin32.h"
#include "support/smalldisk.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

constexpr std::int32_t kPrintEachPage = 2 << 17;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// cupsd on a socket in a temporary folder, with one queue "tv" whose back end copies each job's
// document to out/job-<id>.pdf. The client library of this process talks to it alone.
class PrintServer {
public:
    // Empty when the server runs; else why it does not.
    QString start() {
        if (!dir_.isValid())
            return QStringLiteral("no temporary folder");
        const QString cupsd = QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"));
        if (cupsd.isEmpty() || lpadmin.isEmpty())
            return QStringLiteral("cupsd or lpadmin not found (cups-daemon, cups-client: scripts/deps.sh)");
        const QString root = dir_.path();
        for (const char* sub : {"conf", "cache", "state", "spool", "tmp", "log", "out", "bin/backend"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        socket_ = root + QStringLiteral("/cups.sock");
        const QByteArray r = QFile::encodeName(root);
        bool written =
            writeFile(root + QStringLiteral("/conf/cupsd.conf"),
                      "LogLevel warn\nListen " + r +
                          "/cups.sock\nBrowsing No\nWebInterface No\n"
                          "DefaultAuthType None\n"
                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        // The helper that starts back ends comes from the installed server; the back end is ours.
        written = written && writeFile(root + QStringLiteral("/conf/cups-files.conf"),
                                       "ServerRoot " + r + "/conf\nServerBin " + r + "/bin\nCacheDir " + r +
                                           "/cache\nStateDir " + r + "/state\nRequestRoot " + r +
                                           "/spool\nTempDir " + r + "/tmp\nAccessLog " + r +
                                           "/log/access_log\nErrorLog " + r + "/log/error_log\nPageLog " + r +
                                           "/log/page_log\nPrintcap " + r + "/printcap\n");
        written = written &&
                  QFile::link(QStringLiteral("/usr/lib/cups/daemon"), root + QStringLiteral("/bin/daemon"));
        const QString backend = root + QStringLiteral("/bin/backend/tofile");
        written =
            written &&
            writeFile(backend, "#!/bin/sh\n"
                               "[ $# -eq 0 ] && { echo 'direct tofile \"Unknown\" \"File\"'; exit 0; }\n"
                               "cat \"${6:--}\" > \"" +
                                   r + "/out/job-$1.pdf\"\n");
        // A back end only its owner may run is run as that owner (a server started as root
        // would otherwise drop to a user who cannot write here).
        written =
            written && QFile::setPermissions(backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!written)
            return QStringLiteral("cannot write the server's files in ") + root;

        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.start(cupsd,
                      {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/conf/cupsd.conf"),
                       QStringLiteral("-s"), root + QStringLiteral("/conf/cups-files.conf")});
        if (!daemon_.waitForStarted(10000))
            return QStringLiteral("cupsd did not start: ") + daemon_.errorString();
        // The server is up once its socket answers an administration command.
        qputenv("CUPS_SERVER", QFile::encodeName(socket_));
        const QStringList queue = {QStringLiteral("-p"), QStringLiteral("tv"), QStringLiteral("-E"),
                                   QStringLiteral("-v"), QStringLiteral("tofile:/")};
        QString failure;
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(100)) {
            if (daemon_.state() != QProcess::Running)
                return QStringLiteral("cupsd ended: ") + QString::fromLocal8Bit(daemon_.readAll()) + log();
            if (!QFile::exists(socket_))
                continue;
            failure = run(lpadmin, queue);
            if (failure.isEmpty())
                break;
        }
        if (!failure.isEmpty())
            return QStringLiteral("the queue could not be added: ") + failure + log();
        return run(lpadmin, {QStringLiteral("-d"), QStringLiteral("tv")});
    }

    ~PrintServer() {
        if (daemon_.state() == QProcess::Running) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(10000))
                daemon_.kill();
        }
        daemon_.waitForFinished(5000);
    }

    // Every job the queue has been given, finished or not.
    std::vector<int> jobs() const {
        cups_job_t* list = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, "tv", 0, CUPS_WHICHJOBS_ALL);
        std::vector<int> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(list[i].id);
        cupsFreeJobs(n, list);
        return ids;
    }

    // What the back end wrote for the job, once the job has finished (empty after 30 s).
    QByteArray printed(int id) const {
        const QString file = dir_.path() + QStringLiteral("/out/job-%1.pdf").arg(id);
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(100)) {
            cups_job_t* list = nullptr;
            const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, "tv", 0, CUPS_WHICHJOBS_COMPLETED);
            bool done = false;
            for (int i = 0; i < n; ++i)
                done = done || list[i].id == id;
            cupsFreeJobs(n, list);
            if (done)
                return readAll(file);
        }
        return {};
    }

    // Runs an administration command of the server's (cupsreject, cupsaccept, ...): empty when it
    // did what it was asked, else what it said.
    static QString admin(const QString& command, const QStringList& args) {
        const QString program = QStandardPaths::findExecutable(command, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (program.isEmpty())
            return command + QStringLiteral(" not found (cups-client: scripts/deps.sh)");
        return run(program, args);
    }

    QString log() const {
        return QStringLiteral("\nserver log:\n") +
               QString::fromLocal8Bit(readAll(dir_.path() + QStringLiteral("/log/error_log")).right(2000));
    }

private:
    static QString run(const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForFinished(20000))
            return program + QStringLiteral(" did not finish");
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QString::fromLocal8Bit(p.readAll());
        return {};
    }

    QTemporaryDir dir_;
    QString socket_;
    QProcess daemon_;
};

int pageCount(const QByteArray& pdf) {
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

class Spooling : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new PrintServer;
        startFailure_ = server_->start();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // Never skipped: a server that does not start is a failure, with its reason.
        ASSERT_TRUE(startFailure_.isEmpty()) << startFailure_.toStdString();
        tavrin::releaseEngine();
        tavrin::setPrinterCatalog(nullptr); // the system's queues, that is the server's
        tavrin::setMessageHook([this](QWidget*, const QString& caption, const QString& text) {
            boxes_ << caption + QLatin1Char(' ') + text;
        });
        before_ = server_->jobs();
    }
    void TearDown() override {
        tavrin::releaseEngine();
        tavrin::setMessageHook({});
        EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
    }

    // A job printing each page as it ends, on the server's queue, with two pages finished.
    void printTwoPages() {
        ASSERT_EQ(TV_Start(nullptr, "each page", "tv,CUPS,tv:", kPrintEachPage, 0, 0), 0)
            << server_->log().toStdString();
        ASSERT_EQ(tavrin::currentJob()->printerName, "tv");
        for (int p = 1; p <= 2; ++p) {
            TV_Box(10.0F * p, 10, 60, 60);
            TV_EndPage();
        }
    }

    // Jobs the queue was given since the test began.
    std::vector<int> newJobs() const {
        std::vector<int> now = server_->jobs();
        std::erase_if(
            now, [this](int id) { return std::find(before_.begin(), before_.end(), id) != before_.end(); });
        return now;
    }

    static PrintServer* server_;
    static QString startFailure_;
    QStringList boxes_;
    std::vector<int> before_;
};

PrintServer* Spooling::server_ = nullptr;
QString Spooling::startFailure_;

TEST_F(Spooling, EachPageModePrintsTheDocumentWhenItEnds) {
    printTwoPages();
    TV_EndDoc();
    const std::vector<int> jobs = newJobs();
    ASSERT_EQ(jobs.size(), 1u) << server_->log().toStdString();
    const QByteArray pdf = server_->printed(jobs[0]);
    ASSERT_TRUE(pdf.startsWith("%PDF")) << server_->log().toStdString();
    EXPECT_EQ(pageCount(pdf), 2);
}

// The cancelled document never reaches the queue, whichever way the job is cancelled.
TEST_F(Spooling, AnAbortedEachPageJobLeavesNothingPrinted) {
    printTwoPages();
    TV_AbortDoc();
    EXPECT_TRUE(newJobs().empty());

    printTwoPages();
    EXPECT_EQ(TV_Start(nullptr, "next", "tv,CUPS,tv:", kPrintEachPage, 0, 0), 4); // cancels the first
    TV_AbortDoc();
    EXPECT_TRUE(newJobs().empty());
}

// A queue that takes no jobs refuses the document when it ends: the loss is told in the engine's
// box with the server's reason in the engine's words, and TV_LastError says so after the job has
// ended.
TEST_F(Spooling, AQueueThatRefusesTheDocumentIsReportedWithItsReason) {
    ASSERT_EQ(PrintServer::admin(QStringLiteral("cupsreject"), {QStringLiteral("tv")}), QString());
    printTwoPages();
    TV_EndDoc();
    const QString refusal = boxes_.join(QLatin1Char('\n'));
    boxes_.clear();
    EXPECT_EQ(PrintServer::admin(QStringLiteral("cupsaccept"), {QStringLiteral("tv")}), QString());
    EXPECT_TRUE(newJobs().empty());
    // In Japanese, not the server's English ("Destination "tv" is not accepting jobs.").
    EXPECT_EQ(
        refusal.toStdString(),
        "ERROR12 - Tavrine Reports プリンタが使用できません.\ntv: 印刷キューが受け付けを止めています。");
    EXPECT_EQ(TV_LastError(), 12);
}

// A stopped queue would take the document and hold it unseen, to print it whenever it is started
// again: the engine does not give it one, and says so as for a refused document, with the reason
// the queue was stopped with, or its state in the engine's words (not the server's "Paused").
TEST_F(Spooling, AStoppedQueueIsReportedWithItsReasonAndGivenNothing) {
    const struct {
        QStringList stop;
        QString reason;
    } cases[] = {
        {{QStringLiteral("-r"), QStringLiteral("用紙切れ"), QStringLiteral("tv")},
         QStringLiteral("tv: 印刷キューが停止しています（用紙切れ）。")},
        {{QStringLiteral("tv")}, QStringLiteral("tv: 印刷キューが停止しています（一時停止）。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop.join(u' ').toStdString());
        ASSERT_EQ(PrintServer::admin(QStringLiteral("cupsdisable"), c.stop), QString());
        printTwoPages();
        TV_EndDoc();
        const QString shown = boxes_.join(QLatin1Char('\n'));
        boxes_.clear();
        EXPECT_EQ(PrintServer::admin(QStringLiteral("cupsenable"), {QStringLiteral("tv")}), QString());
        EXPECT_TRUE(newJobs().empty()) << "the stopped queue holds nothing of it";
        EXPECT_TRUE(shown.startsWith(QStringLiteral("ERROR12 - Tavrine Reports プリンタが使用できません.\n") +
                                     c.reason))
            << shown.toStdString();
        EXPECT_EQ(TV_LastError(), 12);
    }
    // Started again, the queue prints.
    printTwoPages();
    TV_EndDoc();
    EXPECT_EQ(newJobs().size(), 1u);
}

// A document that cannot be written whole because its folder's disk is full is lost with the
// reason in the engine's words (not the system's English), after the folder.
TEST_F(Spooling, ADocumentOnAFullDiskIsReportedWithItsReason) {
    testing_support::SmallDisk disk(256 * 1024);
    disk.fillLeaving(0);
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(disk.path()));
    printTwoPages();
    TV_EndDoc();
    qputenv("TMPDIR", savedTemp);
    const QString shown = boxes_.join(QLatin1Char('\n'));
    boxes_.clear();
    const QString expected = QStringLiteral("ERROR26 - Tavrine Reports ファイルの作成に失敗しました.\n") +
                             disk.path() + QStringLiteral(": ディスクに空きがありません。");
    EXPECT_EQ(shown.toStdString(), expected.toStdString());
    EXPECT_EQ(TV_LastError(), 26);
    EXPECT_TRUE(newJobs().empty());
}

} // namespace
