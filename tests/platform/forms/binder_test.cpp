/*
 * Binds form controls to the fields of a recordset over a temporary database and checks both
 * directions, loading and saving. Binding a control loads it at once, and load repeats this for
 * the current row after a move or a filter. writeBack puts the changed values into the recordset
 * and returns how many there were; update then stores them. The saved results are read through a
 * separate connection, so they show what reached the database and not what the recordset holds.
 */
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/forms/binder.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("試験用");

// One patient row; a second connection plays another PC.
class BinderTest : public ::testing::Test {
protected:
    // The connection that creates the tables ends with this method; the tests work through another
    // one on the same path. The combo's list knows the IDs 1 and 2 only, so the 介護度 of row 1,
    // which is 2, has a text and the 99 of row 2 has none.
    void SetUp() override {
        path = dir.filePath(QStringLiteral("b.mdb"));
        db::Connection c = db::Connection::create(path, kPassword);
        c.executeScript(QStringLiteral("CREATE TABLE 患者 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 氏名 TEXT, "
                                       "介護保険 INTEGER NOT NULL DEFAULT 0,"
                                       " 介護度 INTEGER, 生年月日 TEXT, 備考 TEXT);"
                                       "INSERT INTO 患者 VALUES (1, '山田', -1, 2, '2000-03-15', '旧い備考');"
                                       "INSERT INTO 患者 VALUES (2, '佐藤', 0, 99, NULL, NULL);"));
        connection = db::Connection::open(path, kPassword);
        rs = std::make_unique<db::Recordset>(connection, QStringLiteral("SELECT * FROM 患者 ORDER BY ID"));
        level.setItems({{qlonglong(1), QStringLiteral("-")}, {qlonglong(2), QStringLiteral("要介護1")}});
    }
    QVariant stored(const QString& column, int key) const {
        return db::Connection::open(path, kPassword)
            .scalar(QStringLiteral("SELECT %1 FROM 患者 WHERE ID = ?").arg(column), {key});
    }

    // Members are destroyed in reverse order: the recordset goes before the connection it reads
    // from, and the folder is removed last.
    QTemporaryDir dir;
    QString path;
    db::Connection connection;
    std::unique_ptr<db::Recordset> rs;
    forms::TextBox id, name;
    forms::CheckBox care;
    forms::DataCombo level;
    forms::DTPicker birth;
    forms::MemoBox note;
};

TEST_F(BinderTest, LoadsInBindingOrderWithChangeLogicRunning) {
    QStringList order;
    QString nameWhenCareRan;
    // A start value that is not null, so that the isNull check below proves the handler ran and
    // read the combo.
    QVariant levelWhenCareRan = QStringLiteral("not run");
    QObject::connect(&name, &forms::TextBox::valueChanged, [&] { order << QStringLiteral("name"); });
    QObject::connect(&care, &forms::CheckBox::valueChanged, [&](int v) {
        order << QStringLiteral("care");
        nameWhenCareRan = name.text();
        levelWhenCareRan = level.value();
        level.setEnabled(v == forms::CheckBox::Ticked); // the editors' layout rule
    });
    QObject::connect(&level, &forms::DataCombo::valueChanged, [&] { order << QStringLiteral("level"); });
    QObject::connect(&birth, &forms::DTPicker::valueChanged, [&] { order << QStringLiteral("birth"); });
    // Disabled beforehand, so that finding it enabled after binding proves the care handler ran.
    level.setEnabled(false);

    forms::Binder binder(rs.get());
    binder.bind(&name, QStringLiteral("氏名"));
    binder.bind(&care, QStringLiteral("介護保険"));
    binder.bind(&level, QStringLiteral("介護度"));
    binder.bind(&birth, QStringLiteral("生年月日"));

    EXPECT_EQ(order, (QStringList{u"name"_qs, u"care"_qs, u"level"_qs, u"birth"_qs}));
    EXPECT_EQ(nameWhenCareRan, QStringLiteral("山田")); // bound before: already loaded
    EXPECT_TRUE(levelWhenCareRan.isNull());             // bound after: not yet
    EXPECT_TRUE(level.isEnabled());
    EXPECT_EQ(level.text(), QStringLiteral("要介護1"));
    EXPECT_EQ(birth.date(), QDate(2000, 3, 15));

    // Moving on reloads in the same order; the unticked box disables the combo again.
    rs->moveNext();
    order.clear();
    // Row 2 differs from row 1 in each bound field, so each control signals exactly once.
    binder.load();
    EXPECT_EQ(order, (QStringList{u"name"_qs, u"care"_qs, u"level"_qs, u"birth"_qs}));
    EXPECT_FALSE(level.isEnabled());
    EXPECT_FALSE(binder.isChanged());
}

TEST_F(BinderTest, WritesBackOnlyWhatChanged) {
    forms::Binder binder(rs.get());
    binder.bind(&id, QStringLiteral("ID"));
    binder.bind(&name, QStringLiteral("氏名"));
    binder.bind(&care, QStringLiteral("介護保険"));
    binder.bind(&level, QStringLiteral("介護度"));
    binder.bind(&birth, QStringLiteral("生年月日"));
    binder.bind(&note, QStringLiteral("備考"));
    // Freshly bound controls equal the row, so nothing is written and the recordset does not enter
    // edit mode.
    EXPECT_EQ(binder.writeBack(), 0);
    EXPECT_EQ(rs->editMode(), db::EditMode::None);

    // Another PC edits the note meanwhile; here only the box is unticked.
    db::Connection::open(path, kPassword)
        .execute(QStringLiteral("UPDATE 患者 SET 備考 = '別のPCの備考' WHERE ID = 1"));
    // Row 1 holds -1, so the click clears the box and 0 is the value to write.
    care.click();
    EXPECT_TRUE(binder.isChanged(&care));
    EXPECT_FALSE(binder.isChanged(&note));
    EXPECT_EQ(binder.writeBack(), 1);
    rs->update(); // compares only the written column: no conflict
    EXPECT_EQ(stored(u"介護保険"_qs, 1), QVariant(qlonglong(0)));
    EXPECT_EQ(stored(u"備考"_qs, 1), QVariant(QStringLiteral("別のPCの備考")));
    EXPECT_EQ(binder.writeBack(), 0); // written once

    // An unknown master ID shows empty and survives a save; a pick replaces it.
    rs->moveNext();
    binder.load();
    EXPECT_EQ(level.text(), QString());
    name.setText(QStringLiteral("佐藤二郎"));
    EXPECT_EQ(binder.writeBack(), 1);
    rs->update();
    EXPECT_EQ(stored(u"介護度"_qs, 2), QVariant(qlonglong(99)));
    // Index 0 is the entry with ID 1. This pick and the date are the two changes counted; the name
    // went out with the save before.
    level.setCurrentIndex(0);
    birth.setValue(QDate(1970, 1, 2));
    EXPECT_EQ(binder.writeBack(), 2);
    rs->update();
    EXPECT_EQ(stored(u"介護度"_qs, 2), QVariant(qlonglong(1)));
    EXPECT_EQ(stored(u"生年月日"_qs, 2), QVariant(QStringLiteral("1970-01-02")));
}

TEST_F(BinderTest, UnknownFieldFailsAndNoRowEmptiesTheControls) {
    forms::Binder binder(rs.get());
    try {
        // The field name is looked up while binding, so a wrong one shows here and not at the
        // first load.
        binder.bind(&name, QStringLiteral("無い列"));
        FAIL() << "bound to a missing column";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::kItemNotFound);
    }

    binder.bind(&name, QStringLiteral("氏名"));
    binder.bind(&care, QStringLiteral("介護保険"));
    rs->setFilter({{QStringLiteral("ID"), db::Op::Eq, QStringLiteral("5")}});
    binder.load();
    EXPECT_EQ(name.text(), QString());
    EXPECT_EQ(care.value(), forms::CheckBox::Clear);
    care.click();
    // The click changed the box, but with no current row there is nothing to write to: the result
    // is 0 and no error.
    EXPECT_EQ(binder.writeBack(), 0);
}

} // namespace
