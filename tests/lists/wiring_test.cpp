// The list windows with the commands this program registers: the record editors and the exports.

#include "listfixture.h"

#include "editors/recordeditor.h"
#include "lists/launch.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/textbox.h"

#include <QPushButton>

#include <QAction>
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

TEST(ListWiring, AnEditorNotYetInTheProgramOpensNothing) {
    ListFixture f;
    lists::registerCommands();
    ListForm* w = f.open(Kind::OutPts);
    w->DataGrid1->setFocus();
    QTest::keyClick(w->DataGrid1, Qt::Key_Return);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(w->DataGrid1->isVisible());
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
