// Each printout over generated records printed on a PDF printer (build/printout-pages/*.pdf, to be
// rendered and looked at), and read back as text.

#include "printoutfixture.h"

#include "printedtexts.h"
#include "tools/generator.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>

using namespace printout_tests;
namespace t = printout_tests::printed;

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error((program + u' ' + arguments.join(u' ') + QStringLiteral(" failed: ") +
                                  QString::fromLocal8Bit(p.readAllStandardError()))
                                     .toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(WardPrintoutPages, EachPrintoutOnAPdfPrinter) {
    PrintoutFixture f;
    gen::Options o;
    o.patients = 160;
    gen::generate(f.c, o);
    // Generated histories are one short line: one current admission and one ongoing case of each
    // kind get a long one, to see it wrap at the right limit and break at its own line ends.
    const QString paragraph = QStringLiteral(
        "３年前より不眠と抑うつ気分が続き、近医で抗うつ薬を処方されていたが、服薬は不規則であった。"
        "本年に入り職場での対人関係の悩みが増え、食欲低下と希死念慮を訴えるようになった。");
    const QString history = paragraph + QStringLiteral("\r\n") + paragraph + paragraph +
                            QStringLiteral("\r\n\r\n（家族歴）特記事項なし");
    for (const QString& which :
         {QStringLiteral("外入の別=0 AND 入院日 < '2024-05-01' AND 退院日 IS NULL"),
          QStringLiteral("リエゾン=-1 AND 初診日 < '2024-05-01' AND 終診日 IS NULL"),
          QStringLiteral("緩和チェック=-1 AND 初診日 < '2024-05-01' AND 終診日 IS NULL")})
        f.c.execute(QStringLiteral("UPDATE 入退院情報 SET 現病歴 = ? WHERE 入退院ID = "
                                   "(SELECT MIN(入退院ID) FROM 入退院情報 WHERE 外入の別 IS NOT NULL AND ") +
                        which + u')',
                    {history});
    const QString dir =
        QDir(qEnvironmentVariable("KOVLU_PROGRAM_DIR")).filePath(QStringLiteral("../printout-pages"));
    ASSERT_TRUE(QDir().mkpath(dir));

    const struct {
        Kind kind;
        const char* item;
        const char* file;
        QString word;
    } cases[] = {
        {Kind::InPts, "mnuReportAdmDisPts", "schedule", t::kPlanWord},
        {Kind::InPts, "mnuReportAdmNew2", "weekly", t::kRecordWord},
        {Kind::OutPts, "mnuReportConsultationNew", "liaison", t::kLiaisonWord},
        {Kind::OutPts, "mnuReportKanwa", "palliative", t::kPalliativeWord},
    };
    for (const auto& c : cases) {
        const QString pdf = QDir(dir).filePath(QString::fromLatin1(c.file) + QStringLiteral(".pdf"));
        QFile::remove(pdf);
        print::setLineDeviceFactory([&] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            // The printable area of a usual office printer.
            printer->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
            return print::printerLineDevice(std::move(printer));
        });
        f.run(c.kind, c.item);
        EXPECT_EQ(f.boxes.size(), 1) << c.file; // the question only: the job went out
        f.boxes.clear();

        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("テスト病院 精神科 ") + c.word)) << c.file;
        EXPECT_TRUE(text.contains(QStringLiteral("印刷: 令和6年5月8日9時5分7秒 / kovlu v3.1.111"))) << c.file;
        list_tests::ListFixture::closeAll();
    }
}
