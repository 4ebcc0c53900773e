// The report layouts the build compiles (build/bin/rpts/*.TVR), each against what the editors that
// print it send; and the checks themselves, on small layouts that break one rule each.

#include "editors/layoutcheck.h"
#include "editors/layoutfields.h"

#include "engine/tavrin32.h"
#include "engine/tvrformat.h"
#include "platform/data/textexport.h"
#include "tools/pageimage.h"
#include "tools/tvrsource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace layout_tests {
namespace {

QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

// A layout after the guide: title, two one-line fields, a mark, a plan box of six lines, a frame.
const char kGood[] = R"(unit mm
default font "ＭＳ 明朝" height 10.5pt capacity 60
text 表題 at 60 20 size 90 10 centre bold height 16pt font "ＭＳ ゴシック" "入院診療計画書"
box 枠 at 20 35 to 190 120 pen 0.42mm
text 氏名 at 30 40 size 60 6 capacity 510
text 今日 at 140 40 size 40 6 capacity 20
text 年齢 at 100 40 size 10 6 capacity 6
text 通院 at 30 90 size 10 6 "1"
text 32条C at 30 89 size 54dot 54dot height 54dot centre capacity 4
text 入院治療計画 at 25 50 size 160 30 height 9pt capacity 8000
)";

class Layouts : public ::testing::Test {
protected:
    // Compiles `source` (kGood with `from` replaced by `to`) as rpts/<name>.TVR of a folder of its own.
    QString compile(const std::string& source, const QString& name) {
        const QString path = dir.filePath(name + QStringLiteral(".TVR"));
        const std::vector<unsigned char> bytes = tvrc::compile(source);
        std::ofstream(path.toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    QTemporaryDir dir;
};

std::string variant(const std::string& from, const std::string& to) {
    std::string source = kGood;
    if (from.empty())
        return source + to + "\n";
    const std::size_t at = source.find(from);
    if (at == std::string::npos)
        throw std::logic_error("no such line in the sample: " + from);
    return source.replace(at, from.size(), to);
}

TEST_F(Layouts, ALayoutAfterTheGuidePasses) {
    // A free text of several lines may take 7 pt where its box needs it.
    for (const std::string& source :
         {std::string(kGood), variant("height 9pt capacity 8000", "height 7pt capacity 8000")}) {
        const QStringList problems = checkLayout(compile(source, QStringLiteral("ReportAdmPlan")),
                                                 rulesFor(QStringLiteral("ReportAdmPlan")));
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
}

TEST_F(Layouts, EachRuleBrokenIsNamedWithItsObject) {
    const struct {
        std::string from, to;
        const char16_t* problem;
    } cases[] = {
        // Too narrow for the name, too few lines, too small a face.
        {"氏名 at 30 40 size 60 6", "氏名 at 30 40 size 20 6", u"氏名: draws \"長宗我部…\" of"},
        {"size 160 30", "size 160 15", u"入院治療計画: draws"},
        {"text 今日 at 140 40 size 40 6", "text 今日 at 140 40 size 40 3", u"今日: draws \"\" of"},
        {"氏名 at 30 40 size 60 6 capacity 510", "氏名 at 30 40 size 60 6 capacity 510 height 6.5pt",
         u"氏名: 6.5 pt is too small to read"},
        {"氏名 at 30 40 size 60 6 capacity 510", "氏名 at 30 40 size 60 6 capacity 510 height 7.5pt",
         u"氏名: 7.4 pt is too small to read"},
        {"height 9pt capacity 8000", "height 6.5pt capacity 8000", u"入院治療計画: 6.5 pt is too small"},
        // A capacity below its column: the name's 255 characters, the age's digits, the plan's
        // 4000 characters, a date. The name at its longest then ends "…" where the capacity cuts.
        {"capacity 510", "capacity 10", u"氏名: capacity 10 bytes cannot hold its column's 510"},
        {"capacity 510", "capacity 10", u"氏名: draws \"長宗我部…\" of"},
        {"size 10 6 capacity 6", "size 10 6 capacity 2", u"年齢: capacity 2 bytes cannot hold"},
        {"capacity 8000", "capacity 7999",
         u"入院治療計画: capacity 7999 bytes cannot hold its column's 8000"},
        {"size 40 6 capacity 20", "size 40 6 capacity 12",
         u"今日: capacity 12 bytes cannot hold its column's 14"},
        // Two fields on the same room.
        {"text 今日 at 140 40", "text 今日 at 80 40", u"氏名: overlaps 今日"},
        // Names: unknown, filled, twice, on a shape.
        {"", "text 患者名 at 30 60 size 60 6", u"患者名: stores no text, and no editor"},
        {"size 60 6 capacity 510", "size 60 6 capacity 510 \"山田\"",
         u"氏名: a field object must store no text"},
        {"", "text 氏名 at 30 70 size 60 6", u"氏名: the name is given twice"},
        {"", "box 入院日 at 30 80 size 20 6", u"入院日: a field that is no text object"},
        // Outside the printable area.
        {"", "line 罫 from 5 100 to 190 100", u"罫: (59,1181)-(2244,1181) leaves the printable area"},
        {"box 枠 at 20 35 to 190 120", "box 枠 at 20 35 to 205 120", u"枠: (236,413)-(2421,1417) leaves"},
    };
    for (const auto& c : cases) {
        const QStringList problems =
            checkLayout(compile(variant(c.from, c.to), QStringLiteral("ReportAdmPlan")),
                        rulesFor(QStringLiteral("ReportAdmPlan")));
        const QString expected = s(c.problem);
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                [&](const QString& p) { return p.startsWith(expected); }))
            << c.to << "\n  wanted: " << expected.toStdString()
            << "\n  found: " << problems.join(u'\n').toStdString();
    }
}

TEST_F(Layouts, ALayoutNoPrintItemNamesIsAProblem) {
    const LayoutRules rules = rulesFor(QStringLiteral("ReportNobody"));
    EXPECT_TRUE(rules.printedBy.isEmpty());
    EXPECT_TRUE(checkLayout(compile(kGood, QStringLiteral("ReportNobody")), rules)
                    .contains(QStringLiteral("no print item of any editor prints this layout")));
    // The shared sheets take the outpatient and palliative-care editors' names beside the
    // inpatient editor's.
    const LayoutRules shared = rulesFor(QStringLiteral("ReportInspection"));
    EXPECT_EQ(shared.printedBy, (QStringList{QStringLiteral("frmInPt"), QStringLiteral("frmOutPt"),
                                             QStringLiteral("frmKanwaPt")}));
    EXPECT_TRUE(shared.sent.contains(s(u"入院日")) && shared.sent.contains(s(u"開始日")));
    EXPECT_FALSE(rulesFor(QStringLiteral("ReportAdmPlan")).sent.contains(s(u"開始日")));
}

TEST(LayoutFields, EverySentFieldHasALongestValueForEveryLayout) {
    for (const FormPrinter& p : formPrinters())
        for (const editors::ReportField& f : p.fields()) {
            if (f.rule == editors::FieldRule::Check || f.rule == editors::FieldRule::Tick) // a mark's is "○"
                continue;
            const bool general = std::any_of(std::begin(kLongest), std::end(kLongest), [&](const Longest& r) {
                return !r.layout && QString::fromUtf16(r.field) == QString::fromUtf16(f.name) &&
                       ((r.text && *r.text) || r.chars > 0 || r.lines > 0);
            });
            EXPECT_TRUE(general) << p.editor << ": " << QString::fromUtf16(f.name).toStdString();
        }
}

// The 措置 forms list the serious problem behaviours under the names the law gives them now.
TEST(CompiledLayouts, TheSeriousProblemBehavioursCarryTheirStatutoryNames) {
    // clang-format off
    static const char16_t* const kItems[] = {
        u"殺人", u"放火", u"強盗", u"強制性交等", u"強制わいせつ", u"傷害", u"暴行", u"恐喝", u"脅迫",
        u"窃盗", u"器物損壊", u"弄火又は失火", u"家宅侵入", u"詐欺等の経済的な問題行動", u"自殺企図",
        u"自傷", u"その他（",
    };
    // clang-format on
    const QDir rpts(qEnvironmentVariable("KOVLU_PROGRAM_DIR") + QStringLiteral("/rpts"));
    for (const char* layout : {"ReportSochiCertificate_2", "ReportSochiCondition_2"}) {
        SCOPED_TRACE(layout);
        QFile file(rpts.filePath(QLatin1StringView(layout) + QStringLiteral(".TVR")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        std::vector<tvr::Object> objects;
        std::string error;
        ASSERT_TRUE(tvr::read(reinterpret_cast<const unsigned char*>(bytes.constData()),
                              std::size_t(bytes.size()), objects, error))
            << error;
        QStringList texts;
        for (const tvr::Object& o : objects)
            texts.append(db::fromCp932(QByteArray::fromStdString(o.text)).trimmed());
        for (int n = 1; n <= int(std::size(kItems)); ++n) {
            const QString item = QString::number(n) + u' ' + s(kItems[n - 1]);
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& t) {
                return t.startsWith(item);
            })) << item.toStdString();
        }
        EXPECT_FALSE(texts.join(u'\n').contains(s(u"強姦")));
    }
}

// Every layout the build produced, whatever its name.
TEST(CompiledLayouts, EachHoldsWhatItsEditorsSendWithinThePrintableArea) {
    const QDir rpts(qEnvironmentVariable("KOVLU_PROGRAM_DIR") + QStringLiteral("/rpts"));
    const QStringList files = rpts.entryList({QStringLiteral("*.TVR")}, QDir::Files, QDir::Name);
    const QString shots = QStringLiteral(KOVLU_SHOTS_DIR "/forms");
    ASSERT_TRUE(QDir().mkpath(shots));
    for (const QString& file : files) {
        const QString name = file.chopped(4);
        const LayoutRules rules = rulesFor(name);
        const QStringList problems = checkLayout(rpts.filePath(file), rules);
        EXPECT_TRUE(problems.isEmpty())
            << name.toStdString() << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
        // The page with every field of its first editor at its longest, to look at.
        if (rules.sentBy.isEmpty())
            continue;
        ASSERT_EQ(pageimage::startSheetJob("longest"), 0);
        ASSERT_EQ(TV_LoadReport(0, 0, db::toCp932(rpts.filePath(file)).constData()), 0) << file.toStdString();
        for (const auto& [field, text] : longestTexts(rpts.filePath(file), rules, rules.sentBy.first()))
            TV_RepSetText(field.constData(), text.constData());
        TV_PlayReport();
        EXPECT_TRUE(
            pageimage::drawCurrentPage(150).save(shots + u'/' + name + QStringLiteral("_longest.png")));
        TV_AbortDoc();
    }
    std::printf("%d layouts checked\n", int(files.size()));
}

} // namespace
} // namespace layout_tests
