/*
 * Gives editor tests their episodes, their user input and their view of what was stored. Rows go
 * in through insertRow, which addPatient and addEpisode call after filling in the linking columns;
 * the key addEpisode returns is what an editor is loaded on and what stored reads back. Input
 * reaches a picker as simulated mouse and key events, so the editor's own handlers run. Message
 * boxes gather in the fixture's shared list, which expectFinishedPeriodLocks empties before
 * counting.
 */
#include "editors/editorfixture.h"

#include "core/hospitaldata.h"
#include "editors/statements.h"

#include "platform/forms/dtpicker.h"
#include "support/layoutcheck.h"

#include <QApplication>
#include <QDateEdit>
#include <QTest>

namespace editor_tests {

void touch(forms::DTPicker* picker, Touch how) {
    if (how == Touch::Mouse) {
        QTest::mousePress(picker->dateEdit(), Qt::LeftButton);
        QTest::mouseRelease(picker->dateEdit(), Qt::LeftButton);
    } else if (how == Touch::Keyboard) {
        QTest::keyClick(picker->dateEdit(), Qt::Key_Up);
    } else {
        // With everything selected, the eight digits replace the date shown instead of being typed
        // into it.
        picker->dateEdit()->selectAll();
        QTest::keyClicks(picker->dateEdit(), QStringLiteral("20240105"));
    }
}

const char* touchName(Touch how) {
    return how == Touch::Mouse ? "mouse" : how == Touch::Keyboard ? "keyboard" : "typing";
}

// Members are built in declaration order, so fx must stay declared before c, whose connection is
// opened from its folder.
EditorTest::EditorTest() : c(fx.folder.open()) {}

void expectTabLaidOut(QWidget* editor, QTabWidget* tabs, int tab, const QString& name) {
    SCOPED_TRACE(tab);
    tabs->setCurrentIndex(tab);
    testing_support::expectLaidOut(editor, QStringLiteral("%1_tab%2").arg(name).arg(tab));
}

void expectTabsLaidOut(QWidget* editor, QTabWidget* tabs, const QString& name) {
    for (int tab = 0; tab < tabs->count(); ++tab)
        expectTabLaidOut(editor, tabs, tab, name);
}

void EditorTest::expectFinishedPeriodLocks(forms::DTPicker* start, forms::DTPicker* end, Touch how,
                                           const QString& message) {
    fx.boxes.clear();
    const QDate startDate = start->date();
    touch(end, how); // an edit that goes through
    EXPECT_TRUE(end->isEnabled());
    EXPECT_TRUE(fx.boxes.isEmpty());
    // Taken after the touch, which may itself have changed the date; the locked picker is later
    // held to this value.
    const QDate endDate = end->date();

    touch(start, how);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(start->date(), startDate);
    // Stops this helper here when the list is empty, as the next lines index its first entry.
    ASSERT_EQ(fx.boxes.size(), 1);
    EXPECT_EQ(fx.boxes[0].text, message);
    EXPECT_EQ(fx.boxes[0].style, 64);
    touch(start, how); // disabled: no second message
    EXPECT_EQ(fx.boxes.size(), 1);

    touch(end, how);
    EXPECT_FALSE(end->isEnabled());
    EXPECT_EQ(end->date(), endDate);
    EXPECT_EQ(fx.boxes.size(), 1);
}

void EditorTest::TearDown() {
    // An editor already destroyed has left its QPointer null, and deleting null does nothing.
    for (const QPointer<editors::RecordEditor>& e : editors_)
        delete e.data();
    core::UnloadSettingsWindow();
    QApplication::processEvents();
}

void EditorTest::insertRow(const QString& table, const QVariantMap& columns) {
    QStringList names;
    QStringList marks;
    QVariantList values;
    // One pass fills all three lists, so each mark lines up with its value: columns a and b give
    // ("a", "b") VALUES (?, ?).
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names.append(QStringLiteral("\"%1\"").arg(it.key()));
        marks.append(QStringLiteral("?"));
        values.append(it.value());
    }
    c.execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                  .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

void EditorTest::addPatient(int chart, const QVariantMap& columns) {
    QVariantMap all = columns;
    all.insert(QStringLiteral("カルテID"), chart);
    insertRow(QStringLiteral("患者情報"), all);
}

qlonglong EditorTest::addEpisode(int chart, const QVariantMap& columns, bool examination) {
    QVariantMap all = columns;
    all.insert(QStringLiteral("カルテID"), chart);
    if (!all.contains(QStringLiteral("外入の別")))
        all.insert(QStringLiteral("外入の別"), 0);
    insertRow(QStringLiteral("入退院情報"), all);
    // Read before the examination row goes in, since that insert would replace the last row id.
    const qlonglong key = c.lastInsertRowId();
    if (examination)
        insertRow(QStringLiteral("検査情報"), {{QStringLiteral("入退院ID"), key}});
    return key;
}

QVariant EditorTest::stored(qlonglong key, const QString& column) {
    return storedBy(db::sqlText(editors::sql::kEpisodeRecordByKey), key, column);
}

QVariant EditorTest::storedBy(const QString& statement, const QVariant& key, const QString& column) {
    db::Statement s = c.prepare(statement);
    s.bind(1, key);
    if (!s.next())
        return QVariant(QStringLiteral("(no row)"));
    // The leftmost match wins, so a bare name shared by joined tables needs its "table.column"
    // form to reach a later one.
    for (int i = 0; i < s.columnCount(); ++i) {
        const QString qualified = s.tableName(i) + u'.' + s.columnName(i);
        if (qualified == column || s.columnName(i) == column)
            return s.value(i);
    }
    return QVariant(QStringLiteral("(no column)"));
}

} // namespace editor_tests
