// Every window of the program is usable on a 1366 by 768 screen, common in clinics: at its
// smallest it fits the screen less a task bar, title bar and frame included, and a window whose
// content is taller than that scrolls it.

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
#include "upgrade/frmconv.h"
#include "upgrade/frmconvcheck.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>

namespace editor_tests {
namespace {

// 1366 by 768 less a task bar of 40 pixels (the test's screen, smallscreen.json), and the frame a
// window manager puts around a window: a title bar of 30 pixels and borders of 4.
constexpr QSize kScreen(1366, 768 - 40);
constexpr QSize kFrame(2 * 4, 30 + 4);

// The smallest size the window can be given: fixed, or what its layout needs.
QSize smallest(const QWidget* w) {
    return w->minimumSizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
}

// The controls of the window that take input (not the panels that hold them) lying outside the
// window and outside any scrolled area: what a user could not reach.
QStringList unreachable(QWidget* w) {
    QStringList out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        const bool control = c->focusPolicy() != Qt::NoFocus && c->findChildren<QWidget*>().size() <= 2;
        if (!control || !c->isVisibleTo(w))
            continue;
        bool scrolled = false;
        for (QWidget* p = c->parentWidget(); p != w && !scrolled; p = p->parentWidget())
            scrolled = qobject_cast<QAbstractScrollArea*>(p) != nullptr;
        const QRect at(c->mapTo(w, QPoint(0, 0)), c->size());
        if (!scrolled && !w->rect().contains(at))
            out << c->objectName();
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
    // Checks the window at its smallest, on each page of its tabs, then closes it.
    void check(const char* name, QWidget* w) {
        SCOPED_TRACE(name);
        ASSERT_EQ(w->screen()->availableGeometry().size(), kScreen);
        w->show();
        const QSize least = smallest(w);
        EXPECT_LE(least.width() + kFrame.width(), kScreen.width()) << least.width();
        EXPECT_LE(least.height() + kFrame.height(), kScreen.height()) << least.height();
        // It opens no larger than such a screen either.
        EXPECT_LE(w->width() + kFrame.width(), kScreen.width()) << w->width();
        EXPECT_LE(w->height() + kFrame.height(), kScreen.height()) << w->height();
        w->resize(least);
        QList<QTabWidget*> tabs = w->findChildren<QTabWidget*>();
        if (tabs.isEmpty())
            tabs << nullptr;
        for (QTabWidget* t : tabs)
            for (int i = 0; i < (t ? t->count() : 1); ++i) {
                if (t)
                    t->setCurrentIndex(i);
                EXPECT_EQ(unreachable(w).join(QLatin1Char(' ')).toStdString(), "")
                    << (t ? t->tabText(i).toStdString() : std::string());
            }
        QPointer<QWidget> alive(w);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete alive.data();
    }
    // An editor loaded on the episode, or a certificate window on its patient's certificate.
    template <typename Editor> Editor* loaded(const QVariant& key) {
        auto* e = new Editor;
        e->load(key);
        return e;
    }
    qlonglong episode = 0;
};

TEST_F(ScreenFit, EveryWindowFitsA1366By768Screen) {
    check("frmSplash", new core::frmSplash);
    check("frmSelector", new core::frmSelector);
    check("frmAbout", new core::frmAbout);
    check("frmOptions", new core::frmOptions);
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
    check("frmConvCheck", new upgrade::frmConvCheck);
    check("frmConv", new upgrade::frmConv(QStringLiteral("5.420")));
}

} // namespace
} // namespace editor_tests
