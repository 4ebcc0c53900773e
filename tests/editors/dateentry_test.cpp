// A date typed or pasted into the date boxes of the windows, with real keys, clicks and
// input-method commits, read back where it ends up: the birth date the inpatient editor and the
// public-funding certificate store, the palliative case's first day (saved with Ctrl+S while the
// caret is still in the box), and the first day of the period the statistics window counts. And
// the way Tab and Shift+Tab go through every window holding date boxes.

#include "certificates/certfixture.h"

#include "certificates/frm32new.h"
#include "certificates/frmwelfare.h"
#include "editors/frmallpt.h"
#include "editors/frmkanwapt.h"
#include "editors/frmnewpt.h"
#include "editors/frmoutpt.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dtpicker.h"
#include "reports/frmstat.h"
#include "support/dateinput.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace certificate_tests {
namespace {

using namespace Qt::StringLiterals;
using testing_support::clickDateAt;

// A date box of a window, opened on a held date, and how the value it leaves is read back.
struct Box {
    QWidget* window = nullptr;
    forms::DTPicker* picker = nullptr;
    std::function<QString()> stored; // the value stored (or counted) once the input is done
};

QString isoText(const QVariant& value) {
    return value.isNull() ? u"(none)"_s : value.toDate().toString(Qt::ISODate);
}

// The control next to the picker that Tab (or Shift+Tab, `next` false) leaves to enter it.
QWidget* neighbour(forms::DTPicker* picker, bool next) {
    QWidget* w = next ? static_cast<QWidget*>(picker->dateEdit()) : picker->tickBox();
    for (int i = 0; i < 1000; ++i) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != picker && !picker->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->focusProxy() == nullptr)
            return w;
    }
    return nullptr;
}

class DateEntry : public CertificateTest {
protected:
    void SetUp() override {
        addPatient(1, {{s(u"氏名"), s(u"山田　太郎")}, {s(u"かな氏名"), s(u"やまだ　たろう")}});
        episode = addEpisode(1, {{s(u"入院日"), s(u"2024-07-01")}});
        addCertificate(2, {}, {{s(u"氏名"), s(u"川上　花子")}, {s(u"かな氏名"), s(u"かわかみ　はなこ")}});
        // The period's counts: one admission on each day a case may leave in the statistics
        // window, each under a diagnosis of its own, so the codes counted name the days counted.
        const struct {
            const char* code;
            QDate day;
        } counted[] = {{"F20", QDate(2026, 1, 1)}, {"F32", QDate(2005, 4, 10)}, {"F41", QDate(2005, 4, 20)}};
        int chart = 10;
        for (const auto& d : counted) {
            insertRow(u"診断名(ICD10)"_s,
                      {{u"診断名"_s, u"診断"_s}, {u"ICDコード"_s, QString::fromLatin1(d.code)}});
            const qlonglong diagnosis = c.lastInsertRowId();
            addPatient(chart, {{s(u"診断名①"), diagnosis}});
            addEpisode(chart, {{s(u"入院日"), d.day.toString(Qt::ISODate)}});
            countedDays.insert(QString::fromLatin1(d.code).left(2), d.day);
            ++chart;
        }
    }
    void TearDown() override {
        statWindows.clear();
        CertificateTest::TearDown();
    }
    void setBirthDate(int chart, const QVariant& day) {
        c.execute(u"UPDATE 患者情報 SET 生年月日 = ? WHERE カルテID = ?"_s,
                  {day.isNull() ? QVariant() : QVariant(day.toDate().toString(Qt::ISODate)), chart});
    }
    static QString saveWithCtrlS() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        return {};
    }

public: // the windows, as the cases name them
    Box inpatientEditor(const QVariant& held, const QVariant&) {
        setBirthDate(1, held);
        editors::frmInPt* e = openAs<editors::frmInPt>(episode);
        return {e, e->DTPicker1, [this] {
                    saveWithCtrlS();
                    return isoText(editor_tests::EditorTest::stored(episode, s(u"生年月日")));
                }};
    }
    // The palliative case's first day (開始日) on the editor's third tab.
    Box palliativeEditor(const QVariant& held, const QVariant&) {
        const qlonglong key = addEpisode(
            1, {{s(u"外入の別"), -1},
                {s(u"緩和チェック"), -1},
                {s(u"初診日"), held.isNull() ? QVariant() : QVariant(held.toDate().toString(Qt::ISODate))}});
        auto* e = openAs<editors::frmKanwaPt>(key);
        auto* picker = e->control<forms::DTPicker>("DTPicker5");
        e->findChild<QTabWidget*>()->setCurrentWidget([picker] {
            QWidget* page = picker;
            while (page->parentWidget() && !qobject_cast<QStackedWidget*>(page->parentWidget()))
                page = page->parentWidget();
            return page;
        }());
        return {e, picker, [this, key] {
                    saveWithCtrlS();
                    return isoText(editor_tests::EditorTest::stored(key, s(u"初診日")));
                }};
    }
    Box certificateWindow(const QVariant& held, const QVariant&) {
        setBirthDate(2, held);
        auto* w = CertificateTest::open<certificates::frm32New>(2);
        return {w, w->control<forms::DTPicker>("DTPicker1"), [this] {
                    saveWithCtrlS();
                    return isoText(CertificateTest::stored(2, s(u"生年月日")));
                }};
    }
    // The period runs up to the day after the date expected: the days the count found are those
    // from the date the window used on to that day.
    Box statisticsWindow(const QVariant&, const QVariant& expected) {
        auto& w = statWindows.emplace_back(std::make_unique<reports::frmStat>());
        w->DTPicker2->setValue(expected.toDate().addDays(1));
        w->show();
        reports::frmStat* window = w.get();
        return {window, window->DTPicker1, [this, window] {
                    QTest::mouseClick(window->Command1, Qt::LeftButton);
                    const QAbstractItemModel* m = window->DataGrid1->model();
                    QStringList days;
                    for (int row = 0; row < m->rowCount(); ++row)
                        days.append(
                            countedDays.value(m->data(m->index(row, 0)).toString()).toString(Qt::ISODate));
                    days.sort();
                    return days.isEmpty() ? u"(nothing counted)"_s : days.join(u", "_s);
                }};
    }

protected:
    qlonglong episode = 0;
    QHash<QString, QDate> countedDays; // by the code's first two characters, as the grid shows it
    std::vector<std::unique_ptr<reports::frmStat>> statWindows;
};

TEST_F(DateEntry, TheDateStoredIsTheDateTypedOrTheOldOneWithThePartEditedHoweverTheBoxWasReached) {
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    using Enter = std::function<void(const Box&)>;
    struct Way {
        const char* name;
        Enter enter;
    };
    // Positions in "yyyy/MM/dd": 1 the year, 4 and 7 the separators, 6 the month, 9 the day, 10 right
    // of the date.
    const auto click = [](int position) {
        return Enter([position](const Box& b) { clickDateAt(b.picker, position); });
    };
    const auto clicks = [](int first, int second) {
        return Enter(
            [first, second](const Box& b) { clickDateAt(b.picker, first), clickDateAt(b.picker, second); });
    };
    const auto tab = [](bool backwards, std::initializer_list<Qt::Key> then = {}) {
        const std::vector<Qt::Key> keys(then);
        return Enter([backwards, keys](const Box& b) {
            QWidget* from = neighbour(b.picker, backwards);
            ASSERT_NE(from, nullptr);
            from->setFocus();
            QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab);
            for (Qt::Key k : keys)
                QTest::keyClick(QApplication::focusWidget(), k);
        });
    };
    const Way ways[] = {
        {"first click on the year", click(1)},
        {"first click on the month", click(6)},
        {"first click on the day", click(9)},
        {"first click on a separator", click(4)},
        {"first click right of the date", click(10)},
        {"second click on the year", clicks(9, 1)},
        {"second click on the month", clicks(9, 6)},
        {"second click on the day", clicks(1, 9)},
        {"second click on a separator", clicks(1, 7)},
        {"second click right of the date", clicks(1, 10)},
        {"double click on the day", [](const Box& b) { clickDateAt(b.picker, 9, true); }},
        {"Tab", tab(false)},
        {"Shift+Tab", tab(true)},
        {"Tab, Home", tab(false, {Qt::Key_Home})},
        {"Tab, End", tab(false, {Qt::Key_End})},
        {"Tab, Right", tab(false, {Qt::Key_Right})},
        {"Shift+Tab, Left", tab(true, {Qt::Key_Left})},
        {"click on the month, Up", [&](const Box& b) { clickDateAt(b.picker, 6), key(Qt::Key_Up); }},
    };
    const auto way = [&](const char* name) {
        for (const Way& w : ways)
            if (qstrcmp(w.name, name) == 0)
                return w.enter;
        ADD_FAILURE() << "no way " << name;
        return Enter([](const Box&) {});
    };
    using Give = std::function<void()>;
    const auto keys = [](const QString& typed) {
        return Give([typed] { testing_support::typeKeys(typed); });
    };
    const auto committed = [](const QString& typed) {
        return Give([typed] {
            testing_support::commitText(typed, true); // composed, then committed by the input method's Return
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
    };

    using Open = Box (DateEntry::*)(const QVariant&, const QVariant&);
    struct Window {
        const char* name;
        Open open;
        QDate held; // the date the box holds when it opens
        QDate typed;
        QString keys;
    };
    // Each window with the date its box holds and a date typed over it (the statistics window opens
    // on its stored day).
    const Window windows[] = {
        {"inpatient editor, 生年月日", &DateEntry::inpatientEditor, QDate(1968, 3, 5), QDate(1974, 7, 19),
         u"1974/07/19"_s},
        {"inpatient editor, 生年月日 the other way round", &DateEntry::inpatientEditor, QDate(1974, 7, 19),
         QDate(1968, 3, 5), u"1968/03/05"_s},
        {"certificate, 生年月日", &DateEntry::certificateWindow, QDate(1974, 7, 19), QDate(1968, 3, 5),
         u"1968/03/05"_s},
        {"statistics, first day", &DateEntry::statisticsWindow, QDate(2005, 4, 10), QDate(2026, 1, 1),
         u"2026/01/01"_s},
    };
    struct Case {
        QString name;
        Open open;
        QVariant held;
        Enter enter;
        Give give;
        QVariant expected;
    };
    QList<Case> cases;
    for (const Window& w : windows)
        for (const Way& how : ways)
            cases.append({u"%1: %2, %3"_s.arg(QString::fromUtf8(w.name), QLatin1StringView(how.name), w.keys),
                          w.open, w.held, how.enter, keys(w.keys), w.typed});
    const Open editor = &DateEntry::inpatientEditor;
    const Open certificate = &DateEntry::certificateWindow;
    const Open statistics = &DateEntry::statisticsWindow;
    const QDate birth(1968, 3, 5);
    const QDate stored(2005, 4, 10);
    const Case more[] = {
        {u"inpatient editor: a full-width date from the input method"_s, editor, birth,
         way("second click on the day"), committed(u"１９７４・７・１９"_s), QDate(1974, 7, 19)},
        {u"certificate: a full-width date from the input method"_s, certificate, birth, way("Tab"),
         committed(u"１９７４／０７／１９"_s), QDate(1974, 7, 19)},
        {u"statistics: a full-width date from the input method"_s, statistics, stored,
         way("second click on the month"), committed(u"２０２６・１・１"_s), QDate(2026, 1, 1)},
        {u"inpatient editor: 1974-07-19"_s, editor, birth, way("second click on the month"),
         keys(u"1974-07-19"_s), QDate(1974, 7, 19)},
        {u"certificate: 19740719"_s, certificate, birth, way("second click on the year"), keys(u"19740719"_s),
         QDate(1974, 7, 19)},
        // One part edited.
        {u"inpatient editor: the day"_s, editor, birth, way("second click on the day"), keys(u"19"_s),
         QDate(1968, 3, 19)},
        {u"certificate: the month"_s, certificate, birth, way("second click on the month"), keys(u"7"_s),
         QDate(1968, 7, 5)},
        {u"statistics: the day"_s, statistics, stored, way("first click on the day"), keys(u"20"_s),
         QDate(2005, 4, 20)},
        {u"inpatient editor: Up on the day"_s, editor, birth,
         [&](const Box& b) { clickDateAt(b.picker, 9), key(Qt::Key_Up); }, [] {}, QDate(1968, 3, 6)},
        // Neither: the old date stays.
        {u"inpatient editor: a year and month only"_s, editor, birth, way("second click on the month"),
         keys(u"1974/07"_s), birth},
        {u"certificate: an impossible date"_s, certificate, birth, way("second click on the day"),
         keys(u"1974/02/30"_s), birth},
        {u"statistics: a year and month only"_s, statistics, stored, way("second click on the month"),
         keys(u"2026/01"_s), stored},
        // No birth date yet: Tab reaches the tick box, a click the greyed date.
        {u"inpatient editor, no birth date: Tab"_s, editor, QVariant(), way("Tab"), keys(u"1974/7/19"_s),
         QDate(1974, 7, 19)},
        {u"certificate, no birth date: a click on the date"_s, certificate, QVariant(),
         way("first click on the day"), keys(u"1974/07/19"_s), QDate(1974, 7, 19)},
        {u"inpatient editor, no birth date: a part of a date"_s, editor, QVariant(), way("Tab"),
         keys(u"1974/07"_s), QVariant()},
    };
    for (const Case& m : more)
        cases.append(m);

    for (const Case& k : cases) {
        SCOPED_TRACE(k.name.toStdString());
        const Box b = (this->*k.open)(k.held, k.expected);
        b.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(b.window));
        ASSERT_EQ(isoText(b.picker->value()).toStdString(), isoText(k.held).toStdString()) << "opened on";
        k.enter(b);
        ASSERT_TRUE(b.picker->isAncestorOf(QApplication::focusWidget())) << "the box has the focus";
        k.give();
        EXPECT_EQ(b.stored().toStdString(), isoText(k.expected).toStdString());
        b.window->close();
    }
}

// Every way of pasting goes into the same entry as keys typing the same text: a whole date
// replaces the date, digits pasted into a part change that part, anything else beeps and leaves the
// date as it was. An empty picker takes a date pasted on its tick box.
TEST_F(DateEntry, WhatIsPastedByEveryRouteIsTheDateStored) {
    using Paste = std::function<void(const Box&)>;
    const auto keys = [](QKeyCombination k) {
        return Paste([k](const Box&) {
            QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        });
    };
    const struct Route {
        const char* name;
        Paste paste;
    } routes[] = {
        {"Ctrl+V", keys(Qt::CTRL | Qt::Key_V)},
        {"Shift+Insert", keys(Qt::SHIFT | Qt::Key_Insert)},
        {"the context menu's 貼り付け(P)",
         [](const Box& b) {
             EXPECT_TRUE(testing_support::chooseFromContextMenu(testing_support::dateText(b.picker),
                                                                testing_support::datePoint(b.picker, 9),
                                                                QLineEdit::tr("&Paste")))
                 << "no paste item in the menu";
         }},
    };
    using Open = Box (DateEntry::*)(const QVariant&, const QVariant&);
    const struct Window {
        const char* name;
        Open open;
        QDate held;
    } windows[] = {
        {"inpatient editor, 生年月日", &DateEntry::inpatientEditor, QDate(1968, 3, 5)},
        {"palliative editor, 開始日", &DateEntry::palliativeEditor, QDate(2023, 3, 5)},
        {"certificate, 生年月日", &DateEntry::certificateWindow, QDate(1968, 3, 5)},
        {"statistics, first day", &DateEntry::statisticsWindow, QDate(2005, 4, 10)},
    };
    struct Case {
        QString what;
        const Window* window;
        const Route* route;
        QString clipboard;
        QVariant expected; // null: the date held stays
    };
    QList<Case> cases;
    for (const Window& w : windows)
        for (const Route& r : routes) {
            const QDate whole =
                w.open == &DateEntry::statisticsWindow ? QDate(2026, 1, 1) : QDate(1974, 7, 19);
            cases.append({u"a whole date"_s, &w, &r, whole.toString(u"yyyy/MM/dd"_s), whole});
            cases.append({u"the day alone"_s, &w, &r, u"20"_s, QDate(w.held.year(), w.held.month(), 20)});
            cases.append({u"no date"_s, &w, &r, u"昭和49年"_s, QVariant()});
        }
    for (const Case& k : cases) {
        SCOPED_TRACE(
            u"%1: %2, %3"_s.arg(QString::fromUtf8(k.window->name), QString::fromUtf8(k.route->name), k.what)
                .toStdString());
        const QVariant expected = k.expected.isNull() ? QVariant(k.window->held) : k.expected;
        const Box b = (this->*k.window->open)(k.window->held, expected);
        b.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(b.window));
        clickDateAt(b.picker, 9); // the day
        ASSERT_TRUE(b.picker->isAncestorOf(QApplication::focusWidget())) << "the box has the focus";
        QApplication::clipboard()->setText(k.clipboard);
        k.route->paste(b);
        EXPECT_EQ(b.stored().toStdString(), isoText(expected).toStdString());
        b.window->close();
    }
}

TEST_F(DateEntry, AnEmptyPickerTakesADatePastedOnItsTickBox) {
    for (const char* clipboard : {"1974/07/19", "１９７４・７・１９", "7/19"}) {
        SCOPED_TRACE(clipboard);
        const Box b = inpatientEditor(QVariant(), QVariant());
        b.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(b.window));
        b.picker->tickBox()->setFocus();
        QApplication::clipboard()->setText(QString::fromUtf8(clipboard));
        QTest::keyClick(b.picker->tickBox(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(b.stored().toStdString(), qstrcmp(clipboard, "7/19") == 0 ? "(none)" : "1974-07-19");
        b.window->close();
    }
}

namespace {

// The stop a widget with the focus is: its date picker (the tick box or the date), or itself.
QWidget* stopOf(QWidget* w) {
    for (QWidget* p = w; p != nullptr; p = p->parentWidget())
        if (auto* picker = qobject_cast<forms::DTPicker*>(p))
            return picker;
    return w;
}

QString stopName(QWidget* w) {
    const QWidget* stop = stopOf(w);
    QString name = stop->objectName();
    if (auto* picker = qobject_cast<const forms::DTPicker*>(stop))
        name += w == picker->tickBox() ? u"'s tick box"_s : u"'s date"_s;
    return name;
}

} // namespace

// Tab and Shift+Tab visit the same stops in reverse order on every tab of every window with date
// boxes, each date box one stop: its date while it holds one, its tick box while it holds none.
TEST_F(DateEntry, TabAndShiftTabVisitTheSameStopsInReverseOrder) {
    addCertificate(3);
    for (const bool dated : {true, false}) {
        SCOPED_TRACE(dated ? "the date boxes holding dates" : "the date boxes empty");
        const QString day = dated ? u"2001-02-03"_s : QString();
        c.execute(u"UPDATE 患者情報 SET 生年月日 = ?, 外来初診日 = ? WHERE カルテID = 3"_s,
                  {dated ? QVariant(u"1970-01-02"_s) : QVariant(), dated ? QVariant(day) : QVariant()});
        const QVariantMap days = {{s(u"入院日"), dated ? QVariant(day) : QVariant()},
                                  {s(u"初診日"), dated ? QVariant(day) : QVariant()}};
        QVariantMap outpatient = days;
        outpatient.insert(s(u"外入の別"), -1);
        QVariantMap palliative = outpatient;
        palliative.insert(s(u"緩和チェック"), -1);
        const qlonglong admission = addEpisode(3, days);
        const qlonglong course = addEpisode(3, outpatient);
        const qlonglong palliativeCase = addEpisode(3, palliative);
        std::vector<std::unique_ptr<QWidget>> own;
        const std::pair<const char*, std::function<QWidget*()>> windows[] = {
            {"frmInPt", [&] { return openAs<editors::frmInPt>(admission); }},
            {"frmAllPt", [&] { return openAs<editors::frmAllPt>(admission); }},
            {"frmOutPt", [&] { return openAs<editors::frmOutPt>(course); }},
            {"frmKanwaPt", [&] { return openAs<editors::frmKanwaPt>(palliativeCase); }},
            {"frmNewPt", [&] { return openAs<editors::frmNewPt>(admission); }},
            {"frm32New", [&] { return open<certificates::frm32New>(3); }},
            {"frmWelfare", [&] { return open<certificates::frmWelfare>(3); }},
            {"frmJiritsu", [&] { return open<certificates::frmJiritsu>(3); }},
            {"frmStat",
             [&] {
                 own.push_back(std::make_unique<reports::frmStat>());
                 own.back()->show();
                 return own.back().get();
             }},
        };
        for (const auto& [name, openWindow] : windows) {
            QWidget* w = openWindow();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << name;
            auto* tabs = w->findChild<QTabWidget*>();
            for (int page = 0; page < (tabs != nullptr ? tabs->count() : 1); ++page) {
                SCOPED_TRACE(std::string(name) + " tab " + std::to_string(page));
                if (tabs != nullptr)
                    tabs->setCurrentIndex(page);
                QWidget* start = tabs != nullptr ? static_cast<QWidget*>(tabs->tabBar())
                                                 : w->findChild<forms::DTPicker*>()->dateEdit();
                start->setFocus();
                ASSERT_TRUE(start->hasFocus());
                const auto go = [](Qt::Key k) {
                    QTest::keyClick(QApplication::focusWidget(), k);
                    return QApplication::focusWidget();
                };
                QList<QWidget*> forward;
                for (QWidget* at = nullptr; at != start && forward.size() < 200;)
                    forward.append(at = go(Qt::Key_Tab));
                ASSERT_EQ(forward.last(), start) << "Tab comes round again";
                QStringList there, back;
                for (QWidget* stop : forward)
                    there.append(stopName(stop));
                for (qsizetype i = 0; i < forward.size(); ++i)
                    back.prepend(stopName(go(Qt::Key_Backtab)));
                back.append(back.takeFirst()); // the round ends where it began
                EXPECT_EQ(back.join(u", "_s).toStdString(), there.join(u", "_s).toStdString());
                // Each date box one stop: its date while it holds one, else its tick box.
                QHash<QWidget*, QList<QWidget*>> stops;
                for (QWidget* stop : forward)
                    if (auto* picker = qobject_cast<forms::DTPicker*>(stopOf(stop)))
                        stops[picker].append(stop);
                for (auto it = stops.cbegin(); it != stops.cend(); ++it) {
                    auto* picker = static_cast<forms::DTPicker*>(it.key());
                    QWidget* expected =
                        picker->hasDate() ? static_cast<QWidget*>(picker->dateEdit()) : picker->tickBox();
                    EXPECT_EQ(it.value(), QList<QWidget*>{expected}) << picker->objectName().toStdString();
                }
            }
        }
    }
}

// The inpatient editor's first rows as the clerk goes back through them: from 入院回数, Shift+Tab
// twice reaches 生年月日 (one stop for 初診日 on the way), and the date typed there is the birth
// date stored; 初診日 keeps its date.
TEST_F(DateEntry, ADateTypedAfterShiftTabGoesIntoTheBoxThatShowsTheFocus) {
    c.execute(u"UPDATE 患者情報 SET 生年月日 = '1968-03-05', 外来初診日 = '2001-02-03' WHERE カルテID = 1"_s,
              {});
    auto* e = openAs<editors::frmInPt>(episode);
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    QWidget* admissions = e->findChild<QWidget*>(u"Text18"_s);
    admissions->setFocus();
    QTest::keyClick(admissions, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), e->control<forms::DTPicker>("DTPicker2")->dateEdit())
        << stopName(QApplication::focusWidget()).toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), e->DTPicker1->dateEdit())
        << stopName(QApplication::focusWidget()).toStdString();
    testing_support::typeKeys(u"1974/07/19"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(isoText(EditorTest::stored(episode, s(u"生年月日"))).toStdString(), "1974-07-19");
    EXPECT_EQ(isoText(EditorTest::stored(episode, s(u"外来初診日"))).toStdString(), "2001-02-03");
}

} // namespace
} // namespace certificate_tests
