// The list windows' CSV exports end to end: the Save dialog answered, the file written into a
// folder of the program folder, read back as a spreadsheet would. Today is 31 July 2024.

#include "csvreader.h"
#include "support/programfolder.h"
#include "support/smalldisk.h"

#include "core/schema.h"
#include "lists/csv/csvexport.h"
#include "platform/context/appcontext.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/messagebox.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Qt::StringLiterals;
using lists::CsvExportId;
using testing_support::ProgramFolder;

// A file that cannot be opened gives empty bytes, just as an empty file does, so tests that must
// tell the two apart also ask QFile::exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Empty parts are skipped, so the trailing space that lets one header list be joined to the next
// adds no empty column. A column name must therefore hold no plain space itself.
QStringList words(const QString& s) {
    return s.split(u' ', Qt::SkipEmptyParts);
}

// These lists are built from one another during static initialization, which runs top to bottom
// within a source file. kExams and kHead must stay above the lists that use them.
const QString kExams =
    u"検査(血液・生化・尿他)0 検査(脳波)0 検査(レントゲン)0 検査(CT)0 検査(MRI)0 検査(SPECT)0 "
    "検査(画像その他)0 検査(心理検査)0 検査(その他)0 "_s;
const QString kHead = u"カルテID かな氏名 氏名 性別 生年月日 年齢 確定診断① 確定診断② "_s;
// 8 names from kHead, 10 of the admission, 9 examinations and 2 at the end make the 29 columns
// checked below.
const QString kAdm =
    kHead + u"入院形態 入院日 退院日 主治医① 主治医② 病室番号 ベッド番号 一時診断名 現病歴 入院後経過 "_s +
    kExams + u"転帰 扱別"_s;
// Ends in a space because the palliative and research lists append their own names to it: 28 here
// plus 22 gives 50 columns in each of those.
const QString kOut = kHead + u"主治医① 主治医② 一時診断名 現病歴 治療経過 リエゾン 診療科 初診日 終診日 "_s +
                     kExams + u"転帰 扱別 "_s;
const QString kAll =
    kHead +
    u"入院形態 入院日 退院日 主治医① 主治医② 病室番号 ベッド番号 一時診断名 現病歴 入院後経過 "
    "外入の別 リエゾン 診療科 初診日 終診日 "_s +
    kExams + u"介護度 障害者等級 転帰 扱別 時間外頻度 障害年金等級"_s;
const QString kKanwa = kOut +
                       u"緩和チェック 緩和カルテID 緩和麻酔Dr 緩和NS 依頼科入院日 依頼科退院日 緩和依頼科Dr "
                       "緩和依頼科NS 緩和依頼内容 緩和告知pt 緩和告知家族 緩和予後 緩和退院あり 緩和退院なし "
                       "緩和退院未定 緩和治療方針 緩和疼痛部位 緩和疼痛介入時鎮痛薬 緩和疼痛現在鎮痛薬 "
                       "緩和精神内容 緩和精神治療 緩和下剤"_s;
const QString kResearch = kOut +
                          u"事前説明 患者同意 家族同意 事前説明対象 事前説明内容 依頼科 依頼医師 依頼主体 "
                          "依頼理由 情報提供内容 依頼緊急性 依頼科診断名 意識状態 初診時診断 理解不十分理由 "
                          "診察場所 診察時間 初診後方針 既往内容 診察時理解 治療必要性 精神科既往歴"_s;
// Shares nothing with kHead and has no カルテID column, so a test that needs to know whose row it is
// reads 患者名 instead.
const QString kKeitai =
    u"入院科 患者名 年齢 入院日 開始日 診断名 治療方針 疼痛症状 もとの鎮痛薬 現在の鎮痛薬 精神症状 "
    "精神的治療 下剤・整腸剤 退院予定 心理士 栄養指導 特記事項（治療経過）"_s;

// The raw export: every stored column of the three tables with the master texts between them;
// the keys and stored IDs that share a name with another column are told apart by their table.
QStringList rawHeader() {
    // A name belongs here when a stored column shares it with a column of another table or with a
    // master text. Without its entry the header would hold the name twice and the distinctness
    // check on headers would fail.
    const std::set<QString> repeated = {u"カルテID"_s,   u"入退院ID"_s,     u"性別"_s,       u"介護度"_s,
                                        u"障害者等級"_s, u"障害年金等級"_s, u"入院形態"_s,   u"主治医①"_s,
                                        u"主治医②"_s,    u"病室番号"_s,     u"ベッド番号"_s, u"診療科"_s,
                                        u"転帰"_s,       u"扱別"_s,         u"時間外頻度"_s};
    // Takes the columns from the schema in its own order, so a column added there is expected in
    // the raw export without a change here, unless its name also has to join the repeated ones.
    auto table = [&](const QString& t) {
        QStringList out;
        for (const schema::Column& c : schema::columns(t, schema::currentVersion())) {
            const QString name = QString::fromUtf16(c.name);
            // For example 性別 of the patient table becomes 患者情報.性別, which leaves the plain 性別 free
            // for the master's text, while 氏名 stays as it is.
            out << (repeated.count(name) ? t + u'.' + name : name);
        }
        return out;
    };
    // The order matters, since the header is compared as a list: patient columns, three values
    // about the patient, episode columns, the texts for the stored IDs, then the examination
    // columns.
    return table(u"患者情報"_s) + words(u"性別 年齢 入院形態"_s) + table(u"入退院情報"_s) +
           words(
               u"主治医① 主治医② 確定診断① 確定診断② ベッド番号 病室番号 診療科 介護度 障害者等級 転帰 扱別 "
               "時間外頻度 障害年金等級"_s) +
           table(u"検査情報"_s);
}

// Gives each test a fresh database, a window with a grid, and a Save dialog replaced by a function
// that records the call and returns `answer`. Tests insert rows through the helpers, run an
// export, and then look at the file, the recorded dialog calls and the recorded messages.
class CsvExports : public ::testing::Test {
protected:
    void SetUp() override {
        folder.createDatabase();
        c = folder.open();
        ASSERT_TRUE(QDir(folder.path()).mkdir(u"out"_s));
        // The grid belongs to the window, which deletes it. A child counts as visible only while
        // its window is shown, so without window.show() the visibility checks would fail whatever
        // the export did.
        grid = new QWidget(&window);
        window.show();
        // The grid and the busy state are sampled here, while the export is waiting for its
        // answer, because by the time ExportCsv returns both are back to normal.
        lists::setSaveDialog([this](QWidget*, const QString& filter, const QString& proposed) {
            dialogCalls.append({filter, proposed, grid->isVisible(), forms::isBusy()});
            return answer;
        });
    }
    void TearDown() override {
        // The installed function captures this fixture, so it must go before the fixture does.
        lists::setSaveDialog({});
        // An export that ends by throwing may leave the busy state on, which would spoil the next
        // test's checks.
        forms::setBusy(false);
    }

    // An empty name gives the folder itself, with its trailing slash.
    QString out(const QString& name) const { return folder.file(u"out/"_s + name); }
    void exec(const QString& sql, const QVariantList& values = {}) { c.execute(sql, values); }

    // A master row and its ID.
    long long master(const QString& table, const QString& column, const QString& value) {
        // The names are quoted because some, such as 診断名(ICD10), are not plain SQL identifiers.
        exec(u"INSERT INTO "_s + schema::quote(table) + u" ("_s + schema::quote(column) + u") VALUES (?)"_s,
             {value});
        return c.lastInsertRowId();
    }
    // An argument left out is an invalid QVariant and is stored as NULL. The name is built from
    // the chart number (301 gives 患者301), so exports without a chart column can still be matched
    // to their patient.
    void patient(int id, const QVariant& birth, const QVariant& sex = {}, const QVariant& dx = {}) {
        exec(
            u"INSERT INTO 患者情報 (カルテID, 氏名, かな氏名, 生年月日, 性別, 診断名①) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {id, u"患者%1"_s.arg(id), u"かんじゃ"_s, birth, sex, dx});
    }
    // An episode with its columns given by name; returns its 入退院ID.
    long long episode(int chart, const QVariantMap& values, bool examinations = true) {
        // Names and values grow together, so the nth placeholder always meets the nth column even
        // though the map hands out its keys in sorted order, not in the order the test wrote them.
        // Columns not named keep the table's defaults.
        QStringList names{u"カルテID"_s};
        QVariantList v{chart};
        for (auto it = values.begin(); it != values.end(); ++it) {
            names << schema::quote(it.key());
            v << it.value();
        }
        exec(u"INSERT INTO 入退院情報 ("_s + names.join(u", "_s) + u") VALUES ("_s +
                 QStringList(names.size(), u"?"_s).join(u", "_s) + u')',
             v);
        // Read before the examination row is inserted, because that insert would replace the last
        // row ID with its own.
        const long long id = c.lastInsertRowId();
        // Without this row the episode has nothing to join in 検査情報, which lets a test check that
        // it is still exported, with empty examination values.
        if (examinations)
            exec(u"INSERT INTO 検査情報 (入退院ID, \"検査(CT)0\") VALUES (?, '異常なし')"_s, {id});
        return id;
    }

    // Runs one export with the dialog answering `path`; returns the file read back.
    QList<csvtest::Record> run(CsvExportId id, const QString& chosen, const QString& written) {
        // `chosen` is what the dialog returns and `written` is where the file should appear. They
        // differ because the export replaces the typed extension with .CSV. If nothing was written
        // there, the parser is given empty bytes.
        answer = chosen;
        lists::ExportCsv(id, grid, dialog);
        return csvtest::parse(readFile(written));
    }

    // What the export asked of the Save dialog, and the state of the window at that moment.
    struct DialogCall {
        QString filter;
        QString proposed;
        bool gridVisible;
        bool busy;
    };

    // The fixed date makes ages and the current or discharged state repeatable. Being declared
    // before the connection, the folder outlives it, so the database file is still there when the
    // connection is destroyed.
    ProgramFolder folder{QDate(2024, 7, 31)};
    db::Connection c;
    QWidget window;
    QWidget* grid = nullptr;
    // Passed to successive exports so that they share one remembered path. Calls that leave it out
    // use the dialog kept for their window.
    lists::CommonDialog dialog;
    // An empty answer stands for a cancelled dialog.
    QString answer;
    QList<DialogCall> dialogCalls;
    forms::MessageRecorder messages;
};

// The database holds no episodes here, so each file must consist of its header alone.
TEST_F(CsvExports, EachExportWritesTheHeaderOfItsColumnSet) {
    const std::pair<CsvExportId, QStringList> cases[] = {
        {CsvExportId::InPts, words(kAdm)},
        {CsvExportId::Discharged, words(kAdm)},
        {CsvExportId::AllPts, words(kAll)},
        {CsvExportId::RawData, rawHeader()},
        {CsvExportId::OutPts, words(kOut)},
        {CsvExportId::LiaisonNow, words(kOut)},
        {CsvExportId::LiaisonAll, words(kOut)},
        {CsvExportId::KanwaNow, words(kKanwa)},
        {CsvExportId::KanwaNowKeitai, words(kKeitai)},
        {CsvExportId::KanwaAll, words(kKanwa)},
        {CsvExportId::ResearchConsult, words(kResearch)},
    };
    // Fails when an export is added to the program without a case in this table.
    ASSERT_EQ(std::size(cases), lists::csvExports().size());
    // Counts stated apart from the lists catch a name dropped from a list, or two names run
    // together by a missing space at a join.
    EXPECT_EQ(words(kAdm).size(), 29);
    EXPECT_EQ(words(kAll).size(), 38);
    EXPECT_EQ(words(kOut).size(), 28);
    EXPECT_EQ(words(kKanwa).size(), 50);
    EXPECT_EQ(words(kResearch).size(), 50);
    EXPECT_EQ(words(kKeitai).size(), 17);
    for (const auto& [id, header] : cases) {
        const QString name = QString::fromUtf16(lists::csvExport(id).name);
        const QList<csvtest::Record> file = run(id, out(name + u".txt"_s), out(name + u".CSV"_s));
        ASSERT_EQ(file.size(), 1) << name.toStdString() << ": a header and no rows";
        EXPECT_EQ(csvtest::texts(file[0]), header) << name.toStdString();
        // Headings are quoted whatever the type of their column, unlike the values, where numbers
        // and dates are written bare.
        for (const csvtest::Field& f : file[0])
            EXPECT_TRUE(f.quoted) << name.toStdString() << " " << f.text.toStdString();
        // Fields are looked up by heading in the other tests, so two columns of the same name
        // could not be told apart.
        const std::set<QString> distinct(header.begin(), header.end());
        EXPECT_EQ(distinct.size(), std::size_t(header.size())) << name.toStdString();
    }
}

// Episodes in each state on 31 July 2024; each export writes the ones of its row selection.
TEST_F(CsvExports, EachExportSelectsItsRows) {
    // Flags are stored as -1 for yes and 0 for no. A null date pointer means that the date is not
    // set.
    struct Episode {
        int chart;
        int outpatient, liaison, palliative;
        const char *admitted, *discharged, *first, *last;
    };
    const Episode episodes[] = {
        {301, 0, 0, 0, "2024-07-01", nullptr, nullptr, nullptr},        // in hospital
        {302, 0, 0, 0, "2024-07-01", "2024-07-20", nullptr, nullptr},   // discharged
        {303, -1, 0, 0, nullptr, nullptr, "2024-07-01", nullptr},       // outpatient
        {304, -1, -1, 0, nullptr, nullptr, "2024-07-01", nullptr},      // liaison going on
        {305, -1, -1, 0, nullptr, nullptr, "2024-06-01", "2024-07-01"}, // liaison ended
        {306, -1, 0, -1, nullptr, nullptr, "2024-07-01", nullptr},      // palliative going on
        {307, -1, 0, -1, nullptr, nullptr, "2024-06-01", "2024-07-10"}, // palliative ended
    };
    // The invalid QVariant is stored as NULL, so an open episode has no end date at all instead of
    // an empty text.
    auto date = [](const char* d) { return d ? QVariant(QString::fromLatin1(d)) : QVariant(); };
    // One patient has exactly one episode, so a chart number in the output identifies the episode
    // that was selected.
    for (const Episode& e : episodes) {
        patient(e.chart, u"1970-01-01"_s);
        episode(e.chart, {{u"外入の別"_s, e.outpatient},
                          {u"リエゾン"_s, e.liaison},
                          {u"緩和チェック"_s, e.palliative},
                          {u"入院日"_s, date(e.admitted)},
                          {u"退院日"_s, date(e.discharged)},
                          {u"初診日"_s, date(e.first)},
                          {u"終診日"_s, date(e.last)}});
    }
    using Charts = std::set<int>;
    const Charts all = {301, 302, 303, 304, 305, 306, 307};
    // An ended episode drops out of the "now" exports but stays in the others: 305 has its 終診日
    // set, so it is missing from LiaisonNow and present in LiaisonAll, OutPts and ResearchConsult.
    // Chart 303, an outpatient with neither flag, is in OutPts but in no liaison or palliative
    // export.
    const std::pair<CsvExportId, Charts> cases[] = {
        {CsvExportId::InPts, {301}},
        {CsvExportId::Discharged, {302}},
        {CsvExportId::AllPts, all},
        {CsvExportId::RawData, all},
        {CsvExportId::OutPts, {303, 304, 305, 306, 307}},
        {CsvExportId::LiaisonNow, {304}},
        {CsvExportId::LiaisonAll, {304, 305}},
        {CsvExportId::KanwaNow, {306}},
        {CsvExportId::KanwaNowKeitai, {306}},
        {CsvExportId::KanwaAll, {306, 307}},
        {CsvExportId::ResearchConsult, {304, 305}},
    };
    for (const auto& [id, expected] : cases) {
        const QString name = QString::fromUtf16(lists::csvExport(id).name);
        const QList<csvtest::Record> file = run(id, out(name), out(name + u".CSV"_s));
        // The chart number has a different heading in the raw export and no column in the mobile
        // one, where it is taken from the patient's name.
        const QString key = id == CsvExportId::KanwaNowKeitai ? u"患者名"_s
                            : id == CsvExportId::RawData      ? u"患者情報.カルテID"_s
                                                              : u"カルテID"_s;
        Charts written;
        // The first record is the header, and csvtest::field counts rows from the one after it.
        // Written as row + 1 the condition also holds back the loop for an empty file.
        for (int row = 0; row + 1 < file.size(); ++row)
            written.insert(csvtest::field(file, row, key).text.remove(u"患者"_s).toInt());
        EXPECT_EQ(written, expected) << name.toStdString();
    }
}

// Two inpatients: one with every reference set, a memo of commas, quotes and line breaks and an
// examination row; one discharged today with no birth date, no references and no examination row.
class InpatientFixture : public CsvExports {
protected:
    // The base set-up must come first, since it opens the connection the inserts go through. The
    // four master IDs are stored in the patient and the episode, and the exports are expected to
    // turn them back into their texts.
    void SetUp() override {
        CsvExports::SetUp();
        const long long male = master(u"性別"_s, u"性別"_s, u"男"_s);
        const long long dx = master(u"診断名(ICD10)"_s, u"ICDコード"_s, u"F20"_s);
        const long long doctor = master(u"主治医"_s, u"主治医"_s, u"佐藤"_s);
        const long long room = master(u"病室番号"_s, u"病室番号"_s, u"201"_s);
        // Born on 1 August 2000, so still 23 on 31 July 2024. Patient 103, born a day earlier in
        // the calendar, has just turned 24.
        patient(101, u"2000-08-01"_s, male, dx);
        episode(101, {{u"外入の別"_s, 0},
                      {u"入院日"_s, u"2024-07-01"_s},
                      {u"主治医①"_s, doctor},
                      {u"病室番号"_s, room},
                      {u"一時診断名"_s, u"統合失調症"_s},
                      {u"現病歴"_s, u"幻聴〜不眠"_s},
                      {u"入院後経過"_s, kMemo}});
        patient(102, {});
        // The discharge date equals today, the boundary at which an episode counts as current and
        // as discharged at once.
        episode(102, {{u"外入の別"_s, 0}, {u"入院日"_s, u"2024-07-10"_s}, {u"退院日"_s, u"2024-07-31"_s}},
                false);
        patient(103, u"2000-07-31"_s);
        // Discharged yesterday, so past the boundary: expected among the discharged and not among
        // the current.
        episode(103, {{u"外入の別"_s, 0}, {u"入院日"_s, u"2024-07-01"_s}, {u"退院日"_s, u"2024-07-30"_s}});
    }
    // Holds the characters that force quoting in a CSV field: a comma, double quotes, a CR LF pair
    // and a lone LF. The two kinds of line break show whether either is altered on the way. As a
    // member initializer it is set before SetUp uses it.
    const QString kMemo = u"食事, 良好 \"順調\"\r\n外泊\n可"_s;
};

TEST_F(InpatientFixture, InpatientExportMatchesItsGoldenFile) {
    answer = out(u"inpatients.csv"_s);
    lists::ExportCsv(CsvExportId::InPts, grid, dialog);
    // The bytes are compared undecoded, so a change in encoding, quoting or line ends shows as
    // well as a change in the values.
    const QByteArray written = readFile(out(u"inpatients.CSV"_s));
    const QString golden =
        qEnvironmentVariable("KOVLU_SOURCE_DIR") + u"/tests/lists/csv/golden/inpatients.CSV"_s;
    // An update run replaces the golden file with this output and then compares the output with
    // itself, so it proves nothing. The new file has to be read before it is kept. Leaving the
    // block closes the file, so its bytes are on disk before it is read again.
    if (qEnvironmentVariableIsSet("KOVLU_UPDATE_GOLDEN")) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(written);
    }
    ASSERT_TRUE(QFile::exists(golden))
        << "missing golden file " << golden.toStdString() << " (KOVLU_UPDATE_GOLDEN=1 writes it)";
    EXPECT_EQ(written, readFile(golden));
    // Sections 0 to 4 are the first five lines: the section name, three settings of the format and
    // the first column with its type.
    EXPECT_EQ(db::fromCp932(readFile(out(u"schema.ini"_s))).section(u"\r\n"_s, 0, 4),
              u"[inpatients.CSV]\r\nColNameHeader=True\r\nCharacterSet=932\r\nFormat=CSVDelimited\r\n"
              "Col1=\"カルテID\" Long"_s);
}

TEST_F(InpatientFixture, ValuesReadBackAsWritten) {
    const QList<csvtest::Record> current = run(CsvExportId::InPts, out(u"now"_s), out(u"now.CSV"_s));
    const QList<csvtest::Record> discharged =
        run(CsvExportId::Discharged, out(u"gone"_s), out(u"gone.CSV"_s));
    auto charts = [](const QList<csvtest::Record>& file) {
        std::set<QString> out;
        for (int row = 0; row + 1 < file.size(); ++row)
            out.insert(csvtest::field(file, row, u"カルテID"_s).text);
        return out;
    };
    // Discharged today: still current, and already discharged.
    EXPECT_EQ(charts(current), (std::set<QString>{u"101"_s, u"102"_s}));
    EXPECT_EQ(charts(discharged), (std::set<QString>{u"102"_s, u"103"_s}));

    ASSERT_EQ(current.size(), 3);
    // The row order is not assumed. With exactly two data rows, the one that is not 101 must be
    // 102, which is why the other index is simply 1 - first.
    const int first = csvtest::field(current, 0, u"カルテID"_s).text == u"101"_s ? 0 : 1;
    auto at = [&](int row, const char16_t* name) {
        return csvtest::field(current, row, QString::fromUtf16(name));
    };
    EXPECT_EQ(at(first, u"入院後経過").text, kMemo);
    EXPECT_EQ(at(first, u"現病歴").text, u"幻聴～不眠"_s); // the wave dash as CP932 holds it
    EXPECT_EQ(at(first, u"年齢").text, u"23"_s);           // birthday tomorrow
    // Numbers are written without quotes, which is how a reader tells them from text.
    EXPECT_FALSE(at(first, u"年齢").quoted);
    // Stored as 2000-08-01 and written with slashes and no time, where the raw export would add
    // 0:00:00.
    EXPECT_EQ(at(first, u"生年月日").text, u"2000/08/01"_s);
    EXPECT_EQ(at(first, u"性別").text, u"男"_s);
    EXPECT_EQ(at(first, u"確定診断①").text, u"F20"_s);
    EXPECT_EQ(at(first, u"主治医①").text, u"佐藤"_s);
    EXPECT_EQ(at(first, u"病室番号").text, u"201"_s);
    EXPECT_EQ(at(first, u"検査(CT)0").text, u"異常なし"_s);
    EXPECT_FALSE(at(first, u"カルテID").quoted);
    // No birth date, no references, no examination row: empty values.
    const int second = 1 - first;
    // Quotes would make these empty texts. An empty field without quotes is how a missing value is
    // told apart from a text of no characters.
    for (const char16_t* name :
         {u"年齢", u"生年月日", u"性別", u"確定診断①", u"主治医①", u"病室番号", u"検査(CT)0"}) {
        EXPECT_EQ(at(second, name).text, QString()) << QString::fromUtf16(name).toStdString();
        EXPECT_FALSE(at(second, name).quoted) << QString::fromUtf16(name).toStdString();
    }
    EXPECT_EQ(at(second, u"退院日").text, u"2024/07/31"_s);
    // Finds the row of 103, who shares this file with 102.
    const int born = csvtest::field(discharged, 0, u"カルテID"_s).text == u"103"_s ? 0 : 1;
    EXPECT_EQ(csvtest::field(discharged, born, u"年齢"_s).text, u"24"_s); // birthday today
}

// The raw export writes stored values unformatted: dates as Date/Time, flags as Yes/No.
TEST_F(InpatientFixture, RawExportWritesStoredValuesInTheDriversForms) {
    const QList<csvtest::Record> file = run(CsvExportId::RawData, out(u"raw"_s), out(u"raw.CSV"_s));
    // The header and three episodes: the raw export takes the discharged patient 103 as well as
    // the other two.
    ASSERT_EQ(file.size(), 4);
    int row = 0;
    // Looks for patient 101 by chart number, as the order of the rows is not part of what is
    // tested.
    while (csvtest::field(file, row, u"患者情報.カルテID"_s).text != u"101"_s)
        ++row;
    auto at = [&](const QString& name) { return csvtest::field(file, row, name); };
    // The same stored date that other exports write as a bare day carries its midnight time here.
    EXPECT_EQ(at(u"入院日"_s).text, u"2024/07/01 0:00:00"_s);
    EXPECT_FALSE(at(u"入院日"_s).quoted);
    EXPECT_EQ(at(u"外入の別"_s).text, u"False"_s);
    // The fixture never sets this flag, so its default must also come out as False and not as an
    // empty value.
    EXPECT_EQ(at(u"32条申請"_s).text, u"False"_s);
    EXPECT_EQ(at(u"入退院情報.カルテID"_s).text, u"101"_s);
    // The plain heading carries the master's text 男, while 患者情報.性別 carries the stored ID, a number
    // and so unquoted.
    EXPECT_EQ(at(u"性別"_s).text, u"男"_s);
    EXPECT_FALSE(at(u"患者情報.性別"_s).quoted);
    EXPECT_EQ(at(u"年齢"_s).text, u"23"_s);
    EXPECT_EQ(at(u"入院後経過"_s).text, kMemo);
    const QString ini = db::fromCp932(readFile(out(u"schema.ini"_s)));
    // The match starts at the equals sign, so the number of the column within the section is left
    // open and columns may move without breaking the test.
    EXPECT_TRUE(ini.contains(u"=\"外入の別\" Bit\r\n"_s)) << ini.toStdString();
    EXPECT_TRUE(ini.contains(u"=\"入院日\" DateTime\r\n"_s));
    EXPECT_TRUE(ini.contains(u"=\"年齢\" Long\r\n"_s));
    EXPECT_TRUE(ini.contains(u"=\"入院後経過\" LongChar\r\n"_s)); // a 4000-character note
}

// The mobile form: 退院予定 from 緩和退院あり, 心理士 from カウンセリング, 栄養指導 from its own flag.
TEST_F(CsvExports, MobilePalliativeExportWritesFlagsAsCircleAndCross) {
    const long long ward = master(u"診療科"_s, u"診療科"_s, u"内科"_s);
    struct Case {
        int chart;
        int discharge, counselling, nutrition;
        const char16_t* expected; // 退院予定 心理士 栄養指導
    };
    // Chart 201 has discharge -1, counselling 0 and nutrition -1, giving ○×○. Chart 202 has each
    // flag the other way round, so a column that always wrote the same sign would fail for one of
    // them.
    const Case cases[] = {
        {201, -1, 0, -1, u"○×○"},
        {202, 0, -1, 0, u"×○×"},
    };
    for (const Case& k : cases) {
        patient(k.chart, u"1950-01-01"_s);
        // The first visit is set and 終診日 is left out, which makes the episode a palliative one
        // still going on and so selects it for this export.
        episode(k.chart, {{u"外入の別"_s, -1},
                          {u"緩和チェック"_s, -1},
                          {u"初診日"_s, u"2024-07-20"_s},
                          {u"緩和依頼科入院日"_s, u"2024-07-18"_s},
                          {u"診療科"_s, ward},
                          {u"緩和退院あり"_s, k.discharge},
                          {u"カウンセリング"_s, k.counselling},
                          {u"栄養指導"_s, k.nutrition}});
    }
    const QList<csvtest::Record> file = run(CsvExportId::KanwaNowKeitai, out(u"m.csv"_s), out(u"m.CSV"_s));
    ASSERT_EQ(file.size(), 3);
    for (int row = 0; row < 2; ++row) {
        const QString name = csvtest::field(file, row, u"患者名"_s).text;
        // The expected signs are chosen by the patient's name, because the rows may come in either
        // order.
        const Case& k = name == u"患者201"_s ? cases[0] : cases[1];
        const QString flags = csvtest::field(file, row, u"退院予定"_s).text +
                              csvtest::field(file, row, u"心理士"_s).text +
                              csvtest::field(file, row, u"栄養指導"_s).text;
        EXPECT_EQ(flags, QString::fromUtf16(k.expected)) << name.toStdString();
        EXPECT_EQ(csvtest::field(file, row, u"入院科"_s).text, u"内科"_s);
        // 入院日 is expected from the requesting department's admission date and 開始日 from the first
        // visit. The two dates differ by two days so that a mix-up would show.
        EXPECT_EQ(csvtest::field(file, row, u"入院日"_s).text, u"2024/07/18"_s);
        EXPECT_EQ(csvtest::field(file, row, u"開始日"_s).text, u"2024/07/20"_s);
        EXPECT_EQ(csvtest::field(file, row, u"年齢"_s).text, u"74"_s);
    }
}

TEST(CsvExportFile, TheTypedExtensionIsReplaced) {
    struct Case {
        QString chosen, folder, base;
    };
    // Only the last dot of the file name counts: a.b.c gives the base a.b, and the dot in my.dir
    // belongs to the folder and is left alone. A name that is all extension, such as .csv, leaves
    // an empty base.
    const Case cases[] = {
        {u"/home/u/list.txt"_s, u"/home/u/"_s, u"list"_s},
        {u"/home/u/a.b.c"_s, u"/home/u/"_s, u"a.b"_s},
        {u"/home/u/list"_s, u"/home/u/"_s, u"list"_s},
        {u"/home/u/list.CSV"_s, u"/home/u/"_s, u"list"_s},
        {u"/home/my.dir/list"_s, u"/home/my.dir/"_s, u"list"_s},
        {u"list.csv"_s, QString(), u"list"_s},
        {u"/home/u/.csv"_s, u"/home/u/"_s, QString()},
    };
    for (const Case& k : cases) {
        const lists::CsvExportFile f = lists::csvExportFile(k.chosen);
        EXPECT_EQ(f.folder, k.folder) << k.chosen.toStdString();
        EXPECT_EQ(f.base, k.base) << k.chosen.toStdString();
        // The folder keeps its trailing slash, or is empty for a bare name, so the path is plain
        // concatenation: /home/u/ + a.b + .CSV.
        EXPECT_EQ(f.path(), k.folder + k.base + u".CSV"_s);
    }
}

TEST_F(CsvExports, SavesUnderTheBaseWithCsvAndSaysWhere) {
    answer = out(u"a.b.c"_s);
    lists::ExportCsv(CsvExportId::OutPts, grid, dialog);
    EXPECT_TRUE(QFile::exists(out(u"a.b.CSV"_s)));
    // Nothing may be left under the name as it was typed.
    EXPECT_FALSE(QFile::exists(out(u"a.b.c"_s)));
    ASSERT_EQ(messages.calls().size(), 1);
    EXPECT_EQ(messages.calls()[0].text, u"データを "_s + out(u"a.b"_s) + u".CSV に保存しました。"_s);
    EXPECT_EQ(messages.calls()[0].style, forms::vbOKOnly);
    EXPECT_EQ(messages.calls()[0].title, forms::productTitle());
    ASSERT_EQ(dialogCalls.size(), 1);
    EXPECT_EQ(dialogCalls[0].filter, u"すべてのファイル(*.*)|*.*"_s);
    EXPECT_EQ(dialogCalls[0].proposed, QString());

    // The next export proposes the path chosen last; cancelling it writes nothing and says nothing.
    QFile::remove(out(u"a.b.CSV"_s));
    // An empty answer cancels the second export. The first file was removed above, so a file found
    // afterwards could only come from this run.
    answer.clear();
    lists::ExportCsv(CsvExportId::OutPts, grid, dialog);
    // The dialog proposes the path as the user typed it, not the a.b.CSV that was written.
    EXPECT_EQ(dialogCalls.last().proposed, out(u"a.b.c"_s));
    EXPECT_FALSE(QFile::exists(out(u"a.b.CSV"_s)));
    EXPECT_EQ(messages.calls().size(), 1);
    EXPECT_FALSE(forms::isBusy());
    EXPECT_TRUE(grid->isVisible());
}

// Without a dialog of its own, each window keeps one: it proposes that window's last path only.
TEST_F(CsvExports, EachWindowKeepsItsOwnDialog) {
    // A second window with its own grid. The dialog argument is left out in the three calls below,
    // so the remembered path has to come from the window the grid belongs to.
    QWidget other;
    auto* otherGrid = new QWidget(&other);
    answer = out(u"first.csv"_s);
    lists::ExportCsv(CsvExportId::OutPts, grid);
    lists::ExportCsv(CsvExportId::OutPts, grid);
    lists::ExportCsv(CsvExportId::OutPts, otherGrid);
    ASSERT_EQ(dialogCalls.size(), 3);
    // Empty for the first window's first export, its own last path for the second, and empty again
    // for the other window although a path has been chosen in the meantime.
    EXPECT_EQ(dialogCalls[0].proposed, QString());
    EXPECT_EQ(dialogCalls[1].proposed, out(u"first.csv"_s));
    EXPECT_EQ(dialogCalls[2].proposed, QString());
    EXPECT_TRUE(QFile::exists(out(u"first.CSV"_s)));
}

// A: grid hidden and hourglass before the dialog; B: both only after a name is chosen; C: the
// hourglass only. Afterwards the pointer is normal and the grid visible, also after a cancel.
TEST_F(CsvExports, GridAndPointerFollowTheGridMode) {
    // Expected state while the dialog is open, and whether the grid is visible when the closing
    // message appears.
    struct Case {
        CsvExportId id;
        bool gridAtDialog, busyAtDialog, gridAtMessage;
    };
    const Case cases[] = {
        {CsvExportId::InPts, false, true, false},
        {CsvExportId::RawData, true, false, false},
        {CsvExportId::KanwaAll, true, true, true},
    };
    for (const Case& k : cases) {
        const std::string name = QString::fromUtf16(lists::csvExport(k.id).name).toStdString();
        for (const bool cancel : {false, true}) {
            // Both start at the opposite of what is expected, so an export that shows no message
            // fails the checks instead of passing on leftover values.
            bool gridAtMessage = !k.gridAtMessage;
            bool busyAtMessage = false;
            // The answerer samples the grid and the pointer while the message is up. It captures
            // variables of this pass by reference, so it is installed anew for each export.
            app::Context ctx = app::context();
            ctx.messageAnswerer = [&](const QString&, const QString&, int) {
                gridAtMessage = grid->isVisible();
                busyAtMessage = forms::isBusy();
                return forms::vbOK;
            };
            app::setContext(ctx);
            answer = cancel ? QString() : out(u"x"_s);
            lists::ExportCsv(k.id, grid, dialog);
            ASSERT_FALSE(dialogCalls.isEmpty());
            EXPECT_EQ(dialogCalls.last().gridVisible, k.gridAtDialog) << name;
            EXPECT_EQ(dialogCalls.last().busy, k.busyAtDialog) << name;
            // A cancelled export shows no message, so there is nothing sampled to check.
            if (!cancel) {
                EXPECT_EQ(gridAtMessage, k.gridAtMessage) << name;
                EXPECT_TRUE(busyAtMessage) << name;
            }
            EXPECT_TRUE(grid->isVisible()) << name << (cancel ? " cancelled" : "");
            EXPECT_FALSE(forms::isBusy()) << name << (cancel ? " cancelled" : "");
        }
    }
}

// A file that cannot be replaced (here a folder of that name; on Windows, a file open in a
// spreadsheet) gets the file-in-use message; the list is usable again and nothing else changed.
TEST_F(CsvExports, AFileThatCannotBeWrittenGetsTheFileInUseMessage) {
    // Creates a folder named held.CSV with another folder inside it, so it is not empty and a file
    // cannot take its place.
    ASSERT_TRUE(QDir(out({})).mkpath(u"held.CSV/x"_s));
    // An existing entry for the same file name. It must survive, since the export that would have
    // described its columns there did not succeed.
    QFile ini(out(u"schema.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[held.CSV]\r\n");
    ini.close();
    answer = out(u"held.txt"_s);
    lists::ExportCsv(CsvExportId::InPts, grid, dialog);
    ASSERT_EQ(messages.calls().size(), 1);
    EXPECT_EQ(messages.calls()[0].text,
              u"保存しようとしているファイルが開かれているため、書き込みできません。"_s);
    EXPECT_EQ(messages.calls()[0].style, forms::vbCritical);
    EXPECT_EQ(messages.calls()[0].title, forms::productTitle());
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(forms::isBusy());
    EXPECT_EQ(readFile(out(u"schema.ini"_s)), QByteArray("[held.CSV]\r\n"));
}

// A folder on a full disk: the full-disk message, the list usable with its grid, the previous
// file and schema.ini as they were, and nothing of the export left on the disk.
TEST_F(CsvExports, AFullDiskGetsTheFullDiskMessage) {
    // Forty notes of 500 characters, at two bytes each in CP932, make about 40 KB of output, so
    // the write cannot succeed by fitting into some small leftover space.
    patient(1, u"1950-01-01"_s);
    for (int i = 0; i < 40; ++i)
        episode(1, {{u"入院日"_s, u"2024-07-01"_s}, {u"外入の別"_s, 0}, {u"現病歴"_s, QString(500, u'歴')}});
    testing_support::SmallDisk disk(1 << 20);
    QFile previous(disk.file(u"full.CSV"_s));
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("\"old\"\r\n");
    previous.close();
    QFile ini(disk.file(u"schema.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[full.CSV]\r\n");
    ini.close();
    // The disk is filled after the old files are written, as they would find no room later. The
    // listing is taken after that, so it includes anything the filling itself put there.
    disk.fillLeaving(0);
    const QStringList before = QDir(disk.path()).entryList(QDir::Files);

    answer = disk.file(u"full.txt"_s);
    lists::ExportCsv(CsvExportId::InPts, grid, dialog);
    ASSERT_EQ(messages.calls().size(), 1);
    EXPECT_EQ(messages.calls()[0].text,
              u"ディスクの空き容量が足りないため、保存できませんでした。\n"
              u"不要なファイルを削除して空き容量を増やしてから、もう一度お試しください。"_s);
    EXPECT_EQ(messages.calls()[0].style, forms::vbCritical);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(forms::isBusy());
    EXPECT_EQ(readFile(disk.file(u"full.CSV"_s)), QByteArray("\"old\"\r\n"));
    EXPECT_EQ(readFile(disk.file(u"schema.ini"_s)), QByteArray("[full.CSV]\r\n"));
    // A temporary file left behind by the failed export would appear as an extra name.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), before);
}

// Any other error ends the program: here the settings file names no database.
TEST_F(CsvExports, AnyOtherErrorEndsTheProgram) {
    // The settings now name a database that does not exist, although the fixture's own connection
    // to the real one stays open.
    folder.writeIni("\"" + folder.file(u"missing.mdb"_s).toUtf8() + "\"\r\n");
    answer = out(u"x"_s);
    // The message comes first and the exception then leaves ExportCsv. That is the opposite of the
    // file-in-use and full-disk cases, where the call returns normally and the list can be used
    // again.
    EXPECT_THROW(lists::ExportCsv(CsvExportId::AllPts, grid, dialog), std::runtime_error);
    ASSERT_EQ(messages.calls().size(), 1);
    EXPECT_EQ(messages.calls()[0].style, forms::vbCritical);
    EXPECT_TRUE(messages.calls()[0].text.startsWith(u"問題が発生したため"_s));
    EXPECT_FALSE(QFile::exists(out(u"x.CSV"_s)));
}

// An export of the department's history reads a copy of the database that it makes in the program
// folder and removes; a program folder without room for it leaves the export to read the database
// itself. The rows written are the same either way, and nothing of the copy stays.
TEST_F(CsvExports, TheExportReadsACopyItRemovesOrTheDatabaseWhereNoCopyFits) {
    patient(1, u"1950-01-01"_s);
    episode(1, {{u"入院日"_s, u"2024-07-01"_s}, {u"外入の別"_s, 0}});
    for (const bool room : {true, false}) {
        SCOPED_TRACE(room ? "room for the copy" : "a full program folder");
        // Each pass has its own small disk as program folder, so the second starts without
        // anything the first left.
        testing_support::SmallDisk disk(1 << 20);
        app::Context context = app::context();
        context.programFolder = disk.path();
        app::setContext(context);
        QFile ini(disk.file(u"kovlu.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The settings file is in the new program folder but names the fixture's database by its
        // full path, so that both passes read the same rows.
        ini.write("\"" + folder.file(u"kovlu.mdb"_s).toUtf8() + "\"\r\n");
        ini.close();
        if (!room)
            disk.fillLeaving(0);
        // Taken after the settings file and any filling, so the comparison after the export shows
        // just what the export itself left.
        const QStringList before = QDir(disk.path()).entryList(QDir::Files);

        // The CSV goes to the fixture's folder and not to the small disk, so a full disk can
        // affect the copy of the database but not the export file.
        const QList<csvtest::Record> rows = run(CsvExportId::AllPts, out(u"all"_s), out(u"all.CSV"_s));
        ASSERT_EQ(rows.size(), 2);
        // Record 0 is the header, and the third column of this export is 氏名.
        EXPECT_EQ(rows[1].value(2).text, u"患者1"_s);
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), before);
        // The program folder is put back before the small disk is destroyed at the end of the
        // pass.
        context.programFolder = folder.path();
        app::setContext(context);
    }
}

} // namespace
