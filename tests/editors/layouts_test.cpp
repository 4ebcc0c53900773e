// The report layouts the build compiles (build/bin/rpts/*.TVR), each against what the editors that
// print it send; and the checks themselves, on small layouts that break one rule each.

#include "editors/layoutcheck.h"
#include "editors/layoutfields.h"

#include "tools/tvrsource.h"

#include <QDir>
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
text 氏名 at 30 40 size 60 6 capacity 40
text 今日 at 140 40 size 40 6 capacity 20
text 年齢 at 100 40 size 10 6 capacity 4
text 通院 at 30 90 size 10 6 "1"
text 32条C at 30 89 size 54dot 54dot height 54dot centre capacity 4
text 入院治療計画 at 25 50 size 160 30 height 9pt capacity 1400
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
    const QStringList problems = checkLayout(compile(kGood, QStringLiteral("ReportAdmPlan")),
                                             rulesFor(QStringLiteral("ReportAdmPlan")));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(Layouts, EachRuleBrokenIsNamedWithItsObject) {
    const struct {
        std::string from, to;
        const char16_t* problem;
    } cases[] = {
        // Too narrow for eight characters, too small a capacity, too few lines.
        {"氏名 at 30 40 size 60 6", "氏名 at 30 40 size 20 6", u"氏名: holds 5 of its 8"},
        {"capacity 40", "capacity 10", u"氏名: holds 5 of its 8"},
        {"size 160 30", "size 160 15", u"入院治療計画: holds"},
        {"text 今日 at 140 40 size 40 6", "text 今日 at 140 40 size 40 3", u"今日: holds 0 of its 7"},
        {"size 10 6 capacity 4", "size 10 6 capacity 2", u"年齢: holds 2 of its 3 half-width"},
        // Names: unknown, filled, twice, on a shape.
        {"", "text 患者名 at 30 60 size 60 6", u"患者名: stores no text, and no editor"},
        {"size 60 6 capacity 40", "size 60 6 capacity 40 \"山田\"",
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

TEST(LayoutFields, EverySentFieldHasARealisticSizeForEveryLayout) {
    QStringList names;
    for (const FormPrinter& p : formPrinters())
        for (const editors::ReportField& f : p.fields())
            if (f.rule != editors::FieldRule::Check && f.rule != editors::FieldRule::Tick) // a mark's is one
                names.append(QString::fromUtf16(f.name));
    for (const QString& name : names) {
        const bool general =
            std::any_of(std::begin(kRealistic), std::end(kRealistic), [&](const Realistic& r) {
                return !r.layout && QString::fromUtf16(r.field) == name && r.count > 0;
            });
        EXPECT_TRUE(general) << name.toStdString();
    }
}

// Every layout the build produced, whatever its name.
TEST(CompiledLayouts, EachHoldsWhatItsEditorsSendWithinThePrintableArea) {
    const QDir rpts(qEnvironmentVariable("KOVLU_PROGRAM_DIR") + QStringLiteral("/rpts"));
    const QStringList files = rpts.entryList({QStringLiteral("*.TVR")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString name = file.chopped(4);
        const QStringList problems = checkLayout(rpts.filePath(file), rulesFor(name));
        EXPECT_TRUE(problems.isEmpty())
            << name.toStdString() << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
    }
    std::printf("%d layouts checked\n", int(files.size()));
}

} // namespace
} // namespace layout_tests
