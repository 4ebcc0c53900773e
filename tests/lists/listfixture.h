#pragma once
// A program folder with a small fixed set of patients and episodes (today 2024-07-31, noon), and
// the list windows opened on it through the windows' own openers.

#include "core/corefixture.h"
#include "core/hospitaldata.h"
#include "lists/listform.h"
#include "platform/forms/datagrid.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace list_tests {

using core_tests::ProgramEnded;
using lists::Kind;
using lists::ListForm;

inline const QString kHospital = QStringLiteral("テスト病院");

// Episodes by 入退院ID (today is 2024-07-31):
//  1 admission of chart 1 since 07-01, no discharge, its doctor no master row  -> current
//  2 admission of chart 12, 06-01 to today                                      -> current and discharged
//  3 admission of chart 120 from tomorrow                                       -> no inpatient mode
//  4 admission of chart 312, 05-01 to 07-20                                     -> discharged
//  5 admission of chart 1, 07-10 to 08-10, discharge planned                    -> current, planned discharge
//  6 liaison of chart 12 without 初診日                                         -> no liaison mode
//  7 liaison of chart 120 since 07-01                                           -> ongoing liaison
//  8 liaison of chart 312, 06-01 to 07-30                                       -> finished liaison
//  9 palliative case K2 of chart 1 since 07-01                                  -> ongoing palliative
// 10 palliative case K1 of chart 12, 06-01 to today                             -> ongoing and finished
// 11 outpatient course of chart 120 with a planned admission                    -> other, planned admission
// 12 admission of chart 312 without dates                                       -> no inpatient mode
inline void addFixtureRows(const db::Connection& c) {
    c.execute(QStringLiteral("UPDATE 病院名 SET 病院名0 = ?"), {kHospital});
    c.execute(QStringLiteral("INSERT INTO 主治医 (主治医) VALUES ('鈴木')")); // 主治医ID 2
    struct Patient {
        int id;
        const char16_t* name;
        const char16_t* kana;
        const char* born;
    };
    const Patient patients[] = {
        {1, u"田中一郎", u"たなかいちろう", "1970-08-01"},
        {12, u"山田花子", u"やまだはなこ", "1980-01-01"},
        {120, u"高橋次郎", u"たかはしじろう", "1990-07-31"},
        {312, u"佐藤三郎", u"さとうさぶろう", "2000-03-15"},
    };
    for (const Patient& p : patients)
        c.execute(
            QStringLiteral("INSERT INTO 患者情報 (カルテID, 氏名, かな氏名, 生年月日) VALUES (?, ?, ?, ?)"),
            {p.id, QString::fromUtf16(p.name), QString::fromUtf16(p.kana), QString::fromLatin1(p.born)});
    struct Episode {
        int id;
        int chart;
        int outpatient;   // 外入の別
        const char* from; // 入院日 or 初診日
        const char* to;   // 退院日 or 終診日
        int liaison;
        int palliative;
        const char* caseNo;
        int plannedDischarge;
        int plannedAdmission;
        int doctor;
    };
    const Episode episodes[] = {
        {1, 1, 0, "2024-07-01", nullptr, 0, 0, nullptr, 0, 0, 99},
        {2, 12, 0, "2024-06-01", "2024-07-31", 0, 0, nullptr, 0, 0, 2},
        {3, 120, 0, "2024-08-01", nullptr, 0, 0, nullptr, 0, 0, 2},
        {4, 312, 0, "2024-05-01", "2024-07-20", 0, 0, nullptr, 0, 0, 2},
        {5, 1, 0, "2024-07-10", "2024-08-10", 0, 0, nullptr, -1, 0, 2},
        {6, 12, -1, nullptr, nullptr, -1, 0, nullptr, 0, 0, 2},
        {7, 120, -1, "2024-07-01", nullptr, -1, 0, nullptr, 0, 0, 2},
        {8, 312, -1, "2024-06-01", "2024-07-30", -1, 0, nullptr, 0, 0, 2},
        {9, 1, -1, "2024-07-01", nullptr, 0, -1, "K2", 0, 0, 2},
        {10, 12, -1, "2024-06-01", "2024-07-31", 0, -1, "K1", 0, 0, 2},
        {11, 120, -1, nullptr, nullptr, 0, 0, nullptr, 0, -1, 2},
        {12, 312, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 2},
    };
    const auto text = [](const char* s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
    for (const Episode& e : episodes) {
        const bool admission = e.outpatient == 0;
        c.execute(
            QStringLiteral(
                "INSERT INTO 入退院情報 (入退院ID, カルテID, 外入の別, 入院日, 退院日, 初診日, 終診日, "
                "リエゾン, 緩和チェック, 緩和カルテID, 退院予約する, 入院予約する, 主治医①, 一時診断名) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {e.id, e.chart, e.outpatient, admission ? text(e.from) : QVariant(),
             admission ? text(e.to) : QVariant(), admission ? QVariant() : text(e.from),
             admission ? QVariant() : text(e.to), e.liaison, e.palliative, text(e.caseNo), e.plannedDischarge,
             e.plannedAdmission, e.doctor, QStringLiteral("診断%1").arg(e.id)});
        c.execute(QStringLiteral("INSERT INTO 検査情報 (入退院ID) VALUES (?)"), {e.id});
    }
}

class ListFixture : public core_tests::CoreFixture {
public:
    explicit ListFixture(bool rows = true) {
        if (rows)
            addFixtureRows(folder.open());
        lists::registerListWindows();
    }
    ~ListFixture() { closeAll(); }

    // Opens a list window as the main menu does, and waits until it is the active window.
    ListForm* open(Kind kind) {
        QWidget* w = core::listWindowOpener(kind)();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return dynamic_cast<ListForm*>(w);
    }

    static void closeAll() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        core::UnloadSettingsWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The 入退院ID of the rows the grid shows, in order.
inline QList<int> shownEpisodes(ListForm* w) {
    QList<int> ids;
    db::Recordset& r = w->list();
    const int field = r.fieldIndex(QStringLiteral("入退院ID"));
    for (int i = 0; i < r.recordCount(); ++i)
        ids.append(r.valueAt(i, field).toInt());
    EXPECT_EQ(w->DataGrid1->model()->rowCount(), ids.size());
    return ids;
}

// Makes the grid's row of episode `id` the current one (in its first shown column); false when the
// list does not show it.
inline bool selectEpisode(ListForm* w, int id) {
    const int row = shownEpisodes(w).indexOf(id);
    if (row < 0)
        return false;
    int column = 0;
    while (w->DataGrid1->isColumnHidden(column))
        ++column;
    w->DataGrid1->setCurrentIndex(w->DataGrid1->model()->index(row, column));
    return true;
}

// A text of the grid as shown (format applied), by row and field.
inline QString cellText(ListForm* w, int row, const QString& field) {
    auto* m = w->DataGrid1->gridModel();
    return m->data(m->index(row, m->columnOf(field))).toString();
}

} // namespace list_tests
