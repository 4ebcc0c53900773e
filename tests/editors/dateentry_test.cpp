// A date typed into the date boxes of the windows, with real keys, clicks and input-method
// commits, read back where it ends up: the birth date the inpatient editor and the public-funding
// certificate store (saved with Ctrl+S while the caret is still in the box), and the first day of
// the period the statistics window counts.

#include "certificates/certfixture.h"

#include "certificates/frm32new.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dtpicker.h"
#include "reports/frmstat.h"
#include "support/dateinput.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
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

} // namespace
} // namespace certificate_tests
