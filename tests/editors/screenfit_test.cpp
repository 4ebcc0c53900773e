// Every window of the program as a clerk's laptop shows it: a screen of 1366 by 768 with a task
// bar, and a window manager that frames each window (tests/support/desktop_session.sh). Each window
// opens with its whole frame, title bar included, inside the screen's work area, and can be made
// no larger than that; the tabs of an editor show every control inside the page, with no scroll
// bar around them. The pictures of every page are kept in build/screenshots/screenfit/.

#include "certificates/frm32new.h"
#include "certificates/frmwelfare.h"
#include "core/frmabout.h"
#include "core/frmbackup.h"
#include "core/frmoptions.h"
#include "core/frmselector.h"
#include "core/frmsplash.h"
#include "editors/editorfixture.h"
#include "editors/frmallpt.h"
#include "editors/frmkanwapt.h"
#include "editors/frmnewpt.h"
#include "editors/frmoutpt.h"
#include "lists/listform.h"
#include "platform/forms/placement.h"
#include "platform/forms/textbox.h"
#include "reports/frmstat.h"
#include "support/layoutcheck.h"
#include "support/xdesktop.h"
#include "upgrade/frmconv.h"
#include "upgrade/frmconvcheck.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace editor_tests {
namespace {

// The work area the desktop session leaves: 1366 by 768 less a task bar of 40 pixels.
constexpr QRect kWorkArea(0, 0, 1366, 728);
// A memo box shows at least this many lines, with its own scroll bar for the rest (a box without
// a scroll bar, two lines).
constexpr int kMemoLines = 3;

QString rectText(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

namespace x = testing_support::x;

// Shown, framed by the window manager, and come to rest: the window manager has done what it was
// asked, and the window what it does once framed. False when the server never shows it.
bool shownByWindowManager(QWidget* w) {
    w->show();
    return QTest::qWaitFor([w] { return x::viewable(x::windowOf(w)); }, 120000) && x::settled();
}

// Memo boxes of the page that show fewer than kMemoLines lines.
QStringList crampedMemos(const QWidget* page) {
    QStringList out;
    for (const forms::MemoBox* m : page->findChildren<forms::MemoBox*>())
        if (const int lines = m->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 2 : kMemoLines;
            m->isVisibleTo(page) && m->viewport()->height() < lines * m->fontMetrics().lineSpacing())
            out << QStringLiteral("%1 is %2 px high").arg(m->objectName()).arg(m->viewport()->height());
    return out;
}

// Empty bands across a page, where no control stands at any width (an expanding strip, say),
// taller than the gap between the frames of a page.
QStringList emptyBands(const QWidget* page) {
    constexpr int kTallest = 60;
    QList<QRect> placed;
    for (const QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisibleTo(page) &&
            (w->findChildren<QWidget*>().isEmpty() || w->focusPolicy() != Qt::NoFocus))
            placed << QRect(w->mapTo(page, QPoint(0, 0)), w->size());
    std::sort(placed.begin(), placed.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    QStringList out;
    int bottom = placed.isEmpty() ? 0 : placed.front().bottom();
    for (const QRect& r : placed) {
        if (r.top() - bottom > kTallest)
            out << QStringLiteral("%1 px above %2").arg(r.top() - bottom - 1).arg(rectText(r));
        bottom = std::max(bottom, r.bottom());
    }
    return out;
}

class ScreenFit : public EditorTest {
protected:
    void SetUp() override {
        addPatient(7, {{QStringLiteral("氏名"), QStringLiteral("山田　太郎")}});
        episode = addEpisode(7, {{QStringLiteral("入院日"), QStringLiteral("2024-07-01")}});
        insertRow(QStringLiteral("32条診断書"), {{QStringLiteral("カルテID"), 7}});
    }

    // Checks the window as it opens and each page of its tabs, then closes it. The program centres
    // its own windows in the work area by the frame the window manager gives them (`centred`);
    // Qt places the dialogs it shows over another.
    void check(const char* name, QWidget* w, bool centred = true) {
        SCOPED_TRACE(name);
        QPointer<QWidget> alive(w);
        ASSERT_TRUE(shownByWindowManager(w)) << "the window manager did not show the window";
        ASSERT_EQ(w->screen()->availableGeometry(), kWorkArea);

        // Where it opened, title bar and borders included, as the X server has it.
        const QRect frame = x::frameGeometry(x::windowOf(w));
        const QRect client = x::clientGeometry(x::windowOf(w));
        EXPECT_TRUE(kWorkArea.contains(frame)) << "the frame lies at " << rectText(frame).toStdString();
        if (centred) {
            const QPoint off = frame.center() - kWorkArea.center();
            EXPECT_TRUE(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1)
                << "the frame lies at " << rectText(frame).toStdString() << ", off the centre by " << off.x()
                << "," << off.y();
        }
        // Made as small as it can be, it still fits.
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
        EXPECT_LE(least.width() + margins.left() + margins.right(), kWorkArea.width()) << least.width();
        EXPECT_LE(least.height() + margins.top() + margins.bottom(), kWorkArea.height()) << least.height();
        // The fields do not scroll as a whole.
        EXPECT_TRUE(w->findChildren<QScrollArea*>().isEmpty()) << "a scroll area holds the controls";

        const QString shot = QStringLiteral("screenfit/") + QString::fromLatin1(name);
        const QList<QTabWidget*> tabs = w->findChildren<QTabWidget*>();
        if (tabs.isEmpty())
            testing_support::expectLaidOut(w, shot);
        for (QTabWidget* t : tabs)
            for (int i = 0; i < t->count(); ++i) {
                SCOPED_TRACE(t->tabText(i).toStdString());
                t->setCurrentIndex(i);
                testing_support::expectLaidOut(w, QStringLiteral("%1_tab%2").arg(shot).arg(i));
                EXPECT_EQ(crampedMemos(t->widget(i)).join(QStringLiteral(", ")).toStdString(), "");
                EXPECT_EQ(emptyBands(t->widget(i)).join(QStringLiteral(", ")).toStdString(), "");
            }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete alive.data();
    }

    template <typename Editor> Editor* loaded(const QVariant& key) {
        auto* e = new Editor;
        e->load(key);
        return e;
    }
    qlonglong episode = 0;
};

TEST_F(ScreenFit, EveryWindowOpensWholeInsideTheWorkAreaOfA1366By768Screen) {
    auto* splash = new core::frmSplash;
    splash->Timer1->setInterval(24 * 3600 * 1000); // its tick would open the next window
    check("frmSplash", splash);
    check("frmSelector", new core::frmSelector);
    check("frmAbout", new core::frmAbout, false);
    check("frmOptions", new core::frmOptions, false);
    check("frmBackup", new core::frmBackup);
    check("frmOptimization", new core::frmOptimization);
    check("frmInPts", new lists::ListForm(lists::Kind::InPts));
    check("frmAllPts", new lists::ListForm(lists::Kind::AllPts));
    check("frmOutPts", new lists::ListForm(lists::Kind::OutPts));
    check("frmInPt", loaded<editors::frmInPt>(episode));
    check("frmAllPt", loaded<editors::frmAllPt>(episode));
    check("frmNewPt", loaded<editors::frmNewPt>(episode));
    check("frmOutPt", loaded<editors::frmOutPt>(episode));
    check("frmKanwaPt", loaded<editors::frmKanwaPt>(episode));
    check("frm32New", loaded<certificates::frm32New>(7));
    check("frmWelfare", loaded<certificates::frmWelfare>(7));
    check("frmJiritsu", loaded<certificates::frmJiritsu>(7));
    check("frmStat", new reports::frmStat);
    auto* checker = new upgrade::frmConvCheck;
    checker->Timer1->stop(); // its tick would check the database
    check("frmConvCheck", checker, false);
    check("frmConv", new upgrade::frmConv(QStringLiteral("5.420")), false);
}

// The placement itself, for window managers whose frames differ from the session's.
TEST(Placement, CentresTheFrameAndKeepsTheTitleBarOnTheScreen) {
    const QRect area(0, 0, 1366, 728);
    const QMargins frame(4, 30, 4, 4);
    struct Case {
        const char* what;
        QSize size, least;
        QRect expected;
    } cases[] = {
        {"a small window, centred with its frame", {400, 300}, {0, 0}, {{483, 227}, QSize(400, 300)}},
        {"too tall: shrunk to the room the frame leaves", {960, 720}, {0, 0}, {{203, 30}, QSize(960, 694)}},
        {"too wide and tall", {1500, 900}, {0, 0}, {{4, 30}, QSize(1358, 694)}},
        // A window that cannot shrink enough: its title bar stays on the screen, the rest hangs out.
        {"larger than the screen at its smallest", {960, 800}, {960, 760}, {{203, 30}, QSize(960, 760)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(forms::placement(c.size, c.least, frame, area), c.expected);
    }
    // A work area that does not start at the corner (a task bar at the top or left).
    EXPECT_EQ(forms::placement({1500, 900}, {0, 0}, frame, QRect(60, 40, 1306, 728)),
              QRect(QPoint(64, 70), QSize(1298, 694)));
}

} // namespace
} // namespace editor_tests
