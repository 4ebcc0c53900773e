/*
 * Runs the data grid and its model against a real database file, rebuilt in a temporary directory
 * for each test. The fixture writes three rows and opens one recordset on them; a test hands that
 * recordset to a grid, moves or edits through either side, and compares the two. Grid and
 * recordset share one current record, so a move on one must show on the other. Saved values are
 * read back through a separate connection, which tells a pending edit from a stored one.
 */
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/messagebox.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("試験用");

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("g.mdb"));
        db::Connection c = db::Connection::create(path, kPassword);
        // The keys come out as 1, 2 and 3 in insertion order, so the tests take row r to hold key
        // r + 1. The NULL date supplies the empty cell, and the length check supplies a save that
        // the database refuses.
        c.executeScript(QStringLiteral("CREATE TABLE 主治医 (主治医ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                       "主治医 TEXT CHECK(length(主治医) <= 5),"
                                       " 入院日 TEXT);"
                                       "INSERT INTO 主治医 (主治医, 入院日) VALUES ('-', NULL), ('田中', "
                                       "'2024-07-31'), ('鈴木', '2023-01-05');"));
        connection = db::Connection::open(path, kPassword);
        rs = std::make_unique<db::Recordset>(connection, QStringLiteral("SELECT * FROM 主治医"));
    }
    QList<forms::GridColumn> columns() const {
        // An empty caption falls back to the field name. The key column is hidden but stays in the
        // list, so model column numbers are positions in this list: 0 is the key, 2 the date.
        return {{QStringLiteral("主治医ID"), {}, 0, Qt::AlignLeft, {}, true},
                {QStringLiteral("主治医"), QStringLiteral("医師"), 795, Qt::AlignHCenter, {}, false},
                {QStringLiteral("入院日"),
                 {},
                 1005,
                 Qt::AlignHCenter,
                 forms::DisplayFormat::date(u"yy/MM/dd"_qs),
                 false}};
    }
    // Opens the file anew on each call, so it sees what has been written there and not what the
    // recordset still holds as an edit.
    QVariant stored(const QString& sql) const { return db::Connection::open(path, kPassword).scalar(sql); }

    // Members are destroyed in reverse order: the recordset goes before its connection, and the
    // directory is removed last.
    QTemporaryDir dir;
    QString path;
    db::Connection connection;
    std::unique_ptr<db::Recordset> rs;
};

TEST_F(GridTest, ShowsColumnsAsListedWithHiddenOnesStillReadable) {
    forms::DataGrid grid;
    grid.setRecordset(rs.get(), columns());
    const forms::DataGridModel& m = *grid.gridModel();
    ASSERT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnWidth(2), grid.pixels(1005));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("医師"));
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("入院日"));
    // Row 1 stores 2024-07-31, which the column's yy/MM/dd format shows as 24/07/31; the NULL in
    // row 0 shows as an empty string.
    EXPECT_EQ(m.data(m.index(1, 2)).toString(), QStringLiteral("24/07/31"));
    EXPECT_EQ(m.data(m.index(0, 2)).toString(), QString());
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), QStringLiteral("2"));
    // The column asks for horizontal centring alone; the model adds the vertical part.
    EXPECT_EQ(m.data(m.index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(m.columnOf(QStringLiteral("主治医ID")), 0);
    forms::GridColumn missing;
    missing.field = QStringLiteral("無い列");
    EXPECT_THROW(grid.setRecordset(rs.get(), {missing}), db::Error);
}

TEST_F(GridTest, ARowIsCurrentWheneverTheListHasRows) {
    forms::DataGrid grid;
    grid.setRecordset(rs.get(), columns());
    EXPECT_EQ(grid.currentRecord(), 0);
    EXPECT_EQ(grid.currentIndex().row(), 0);

    grid.setCurrentIndex(grid.gridModel()->index(1, 1)); // the user moves
    EXPECT_EQ(rs->position(), 1);
    // currentValue gives the stored value, here from the hidden column, while currentText gives
    // the text as the column formats it.
    EXPECT_EQ(grid.gridModel()->currentValue(QStringLiteral("主治医ID")), QVariant(qlonglong(2)));
    EXPECT_EQ(grid.gridModel()->currentText(QStringLiteral("入院日")), QStringLiteral("24/07/31"));

    rs->moveNext(); // EOF behind the grid's back, then a requery
    rs->requery();
    grid.refresh();
    EXPECT_EQ(grid.currentRecord(), 0);
    // The rows are 0 to 2, so position 3 is past the last one. The refresh moves the recordset
    // itself back to row 0, not just the grid's highlight.
    rs->moveTo(3);
    grid.refresh();
    EXPECT_EQ(rs->position(), 0);

    // No row matches this filter. The current record becomes -1, and reading a current value
    // throws instead of returning an empty one.
    rs->setFilter({{QStringLiteral("主治医"), db::Op::Eq, QStringLiteral("誰も")}});
    grid.refresh();
    EXPECT_EQ(grid.gridModel()->rowCount(), 0);
    EXPECT_EQ(grid.currentRecord(), -1);
    try {
        (void)grid.gridModel()->currentValue(QStringLiteral("主治医ID"));
        FAIL() << "read a row of an empty list";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), forms::kGridNoCurrentRow);
    }
}

TEST_F(GridTest, NewRowLineAddsARecordAndLeavingARowSavesIt) {
    forms::DataGrid grid;
    grid.setEditable(true);
    grid.setAllowAddNew(true);
    grid.setRecordset(rs.get(), columns());
    forms::DataGridModel& m = *grid.gridModel();
    // Three records plus the line for a new one, which sits at index 3 and is counted as a row.
    ASSERT_EQ(m.rowCount(), 4);
    EXPECT_TRUE(m.isNewRowLine(3));
    EXPECT_EQ(m.headerData(3, Qt::Vertical).toString(), QStringLiteral("*"));

    grid.setCurrentIndex(m.index(3, 1));
    ASSERT_TRUE(m.setData(m.index(3, 1), QStringLiteral("高橋")));
    EXPECT_EQ(rs->editMode(), db::EditMode::Adding);
    EXPECT_EQ(m.data(m.index(3, 1)).toString(), QStringLiteral("高橋"));
    EXPECT_EQ(stored(u"SELECT count(*) FROM 主治医"_qs), QVariant(qlonglong(3))); // not before leaving

    grid.setCurrentIndex(m.index(1, 1));
    // The saved record takes index 3 and a fresh new-row line follows at 4, hence five rows. The
    // key 4 was assigned by the database, and the model shows it without a further refresh by the
    // caller.
    EXPECT_EQ(m.rowCount(), 5);
    EXPECT_TRUE(m.isNewRowLine(4));
    EXPECT_EQ(stored(u"SELECT 主治医ID FROM 主治医 WHERE 主治医 = '高橋'"_qs), QVariant(qlonglong(4)));
    EXPECT_EQ(m.data(m.index(3, 0)).toString(), QStringLiteral("4"));

    // An edit in place is saved when the user leaves the row.
    ASSERT_TRUE(m.setData(m.index(1, 1), QStringLiteral("田中一")));
    grid.setCurrentIndex(m.index(2, 1));
    EXPECT_EQ(stored(u"SELECT 主治医 FROM 主治医 WHERE 主治医ID = 2"_qs), QVariant(QStringLiteral("田中一")));
}

TEST_F(GridTest, ARowThatCannotBeSavedIsReportedAndStaysCurrent) {
    forms::MessageRecorder recorder;
    forms::DataGrid grid;
    grid.setEditable(true);
    grid.setRecordset(rs.get(), columns());
    forms::DataGridModel& m = *grid.gridModel();
    grid.setCurrentIndex(m.index(1, 1));
    // Seven characters where the column allows five. setData accepts them because the check runs
    // in the database, when leaving the row tries to save.
    ASSERT_TRUE(m.setData(m.index(1, 1), QStringLiteral("とても長い名前")));
    grid.setCurrentIndex(m.index(2, 1));
    ASSERT_EQ(recorder.calls().size(), 1);
    EXPECT_EQ(recorder.calls()[0].style, forms::vbExclamation);
    // The move to row 2 is undone in both the record and the cell index, and the edit stays open,
    // so the typed text can still be corrected.
    EXPECT_EQ(grid.currentRecord(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(rs->editMode(), db::EditMode::Editing);
}

} // namespace
