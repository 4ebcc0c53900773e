// The statistics window: what each of its three counts counts, the grid and the chart it fills,
// the failures it names and those that end the program, and its opening from the list windows.

#include "reports/reportsfixture.h"

#include "lists/listfixture.h"
#include "platform/context/appcontext.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dtpicker.h"
#include "reports/frmstat.h"
#include "reports/launch.h"
#include "support/layoutcheck.h"
#include "tools/generator.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <memory>

namespace reports_tests {
namespace {

using namespace Qt::StringLiterals;
using reports::frmStat;

// The grid's lines as "code:count", in the grid's order.
QStringList shown(const frmStat& w) {
    const QAbstractItemModel* m = w.DataGrid1->model();
    QStringList lines;
    for (int row = 0; row < m->rowCount(); ++row)
        lines.append(m->data(m->index(row, 0)).toString() + u':' + m->data(m->index(row, 1)).toString());
    return lines;
}

class StatTest : public ReportsTest {
protected:
    // Diagnosis rows after "-" (診断ID 1): 2 F20, 3 F25, 4 F32.
    StatTest() {
        for (const char* code : {"F20", "F25", "F32"})
            c.execute(u"INSERT INTO \"診断名(ICD10)\" (診断名, ICDコード) VALUES (?, ?)"_s,
                      {u"診断"_s + QLatin1StringView(code), QString::fromLatin1(code)});
    }

    void diagnosed(int chartId, int first, const QString& more = {}) {
        patient(chartId, u"患者%1"_s.arg(chartId), u"かんじゃ"_s,
                u"診断名① = "_s + (first == 0 ? u"NULL"_s : QString::number(first)) +
                    (more.isEmpty() ? QString() : u", "_s + more));
    }
    void admission(int chartId, const char* from, const char* to = nullptr) {
        episode(chartId, u"入院日 = "_s + date(from) + u", 退院日 = "_s + date(to));
    }
    static QString date(const char* d) {
        return d == nullptr ? u"NULL"_s : u"'"_s + QLatin1StringView(d) + u"'"_s;
    }

    // Today is 2024-07-31.
    void addPopulations() {
        diagnosed(1, 2); // F20: in the ward since 07-01, and an old stay in March
        admission(1, "2024-07-01");
        admission(1, "2024-03-01", "2024-03-20");
        diagnosed(2, 3, u"診断名② = 4"_s); // F25, only the first diagnosis counts: admitted today
        admission(2, "2024-07-31");
        diagnosed(3, 4); // F32: discharged today
        admission(3, "2024-07-01", "2024-07-31");
        diagnosed(4, 4); // F32: discharged yesterday
        admission(4, "2024-07-01", "2024-07-30");
        diagnosed(5, 1); // "-": admitted tomorrow, no discharge
        admission(5, "2024-08-01");
        diagnosed(6, 0); // no diagnosis: never counted
        admission(6, "2024-07-10");
        diagnosed(7, 2); // F20: two outpatient courses, one ended years ago, one with an admission day
        episode(7, u"外入の別 = -1, 初診日 = '2010-01-01', 終診日 = '2012-01-01'"_s);
        episode(7, u"外入の別 = -1, 入院日 = '2024-07-05'"_s);
        diagnosed(8, 99); // a diagnosis that is no row of the master: never counted
        admission(8, "2024-07-15");
    }
};

TEST_F(StatTest, OpensWithTheChartHiddenAnEmptyGridAndBothDaysAtTheStoredDate) {
    addPopulations();
    frmStat w;
    EXPECT_EQ(w.windowTitle(), u"簡易診断集計 - ソルメア"_s);
    EXPECT_FALSE(w.MSChart1->isVisibleTo(&w));
    EXPECT_EQ(w.DataGrid1->model()->rowCount(), 0);
    EXPECT_EQ(w.DataGrid1->model()->headerData(0, Qt::Horizontal).toString(), u"コード"_s);
    EXPECT_EQ(w.DataGrid1->model()->headerData(1, Qt::Horizontal).toString(), u"集計"_s);
    EXPECT_EQ(w.DTPicker1->value(), QVariant(QDate(2005, 4, 10)));
    EXPECT_EQ(w.DTPicker2->value(), QVariant(QDate(2005, 4, 10)));
    EXPECT_FALSE(w.DTPicker1->tickBox()->isVisibleTo(&w)) << "the period always has its days";

    // Counting the period at once: from 2005-04-10 up to, not including, 2005-04-10.
    w.Command1->click();
    EXPECT_TRUE(w.MSChart1->isVisibleTo(&w));
    EXPECT_EQ(shown(w), QStringList{});
    EXPECT_TRUE(w.chartValues().isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(StatTest, EachButtonCountsItsPopulationByTheFirstTwoCharactersOfTheMainDiagnosis) {
    addPopulations();
    const struct {
        const char* what;
        int button;
        QDate from, to;
        QStringList expected;
    } cases[] = {
        {"period: the first day counts, the second does not, whatever the kind of episode",
         1,
         QDate(2024, 7, 1),
         QDate(2024, 7, 31),
         {u"F2:2"_s, u"F3:2"_s}},
        {"period of one day", 1, QDate(2024, 7, 31), QDate(2024, 8, 1), {u"F2:1"_s}},
        {"period of an old stay", 1, QDate(2024, 3, 1), QDate(2024, 3, 2), {u"F2:1"_s}},
        {"the diagnosis row \"-\" is the group \"-\"", 1, QDate(2024, 8, 1), QDate(2024, 8, 2), {u"-:1"_s}},
        {"the same day twice", 1, QDate(2024, 7, 1), QDate(2024, 7, 1), {}},
        {"the first day after the second", 1, QDate(2024, 8, 2), QDate(2024, 3, 1), {}},
        {"in the ward: admitted today and discharged today count, F20 and F25 under F2, and so does an "
         "outpatient course with an admission day",
         2,
         {},
         {},
         {u"F2:3"_s, u"F3:1"_s}},
        {"outpatient courses, an ended one too: a patient's two courses count 2", 3, {}, {}, {u"F2:2"_s}},
    };
    frmStat w;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        w.DTPicker1->setValue(k.from.isValid() ? k.from : QDate(2005, 4, 10));
        w.DTPicker2->setValue(k.to.isValid() ? k.to : QDate(2005, 4, 10));
        QPushButton* buttons[] = {w.Command1, w.Command2, w.Command3};
        buttons[k.button - 1]->click();
        EXPECT_EQ(shown(w), k.expected);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(StatTest, TheChartDrawsTheGridsCountsLabelledWithTheirCodes) {
    addPopulations();
    // A diagnosis without a code: its group has no code and, as the count leaves out empty
    // codes, the count 0.
    c.execute(u"INSERT INTO \"診断名(ICD10)\" (診断名) VALUES ('未分類')"_s); // 診断ID 5
    diagnosed(9, 5);
    admission(9, "2024-07-20");
    frmStat w;
    w.DTPicker1->setValue(QDate(2024, 7, 1));
    w.DTPicker2->setValue(QDate(2024, 8, 1));
    for (QPushButton* button : {w.Command2, w.Command1, w.Command3}) {
        button->click();
        const QAbstractItemModel* m = w.DataGrid1->model();
        QStringList codes;
        QList<qreal> counts;
        for (int row = 0; row < m->rowCount(); ++row) {
            codes.append(m->data(m->index(row, 0)).toString());
            counts.append(m->data(m->index(row, 1)).toDouble());
        }
        EXPECT_FALSE(codes.isEmpty());
        EXPECT_EQ(w.chartLabels(), codes);
        EXPECT_EQ(w.chartValues(), counts);
    }
    w.Command1->click();
    EXPECT_EQ(shown(w), (QStringList{u":0"_s, u"F2:3"_s, u"F3:2"_s}));
}

// Counts of four digits in a dozen groups, as a department of some size has them, and one small
// count: every text of the chart (counts, codes, scale) stands apart from every other, and each
// count whole inside the plot, where its bar ends (picture in build/screenshots/frmStat-counts.png).
TEST_F(StatTest, FourDigitCountsStandApartAndWholeAboveTheirBars) {
    // Diagnosis rows 5 to 13 beside F20 (2), F32 (4) and "-" (1).
    for (const char* code : {"F00", "F10", "F40", "F50", "F60", "F70", "F80", "F90", "G40"})
        c.execute(u"INSERT INTO \"診断名(ICD10)\" (診断名, ICDコード) VALUES ('診断', ?)"_s,
                  {QString::fromLatin1(code)});
    const std::pair<int, int> groups[] = {{1, 7},     {2, 1135},  {4, 1116},  {5, 1132},
                                          {6, 1098},  {7, 1187},  {8, 1204},  {9, 1121},
                                          {10, 1109}, {11, 1143}, {12, 1150}, {13, 1998}};
    for (const auto& [diagnosis, episodes] : groups) {
        diagnosed(100 + diagnosis, diagnosis);
        c.execute(u"INSERT INTO 入退院情報 (カルテID, 外入の別) WITH RECURSIVE n(i) AS "
                  u"(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT ?, -1 FROM n"_s,
                  {episodes, 100 + diagnosis});
    }
    frmStat w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Command3->click();
    ASSERT_EQ(w.chartValues().size(), 12);
    // The chart lays its items out in events it posts to itself.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    w.grab().save(testing_support::screenshotFile(u"frmStat-counts"_s));

    const QChart* chart = w.MSChart1->chart();
    struct Shown {
        QString text;
        QRectF at; // the text's own lines, in the scene
    };
    QList<Shown> texts;
    for (QGraphicsItem* item : w.MSChart1->scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item);
            t != nullptr && t->isVisible() && !t->toPlainText().isEmpty()) {
            const qreal m = t->document()->documentMargin();
            texts.append({t->toPlainText(), t->mapRectToScene(t->boundingRect().adjusted(m, m, -m, -m))});
        }
    QStringList counts;
    for (const Shown& t : texts)
        for (const auto& [diagnosis, episodes] : groups)
            if (t.text == QString::number(episodes)) {
                counts.append(t.text);
                EXPECT_TRUE(chart->plotArea().contains(t.at)) << t.text.toStdString() << " outside the plot";
            }
    EXPECT_EQ(counts.size(), 12) << counts.join(u' ').toStdString();
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].at.intersects(texts[j].at))
                << texts[i].text.toStdString() << " runs into " << texts[j].text.toStdString();
}

TEST_F(StatTest, AValueTheCountCannotConvertIsNamedAndLeavesThePreviousRows) {
    addPopulations();
    frmStat w;
    w.Command3->click();
    ASSERT_EQ(shown(w), QStringList{u"F2:2"_s});
    c.execute(u"UPDATE 入退院情報 SET 入院日 = '不明' WHERE カルテID = 3"_s);
    const struct {
        QPushButton* button;
        QString text;
    } cases[] = {
        {w.Command1, u"日付を入力してください。"_s},
        {w.Command2, u"診断コードの取得に失敗しました。"_s},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        boxes.clear();
        w.DTPicker1->setValue(QDate(2024, 7, 1));
        w.DTPicker2->setValue(QDate(2024, 8, 1));
        k.button->click();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, k.text);
        EXPECT_EQ(boxes[0].style, 48);
        EXPECT_FALSE(w.MSChart1->isVisibleTo(&w));
        EXPECT_EQ(shown(w), QStringList{u"F2:2"_s}) << "the previous count stays in the grid";
        EXPECT_EQ(w.chartValues(), QList<qreal>{2});
    }
    w.Command3->click(); // the user tries another count
    EXPECT_TRUE(w.MSChart1->isVisibleTo(&w));
}

TEST_F(StatTest, AnOlderDatabaseIsNamedOnlyByTheOutpatientCountAndOtherFailuresEndTheProgram) {
    const struct {
        const char* what;
        const char16_t* version; // of the database kovlu.ini names; nullptr: no kovlu.ini
        int button;
        bool ends;
    } cases[] = {
        {"no 外入の別 before 2.112", u"2.086", 3, false},
        {"the period does not need it", u"2.086", 1, false},
        {"no ICDコード before 2.086: outpatients", u"1.000", 3, false},
        {"no ICDコード before 2.086: period", u"1.000", 1, true},
        {"no ICDコード before 2.086: in the ward", u"1.000", 2, true},
        {"no settings file", nullptr, 2, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(folder.file(u"kovlu.mdb"_s));
        QFile::remove(folder.file(u"kovlu.ini"_s));
        if (k.version != nullptr)
            folder.createDatabase(QString::fromUtf16(k.version));
        boxes.clear();
        frmStat w;
        QPushButton* buttons[] = {w.Command1, w.Command2, w.Command3};
        if (k.ends) {
            void (frmStat::*handlers[])() = {&frmStat::Command1_Click, &frmStat::Command2_Click,
                                             &frmStat::Command3_Click};
            EXPECT_THROW((w.*handlers[k.button - 1])(), core_tests::ProgramEnded);
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].style, 16);
            EXPECT_TRUE(boxes[0].text.startsWith(u"問題が発生したため"_s));
            continue;
        }
        buttons[k.button - 1]->click();
        if (k.button == 3) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].text, u"データベースが古いため表示できません。アップデートしてください。"_s);
            EXPECT_EQ(boxes[0].style, 16);
            EXPECT_FALSE(w.MSChart1->isVisibleTo(&w));
        } else {
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_TRUE(w.MSChart1->isVisibleTo(&w));
        }
    }
}

// A count shows the hourglass while it reads and shows its rows, and never over its message.
TEST_F(StatTest, ACountShowsTheHourglassWhileItRunsButNotOverItsMessage) {
    addPopulations();
    QList<bool> busyAtRows; // outlives the window, whose end empties the grid once more
    frmStat w;
    QObject::connect(w.DataGrid1->model(), &QAbstractItemModel::modelReset,
                     [&busyAtRows] { busyAtRows.append(forms::isBusy()); });
    w.Command2->click();
    EXPECT_TRUE(busyAtRows.contains(true));
    EXPECT_FALSE(forms::isBusy());

    QFile::remove(folder.file(u"kovlu.mdb"_s));
    folder.createDatabase(u"2.086"_s); // no 外入の別: the outpatient count names the old database
    const app::Context before = app::context();
    app::Context context = before;
    auto busyAtMessage = std::make_shared<QList<bool>>();
    context.messageAnswerer = [busyAtMessage, answer = before.messageAnswerer](
                                  const QString& text, const QString& title, int style) {
        busyAtMessage->append(forms::isBusy());
        return answer(text, title, style);
    };
    app::setContext(context);
    w.Command3->click();
    app::setContext(before);
    EXPECT_EQ(*busyAtMessage, QList<bool>{false});
    EXPECT_FALSE(forms::isBusy());
}

TEST_F(StatTest, EscPressesClose) {
    frmStat w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Command1->click();
    QTest::keyClick(w.Command1, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

// The window over generated records after a count as a user sees it: every text whole, no control
// outside its frame or over another (picture in build/screenshots/frmStat.png).
TEST_F(StatTest, TheWindowWithACountAsItIsSeen) {
    gen::Options o;
    o.patients = 400;
    o.seed = 31;
    gen::generate(c, o);
    frmStat w;
    w.DTPicker1->setValue(QDate(2024, 1, 1));
    w.DTPicker2->setValue(QDate(2024, 8, 1));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Command1->click();
    EXPECT_GE(w.DataGrid1->model()->rowCount(), 8);
    // The chart lays its items out in events it posts to itself.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The labels at their full width; the buttons at their width of 975 twips, their texts whole
    // (checked with the rest below).
    for (QLabel* label : w.Frame1->findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
    const int side = 7455 * w.logicalDpiX() / 1440; // twips
    EXPECT_EQ(w.size(), QSize(side, side));
    testing_support::expectLaidOut(&w, u"frmStat"_s);
}

// The tool menu of each list window shows the window modally; closing it returns to the list.
TEST(StatFromLists, EveryListWindowOpensItModally) {
    list_tests::ListFixture f; // three episodes in the ward today
    f.folder.open().execute(u"UPDATE 患者情報 SET 診断名① = 1"_s);
    reports::openStatistics = &reports::OpenStatistics;
    for (const lists::Kind kind : {lists::Kind::InPts, lists::Kind::OutPts, lists::Kind::AllPts}) {
        lists::ListForm* list = f.open(kind);
        QString seen;
        QTimer::singleShot(0, [&seen] {
            auto* w = dynamic_cast<reports::frmStat*>(QApplication::activeModalWidget());
            if (w == nullptr)
                return;
            seen = w->windowTitle();
            w->Command2->click();
            seen += u':' + QString::number(w->DataGrid1->model()->rowCount());
            QTest::keyClick(w, Qt::Key_Escape);
        });
        list->menuItem(u"mnuToolDx"_s)->trigger();
        EXPECT_EQ(seen, u"簡易診断集計 - ソルメア:1"_s) << list->objectName().toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        list_tests::ListFixture::closeAll();
    }
    reports::openStatistics = nullptr;
}

} // namespace
} // namespace reports_tests
