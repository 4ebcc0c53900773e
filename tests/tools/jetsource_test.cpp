// The Jet reader against a real Jet 4 file from Debian's archive (Monitor.mdb of the package
// mrtg-contrib, fetched by scripts/fixtures.sh), compared with what mdbtools' own mdb-export prints
// for it.

#include "tools/import/jetsource.h"

#include "platform/data/error.h"
#include "support/printers.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What an mdbtools program prints; its error output is part of the failure when it fails.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    const bool finished = p.waitForFinished(120000);
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(u' ').toStdString() << " failed ("
                      << (finished ? p.exitCode() : -1) << "): " << p.errorString().toStdString() << "\n"
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One CSV line of mdb-export (quoted texts, no line breaks inside in this file).
QStringList splitCsv(const QString& line) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            if (ch == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                cur += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                cur += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            out << cur;
            cur.clear();
        } else {
            cur += ch;
        }
    }
    out << cur;
    return out;
}

QString asExported(const QVariant& v) {
    if (!v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return v.toString();
    }
}

} // namespace

TEST(JetSource, ReadsWhatMdbExportReads) {
    const QString mdb = QStringLiteral(KOVLU_FIXTURES_DIR "/Monitor.mdb");
    ASSERT_TRUE(QFile::exists(mdb)) << "missing " << mdb.toStdString()
                                    << ": ./test.sh fetches it (scripts/fixtures.sh " KOVLU_FIXTURES_DIR ")";

    const importer::JetSource source(mdb);
    const QStringList expectedTables =
        run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), mdb}).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(source.tables(), expectedTables);

    for (const QString& table : expectedTables) {
        const QStringList lines = run(QStringLiteral("mdb-export"),
                                      {QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), mdb, table})
                                      .split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << table.toStdString();
        QStringList header;
        for (const auto& c : source.columns(table))
            header << c.name;
        EXPECT_EQ(header, splitCsv(lines.first()));
        int n = 0;
        source.readRows(table, [&](const QVariantList& row) {
            ++n;
            ASSERT_LT(n, lines.size());
            const QStringList expected = splitCsv(lines[n]);
            ASSERT_EQ(expected.size(), row.size());
            for (int i = 0; i < row.size(); ++i) {
                if (row[i].typeId() == QMetaType::Double)
                    EXPECT_DOUBLE_EQ(row[i].toDouble(), expected[i].toDouble()) << header[i].toStdString();
                else
                    EXPECT_EQ(asExported(row[i]), expected[i]) << header[i].toStdString();
            }
        });
        EXPECT_EQ(n, lines.size() - 1) << table.toStdString();
    }
}

TEST(JetSource, RefusesAFileThatIsNotJet) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.mdb"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'z'));
    f.close();
    EXPECT_THROW(importer::JetSource{path}, db::Error);
}
