#pragma once
// A program folder with an empty database (hospital テスト病院, department 精神科), the clock at
// 2024-05-08 09:05:07, the printouts registered and every job drawn on a recording device;
// rows are added by each test.

#include "lists/launch.h"
#include "lists/listfixture.h"
#include "platform/print/lineprinter.h"
#include "printouts/printouts.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace printout_tests {

using list_tests::Kind;
using list_tests::ListForm;
using Item = print::RecordingLineDevice::Item;

inline const QDateTime kNow(QDate(2024, 5, 8), QTime(9, 5, 7));

class PrintoutFixture : public list_tests::ListFixture {
public:
    PrintoutFixture() : ListFixture(false), c(folder.open()) {
        folder.setNow(kNow);
        c.execute(QStringLiteral("UPDATE 病院名 SET 病院名0 = 'テスト病院', 診療担当科名 = '精神科'"));
        print::setLineDeviceFactory([this] { return device; });
        printouts::registerPrintouts();
    }
    ~PrintoutFixture() {
        closeAll();
        print::setLineDeviceFactory({});
        lists::commands::admDisRecord = lists::commands::admDisPlanList = nullptr;
        lists::commands::liaisonCaseRecord = lists::commands::palliativeCaseRecord = nullptr;
    }

    std::shared_ptr<print::RecordingLineDevice> device = std::make_shared<print::RecordingLineDevice>();
    db::Connection c;

    void insert(const QString& table, const QVariantMap& values) {
        QStringList marks;
        for (qsizetype i = 0; i < values.size(); ++i)
            marks.append(QStringLiteral("?"));
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, values.keys().join(u", "), marks.join(u", ")),
                  values.values());
    }
    void patient(int chart, const QString& name, const QVariant& born = QStringLiteral("1980-01-01"),
                 int sex = 1) {
        insert(QStringLiteral("患者情報"), {{QStringLiteral("カルテID"), chart},
                                            {QStringLiteral("氏名"), name},
                                            {QStringLiteral("生年月日"), born},
                                            {QStringLiteral("性別"), sex}});
    }
    // An admission (外入の別 0) of a patient, from `in` to `out` (either may be NULL).
    void admission(int chart, const QVariant& in, const QVariant& out = {}, QVariantMap more = {}) {
        more.insert(QStringLiteral("カルテID"), chart);
        more.insert(QStringLiteral("外入の別"), 0);
        more.insert(QStringLiteral("入院日"), in);
        more.insert(QStringLiteral("退院日"), out);
        insert(QStringLiteral("入退院情報"), more);
    }
    // An outpatient course (外入の別 -1), a case from `start` to `end` when flagged.
    void course(int chart, const QVariant& start, const QVariant& end = {}, QVariantMap more = {}) {
        more.insert(QStringLiteral("カルテID"), chart);
        more.insert(QStringLiteral("外入の別"), -1);
        more.insert(QStringLiteral("初診日"), start);
        more.insert(QStringLiteral("終診日"), end);
        insert(QStringLiteral("入退院情報"), more);
    }

    // Runs a printout through its window's menu item.
    ListForm* run(Kind kind, const char* item) {
        ListForm* w = open(kind);
        QAction* action = w->menuItem(QString::fromLatin1(item));
        EXPECT_NE(action, nullptr) << item;
        EXPECT_TRUE(action != nullptr && action->isEnabled()) << item;
        if (action != nullptr)
            action->trigger();
        return w;
    }

    const QList<Item>& items() const { return device->items(); }
};

// The date of a day relative to the fixture's today, as stored.
inline QString day(int offset) {
    return kNow.date().addDays(offset).toString(Qt::ISODate);
}

// The printed lines: the items of each (page, y) joined by "|", in order of printing.
inline QStringList lines(const QList<Item>& items) {
    QStringList out;
    int page = -1;
    double y = -1;
    for (const Item& i : items) {
        if (i.page == page && i.at.y() == y)
            out.last() += u'|' + i.text;
        else
            out.append(i.text);
        page = i.page;
        y = i.at.y();
    }
    return out;
}

// The lines printed after the line `from` up to (not including) the line `to` (or the end).
inline QStringList linesBetween(const QStringList& all, const QString& from, const QString& to = {}) {
    const qsizetype start = all.indexOf(from);
    if (start < 0)
        return {QStringLiteral("<no line ") + from + u'>'};
    const qsizetype end = to.isEmpty() ? all.size() : all.indexOf(to, start);
    return all.mid(start + 1, (end < 0 ? all.size() : end) - start - 1);
}

// The first item with the text, or nullptr.
inline const Item* findItem(const QList<Item>& items, const QString& text) {
    for (const Item& i : items)
        if (i.text == text)
            return &i;
    return nullptr;
}

} // namespace printout_tests
