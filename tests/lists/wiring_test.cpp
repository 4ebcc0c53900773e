// The list windows with the commands this program registers: the record editors and the exports.

#include "listfixture.h"

#include "csv/csvreader.h"
#include "editors/recordeditor.h"
#include "lists/csv/csvexport.h"
#include "lists/launch.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"

#include <QPushButton>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QTimer>

using namespace list_tests;

TEST(ListWiring, EnterOpensTheInpatientEditorOnTheCurrentRow) {
    ListFixture f;
    lists::registerCommands();
    ListForm* w = f.open(Kind::InPts);
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (auto* editor = dynamic_cast<editors::RecordEditor*>(QApplication::activeModalWidget())) {
            shown = editor->objectName() + u':' + editor->Text1->text();
            editor->Command1->click();
        }
    });
    w->DataGrid1->setFocus();
    QTest::keyClick(w->DataGrid1, Qt::Key_Return);
    EXPECT_EQ(shown, QStringLiteral("frmInPt:5"));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(w->DataGrid1->isVisible());
}

// The outpatient list opens a course in frmOutPt; a course saved as a palliative case opens the
// palliative-care editor from then on.
TEST(ListWiring, TheOutpatientListChoosesTheEditorByThePalliativeFlag) {
    ListFixture f;
    lists::registerCommands();
    ListForm* w = f.open(Kind::OutPts);
    // Enter on the episode's row; the editor it opens is noted, and closed: saved as a palliative
    // case, or left as it was.
    QString shown;
    const auto enterOn = [w, &shown](int episode, bool savePalliative) {
        shown.clear();
        QTimer::singleShot(0, [&shown, savePalliative] {
            auto* editor = dynamic_cast<editors::RecordEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            shown = editor->objectName() + u':' + editor->Text1->text();
            if (savePalliative)
                editor->findChild<QCheckBox*>(QStringLiteral("Check15"))->click();
            (savePalliative ? editor->Command2 : editor->Command1)->click();
        });
        ASSERT_TRUE(selectEpisode(w, episode));
        w->DataGrid1->setFocus();
        QTest::keyClick(w->DataGrid1, Qt::Key_Return);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_TRUE(w->DataGrid1->isVisible());
    };
    enterOn(11, true);
    EXPECT_EQ(shown, QStringLiteral("frmOutPt:11"));
    // The requery shows the saved flag; the row now opens the palliative-care editor.
    enterOn(11, false);
    EXPECT_EQ(w->currentText(QStringLiteral("緩和チェック")), QStringLiteral("-1"));
    EXPECT_EQ(shown, QStringLiteral("frmKanwaPt:11"));
    EXPECT_FALSE(forms::isBusy());
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST(ListWiring, ExportItemsAreEnabled) {
    ListFixture f;
    lists::registerCommands();
    for (const Kind kind : {Kind::InPts, Kind::OutPts, Kind::AllPts}) {
        ListForm* w = f.open(kind);
        EXPECT_TRUE(w->menuItem(QStringLiteral("mnuToolDataExCsv"))->isEnabled());
        ListFixture::closeAll();
    }
}

// Each of the eleven export items, chosen on its window, writes the rows of its selection under
// its column set to the file chosen, and says where. The counts tell the selections apart.
TEST(ListWiring, EachExportItemWritesItsExport) {
    ListFixture f;
    // A palliative case ended yesterday: only in the exports of all palliative cases.
    f.folder.open().execute(
        u"INSERT INTO 入退院情報 (入退院ID, カルテID, 外入の別, 初診日, 終診日, 緩和チェック, 緩和カルテID) "
        u"VALUES (13, 312, -1, '2024-06-01', '2024-07-30', -1, 'K3')"_qs);
    lists::registerCommands();
    QString chosen;
    lists::setSaveDialog([&chosen](QWidget*, const QString&, const QString&) { return chosen; });
    using Id = lists::CsvExportId;
    struct Case {
        Id id;
        const char16_t* firstColumn;
        int columns; // 0: every stored column, not counted here
        int rows;
    };
    const Case cases[] = {
        {Id::InPts, u"カルテID", 29, 3},           {Id::Discharged, u"カルテID", 29, 2},
        {Id::AllPts, u"カルテID", 38, 13},         {Id::RawData, u"患者情報.カルテID", 0, 13},
        {Id::OutPts, u"カルテID", 28, 7},          {Id::LiaisonNow, u"カルテID", 28, 1},
        {Id::LiaisonAll, u"カルテID", 28, 3},      {Id::KanwaNow, u"カルテID", 50, 2},
        {Id::KanwaNowKeitai, u"入院科", 17, 2},    {Id::KanwaAll, u"カルテID", 50, 3},
        {Id::ResearchConsult, u"カルテID", 50, 3},
    };
    ASSERT_EQ(std::size(cases), lists::csvExports().size());
    for (const Case& c : cases) {
        const lists::CsvExport& e = lists::csvExport(c.id);
        const QString name = QString::fromUtf16(e.name);
        SCOPED_TRACE(name.toStdString());
        Kind kind = Kind::InPts;
        for (Kind k : {Kind::InPts, Kind::OutPts, Kind::AllPts})
            if (QString::fromLatin1(lists::windowTable(k).objectName) == QString::fromUtf16(e.window))
                kind = k;
        ListForm* w = f.open(kind);
        ASSERT_EQ(w->objectName(), QString::fromUtf16(e.window));
        QAction* item = w->menuItem(QString::fromUtf16(e.menuItem));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf16(e.caption));
        ASSERT_TRUE(item->isEnabled());

        chosen = f.folder.file(name + u".txt"_qs);
        f.boxes.clear();
        item->trigger();
        QFile file(f.folder.file(name + u".CSV"_qs));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<csvtest::Record> written = csvtest::parse(file.readAll());
        ASSERT_FALSE(written.isEmpty());
        EXPECT_EQ(written[0].first().text, QString::fromUtf16(c.firstColumn));
        if (c.columns != 0) {
            EXPECT_EQ(written[0].size(), c.columns);
        }
        EXPECT_EQ(written.size() - 1, c.rows);
        ASSERT_EQ(f.boxes.size(), 1);
        EXPECT_EQ(f.boxes[0].text, u"データを "_qs + QDir::toNativeSeparators(f.folder.path() + u'/') + name +
                                       u".CSV に保存しました。"_qs);
        EXPECT_EQ(f.boxes[0].style, 0);
        EXPECT_TRUE(w->DataGrid1->isVisible());
        EXPECT_FALSE(forms::isBusy());
        ListFixture::closeAll();
    }
    lists::setSaveDialog({});
}

TEST(ListWiring, AnEditSavedInTheEditorShowsInTheList) {
    ListFixture f;
    lists::registerCommands();
    ListForm* w = f.open(Kind::InPts);
    QTimer::singleShot(0, [] {
        auto* editor = dynamic_cast<editors::RecordEditor*>(QApplication::activeModalWidget());
        if (editor == nullptr) {
            ADD_FAILURE() << "no modal editor";
            return;
        }
        editor->findChild<forms::TextBox*>(QStringLiteral("Text8"))
            ->setText(QStringLiteral("うつ病エピソード"));
        editor->findChild<forms::DTPicker*>(QStringLiteral("DTPicker6"))->setValue(QDate(2024, 7, 31));
        editor->Command2->click(); // save and close
    });
    w->DataGrid1->setFocus();
    QTest::keyClick(w->DataGrid1, Qt::Key_Return); // the first row: episode 5
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const int row = shownEpisodes(w).indexOf(5);
    ASSERT_GE(row, 0) << "discharged today, still current";
    EXPECT_EQ(cellText(w, row, QStringLiteral("一時診断名")), QStringLiteral("うつ病エピソード"));
    EXPECT_EQ(f.folder.open().scalar(QStringLiteral("SELECT 退院日 FROM 入退院情報 WHERE 入退院ID = 5")),
              QVariant(QStringLiteral("2024-07-31")));
}
