// The preview window and the print-range dialog: the page geometry as plain arithmetic, the
// range choices, and the window itself shown by TV_EndDoc and driven offscreen, its modal
// windows answered from the event loop (a watchdog closes any left open).

#include "enginefixture.h"

#include "engine/device.h"
#include "engine/job.h"
#include "engine/preview.h"
#include "engine/previewgeometry.h"
#include "engine/previewtexts.h"
#include "engine/printrange.h"
#include "support/layoutcheck.h"
#include "tools/tvrsource.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using enginetest::EngineTest;
using enginetest::kPreview;
using tavrin::PreviewWindow;

// --- Geometry ---------------------------------------------------------------------------

constexpr int kA4W = 4960;
// Page units are 600 to the inch, with the fraction cut off: 297 mm / 25.4 * 600 is 7015.7.
constexpr int kA4H = 7015;

// One screen pixel covers 600 / zoom page units, 6 at zoom 100. The bar takes 24 pixels, or 144
// units, off the top. The page with its 30 spare units is narrower than 7680, so it is centred and
// scrollX has no effect; its height of 7015 exceeds 5856, so scrollY moves it.
TEST(PreviewGeometry, AnA4PageAtZoom100IsCentredAcrossAndScrollsDown) {
    // Client area 1280 by 1000 pixels: 7680 page units across, 5856 below the button bar.
    for (int scrollX : {-1000, 0, 1000}) {
        const auto top = tavrin::placePage(kA4W, kA4H, 100, scrollX, -1000, 1280, 1000);
        EXPECT_FALSE(top.scrollsX);
        EXPECT_TRUE(top.scrollsY);
        EXPECT_EQ(top.px, (7680 - kA4W - 30) / 2 + 15); // the same wherever the bar stands
        // At either end the page's edge stands 45 units inside the page area.
        EXPECT_EQ(top.py, 144 + 45);
        const auto bottom = tavrin::placePage(kA4W, kA4H, 100, scrollX, 1000, 1280, 1000);
        EXPECT_NEAR(1000 * 600 / 100 - (bottom.py + kA4H), 45, 1);
    }
    const auto top = tavrin::placePage(kA4W, kA4H, 100, 0, -1000, 1280, 1000);
    // The origin is in pixels and lies 15 units outside the page's corner; downwards it is counted
    // from below the button bar. At the top that is (189 - 15) / 6 = 29, less 24, so 5 pixels
    // below the bar.
    EXPECT_EQ(top.originX, (top.px - 15) * 100 / 600);
    EXPECT_EQ(top.originY, (189 - 15) * 100 / 600 - 24);
}

TEST(PreviewGeometry, AtZoom25AWideScreenShowsThePageCentredBothWays) {
    // Both ends of the scroll range must give the same centred page, since an axis that fits
    // ignores its position. At zoom 25 a pixel is 24 units, so the allowance of 30 is little more
    // than one pixel.
    for (int scroll : {-1000, 1000}) {
        const auto p = tavrin::placePage(kA4W, kA4H, 25, scroll, scroll, 1920, 1040);
        EXPECT_FALSE(p.scrollsX);
        EXPECT_FALSE(p.scrollsY);
        // Equal room left and right, and above and below within the page area.
        const int left = p.px;
        const int right = 1920 * 600 / 25 - (p.px + kA4W);
        const int above = p.py - 14400 / 25;
        const int below = 1040 * 600 / 25 - (p.py + kA4H);
        EXPECT_NEAR(left, right, 30);
        EXPECT_NEAR(above, below, 30);
    }
}

TEST(PreviewGeometry, ZoomStepsAndTheirEnds) {
    // From 100 four steps up reach 300 and the fifth changes nothing; three steps down reach 25
    // exactly. The loop further down then checks every neighbouring pair in both directions, so
    // going in and out again returns to the same zoom.
    int z = 100;
    for (int i = 0; i < 5; ++i)
        z = tavrin::zoomIn(z);
    EXPECT_EQ(z, 300);
    z = 100;
    for (int i = 0; i < 3; ++i)
        z = tavrin::zoomOut(z);
    EXPECT_EQ(z, 25);
    const int steps[] = {25, 50, 75, 100, 150, 200, 250, 300};
    for (int i = 0; i + 1 < 8; ++i) {
        EXPECT_EQ(tavrin::zoomIn(steps[i]), steps[i + 1]);
        EXPECT_EQ(tavrin::zoomOut(steps[i + 1]), steps[i]);
    }
    EXPECT_EQ(tavrin::zoomIn(300), 300);
    EXPECT_EQ(tavrin::zoomOut(25), 25);
}

// The name itself contains %1 and %2. If the page numbers were filled into a text that already
// held the name, they would land inside the name; it has to come through unchanged, followed by
// 2/5.
TEST(PreviewTexts, TheCaptionTakesTheDocumentNameAsItIs) {
    EXPECT_EQ(tavrin::previewtext::previewCaption(QStringLiteral("100%2 %1"), 2, 5),
              QStringLiteral("プレビュー - 100%2 %1 2/5ﾍﾟｰｼﾞ"));
}

TEST(PreviewGeometry, AClickMovesTheViewTowardsTheClickedSideOnAxesThatScroll) {
    // A4 at zoom 100 in 1280 by 1000: taller than the area, narrower than it.
    struct Case {
        const char* what;
        int scrollY;
        QPoint click;
        int low, high; // the new vertical position lies in [low, high]
    };
    // Below the bar 976 pixels remain, so the middle of the page area is at y 24 + 488 = 512. The
    // last row shows how strongly a click acts: 20 pixels below the middle already moves the
    // position by 300 to 600 of the 1000 there are to the end.
    const Case cases[] = {
        {"bottom edge from the top", -1000, QPoint(640, 999), 1000, 1000},
        {"top edge from the bottom", 1000, QPoint(640, 25), -1000, -1000},
        {"middle from the middle", 0, QPoint(640, 24 + 488), -50, 50},
        {"a little below the middle", 0, QPoint(640, 24 + 488 + 20), 300, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = tavrin::placePage(kA4W, kA4H, 100, 0, c.scrollY, 1280, 1000);
        // The origin passed in must come from the same zoom, scroll position and window size as
        // the other arguments, because the click is judged against the page as it stands on the
        // screen.
        const QPoint s = tavrin::clickScroll(kA4W, kA4H, 100, QPoint(p.originX, p.originY),
                                             QPoint(-1000, c.scrollY), 1280, 1000, c.click);
        EXPECT_EQ(s.x(), -1000); // the page fits across: unchanged
        EXPECT_GE(s.y(), c.low);
        EXPECT_LE(s.y(), c.high);
    }
    // At zoom 25 the page fits both ways and a click changes nothing.
    const auto p = tavrin::placePage(kA4W, kA4H, 25, 300, -200, 1280, 1000);
    // On axes that fit, the position comes back as it was given, here 300 and -200, and is not
    // reset to an end or to the middle.
    EXPECT_EQ(tavrin::clickScroll(kA4W, kA4H, 25, QPoint(p.originX, p.originY), QPoint(300, -200), 1280, 1000,
                                  QPoint(5, 990)),
              QPoint(300, -200));
}

TEST(PreviewGeometry, TheSixButtonsShareTheBarWithoutGaps) {
    // Neither 1280 nor 1001 divides by six, so the buttons cannot all be equally wide and the
    // rounding has to be shared out. Every button must start where the one before it ended, and
    // the sixth must end at the window's width.
    for (int width : {1280, 1001, 6}) {
        int x = 0;
        for (int i = 1; i <= 6; ++i) {
            const QRect r = tavrin::previewButtonRect(i, width);
            EXPECT_EQ(r.left(), x);
            EXPECT_EQ(r.top(), 0);
            EXPECT_EQ(r.height(), 24);
            // QRect::right() is one less than left plus width, so the next button's start is taken
            // from the width.
            x = r.left() + r.width();
        }
        EXPECT_EQ(x, width);
    }
}

// --- Print range ------------------------------------------------------------------------

TEST(PrintRange, ChoicesOfAFivePageJob) {
    using C = tavrin::PrintRangeChoice;
    struct Case {
        const char* first;
        const char* last;
        C::Action action;
        int from, to;
    };
    // Empty, zero or unreadable text counts as 0, which means page 1 in the first box and the last
    // page in the second. A first page beyond the job is reported before the second box is looked
    // at, as 6 / 6 shows; a last page before the first or beyond the job sends the focus to the
    // last box.
    const Case cases[] = {
        {"1", "5", C::Print, 1, 5},
        {"2", "4", C::Print, 2, 4},
        {"3", "2", C::FocusLast, 0, 0},
        {"6", "6", C::FocusFirst, 0, 0},
        {"1", "6", C::FocusLast, 0, 0},
        {"0", "0", C::Print, 1, 5},
        {"", "3", C::Print, 1, 3},
        {"4", "", C::Print, 4, 5},
        {"x", "2", C::Print, 1, 2},       // not a number: 0, so page 1
        {" 2 ", "3", C::Print, 2, 3},     // blanks round the digits
        {"-2", "3", C::Print, 1, 3},      // no sign in an unsigned box
        {"4294967297", "", C::Print, 1, 5}, // beyond 32 bits: not a number
        {"5", "5", C::Print, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.last);
        const C got = tavrin::choosePrintRange(QString::fromLatin1(c.first), QString::fromLatin1(c.last), 5);
        EXPECT_EQ(got.action, c.action);
        // The page numbers mean something only when the answer is to print; the zeros in the rows
        // that move the focus are fillers and are not compared.
        if (c.action == C::Print) {
            EXPECT_EQ(got.first, c.from);
            EXPECT_EQ(got.last, c.to);
        }
    }
}

// --- The window -------------------------------------------------------------------------

// Answers a window as soon as it shows: `answer` runs on the visible top-level window of that
// name, from the event loop of whatever modal window is running.
void whenShown(const QString& name, std::function<void(QWidget*)> answer) {
    // This has to be called before the window is opened, since opening it blocks the caller in a
    // modal loop. The timer lives on the heap because it outlasts this call; it looks for the
    // window every 5 ms from whichever event loop is running.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, answer] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name && w->isVisible()) {
                // The timer is stopped before the answer runs. An answer may open another modal
                // window, whose loop would otherwise fire this timer again and answer the same
                // window a second time. deleteLater puts the deletion off until control is back in
                // the outer loop, so the running lambda keeps its captures.
                timer->stop();
                timer->deleteLater();
                answer(w);
                return;
            }
        }
    });
    timer->start();
}

template <typename T>
T* child(QWidget* w, const char* name) {
    // A missing child is recorded as a failure without ending the test, and null is returned, so
    // click tests the pointer before using it.
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The click is delivered at once and returns when the button's work is done. For a button that
// opens a modal dialog this is after the dialog has closed, so the dialog's answer has to be
// arranged with whenShown before the click.
void click(QWidget* w, const char* button) {
    if (auto* b = child<QPushButton>(w, button))
        QTest::mouseClick(b, Qt::LeftButton);
}

class Preview : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tavrin::setPreviewHook(&tavrin::runPreviewWindow);
        // A window left open would hold the test for ever: close every one after a while.
        watchdog_.setSingleShot(true);
        // The 30 seconds cover the whole test, not one window, and the timer fires once. Rejecting
        // the visible dialogs ends their modal loops, so a forgotten answer becomes a failure
        // instead of a hang.
        watchdog_.setInterval(30000);
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            ADD_FAILURE() << "a window was left open";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                    d->reject();
        });
        watchdog_.start();
    }
    void TearDown() override {
        // Stopped first, so that it cannot report a failure while the base class is taking the
        // engine down.
        watchdog_.stop();
        EngineTest::TearDown();
    }

    // A preview job of `pages` pages, each with one line whose end tells the page.
    void startJob(int pages, QWidget* owner = nullptr) {
        // A failed ASSERT here leaves startJob alone; the calling test goes on.
        ASSERT_EQ(TV_Start(owner, "\x83\x5C\x83\x8B\x83\x81\x83\x41", "", kPreview, 0, 0), 0); // "ソルメア"
        // Page p ends with a line to p,p, so its dump holds "lineto 2,2" for page 2. The range
        // test tells by this which pages came out.
        for (int p = 1; p <= pages; ++p) {
            draw(p);
            TV_EndPage();
        }
    }
    // Joins the pages of all documents printed so far in the order they were printed; a second
    // print run adds to the first.
    std::vector<QString> printedPages() {
        std::vector<QString> out;
        for (const auto& d : printed().documents)
            for (const QString& page : d.pages)
                out.push_back(page);
        return out;
    }

    QTimer watchdog_;
};

TEST_F(Preview, EndDocShowsThePreviewModallyAndReleasesTheJobWhenItCloses) {
    QWidget owner;
    startJob(3, &owner);
    // Counts the runs of the answer. Without it the test would pass over the checks inside
    // unnoticed if the window did not appear.
    int answered = 0;
    whenShown(QStringLiteral("D_PREVIEW"), [&](QWidget* w) {
        ++answered;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("プレビュー - ソルメア 1/3ﾍﾟｰｼﾞ"));
        EXPECT_EQ(w->parentWidget(), &owner);
        EXPECT_EQ(w->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        // While the window is open the slot points to it; after TV_EndDoc the pointer must be null
        // again.
        EXPECT_EQ(tavrin::slot(0).slotPreview, w);
        EXPECT_EQ(job().previewZoom, 100);
        // Scroll positions run from -1000 to 1000 on both axes, so a new preview starts at the top
        // left.
        EXPECT_EQ(job().previewScrollX, -1000);
        EXPECT_EQ(job().previewScrollY, -1000);
        const char* texts[][2] = {{"Command101", "印刷(&P)"}, {"Command102", "次頁(&N)"},
                                  {"Command103", "前頁(&V)"}, {"Command104", "拡大(&I)"},
                                  {"Command105", "縮小(&O)"}, {"Command106", "閉じる(&C)"}};
        for (const auto& t : texts)
            if (auto* b = child<QPushButton>(w, t[0])) {
                EXPECT_EQ(b->text(), QString::fromUtf8(t[1]));
            }

        // Three clicks on a job of three pages: two turn the page and the third stays on page 3,
        // without wrapping round to page 1.
        for (int i = 0; i < 3; ++i)
            click(w, "Command102");
        EXPECT_EQ(job().previewPage, 3);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("プレビュー - ソルメア 3/3ﾍﾟｰｼﾞ"));
        click(w, "Command103");
        EXPECT_EQ(job().previewPage, 2);
        // Four of the six clicks climb from 100 to 300 and the other two change nothing. The five
        // clicks down then go through 250, 200, 150 and 100 to 75, which shows that the surplus
        // clicks were not stored up.
        for (int i = 0; i < 6; ++i)
            click(w, "Command104");
        EXPECT_EQ(job().previewZoom, 300);
        for (int i = 0; i < 5; ++i)
            click(w, "Command105");
        EXPECT_EQ(job().previewZoom, 75);
        EXPECT_EQ(job().previewPage, 2); // zooming keeps the page
        click(w, "Command106");
    });
    TV_EndDoc();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(tavrin::slot(0).slotPreview, nullptr);
    EXPECT_EQ(TV_LastError(), 1); // the job is gone
    EXPECT_TRUE(printed().documents.empty());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Preview, AOnePageJobTurnsNoPageAndEnterOrEscapeClosesIt) {
    // A new job is started for every key, which works because closing the preview released the one
    // before.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape), int(Qt::Key_Enter)}) {
        startJob(1);
        bool closed = false;
        whenShown(QStringLiteral("D_PREVIEW"), [&](QWidget* w) {
            click(w, "Command102");
            click(w, "Command103");
            EXPECT_EQ(job().previewPage, 1);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("プレビュー - ソルメア 1/1ﾍﾟｰｼﾞ"));
            // Enter closes whichever button has the focus.
            if (auto* b = child<QPushButton>(w, "Command101"))
                b->setFocus();
            // The key goes to the widget with the focus, here the print button, and is handled
            // before keyClick returns, so visibility can be read straight afterwards. That no
            // document is printed shows that Enter did not press the button.
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key(key));
            closed = !w->isVisible();
        });
        TV_EndDoc();
        EXPECT_TRUE(closed) << key;
        EXPECT_TRUE(printed().documents.empty());
    }
}

TEST_F(Preview, ThePrintButtonPrintsTheRangeTheDialogIsGiven) {
    startJob(5);
    whenShown(QStringLiteral("D_PREVIEW"), [&](QWidget* w) {
        // OK as the dialog opens: every page.
        whenShown(QStringLiteral("D_INSATU"), [&](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("印刷 - ソルメア"));
            EXPECT_EQ(d->parentWidget(), w);
            EXPECT_TRUE(child<QRadioButton>(d, "Option101")->isChecked());
            EXPECT_EQ(child<QLineEdit>(d, "Text103")->text(), QStringLiteral("1"));
            EXPECT_EQ(child<QLineEdit>(d, "Text104")->text(), QStringLiteral("5"));
            click(d, "Command1");
        });
        // Returns once the dialog has closed, so the pages can be counted on the next line.
        click(w, "Command101");
        EXPECT_EQ(printedPages().size(), 5u);

        // A wrong range keeps the dialog open with the focus on the box at fault; then 2 to 4.
        whenShown(QStringLiteral("D_INSATU"), [&](QWidget* d) {
            auto* first = child<QLineEdit>(d, "Text103");
            auto* last = child<QLineEdit>(d, "Text104");
            // Changing the text from code also switches the choice to a page range, without the
            // box having the focus.
            first->setText(QStringLiteral("3"));
            EXPECT_TRUE(child<QRadioButton>(d, "Option102")->isChecked()); // editing means a range
            last->setText(QStringLiteral("2"));
            // 3 to 2 puts the last page before the first, so the dialog stays and the last box
            // gets the focus. With 6 to 6 the first page is already beyond the five pages, and the
            // focus moves to the first box instead.
            click(d, "Command1");
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->focusWidget(), last);
            first->setText(QStringLiteral("6"));
            last->setText(QStringLiteral("6"));
            click(d, "Command1");
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->focusWidget(), first);
            first->setText(QStringLiteral("2"));
            last->setText(QStringLiteral("4"));
            // The radio buttons do not matter: OK prints what the boxes hold.
            child<QRadioButton>(d, "Option101")->setChecked(true);
            click(d, "Command1");
            EXPECT_FALSE(d->isVisible());
        });
        click(w, "Command101");
        // The first document is the full print from before, so the range is at index 1 and holds
        // pages 2, 3 and 4.
        ASSERT_EQ(printed().documents.size(), 2u);
        const auto& range = printed().documents[1];
        ASSERT_EQ(range.pages.size(), 3u);
        EXPECT_EQ(range.pages[0], QStringLiteral("lineto 2,2\n"));
        EXPECT_EQ(range.pages[2], QStringLiteral("lineto 4,4\n"));
        EXPECT_EQ(range.name, QStringLiteral("ソルメア"));

        // Cancel prints nothing.
        whenShown(QStringLiteral("D_INSATU"), [&](QWidget* d) { click(d, "Command2"); });
        click(w, "Command101");
        EXPECT_EQ(printed().documents.size(), 2u);
        click(w, "Command106");
    });
    TV_EndDoc();
    EXPECT_EQ(TV_LastError(), 1);
}

TEST_F(Preview, FocusOnABoxChecksPageRange) {
    startJob(2);
    whenShown(QStringLiteral("D_PREVIEW"), [&](QWidget* w) {
        whenShown(QStringLiteral("D_INSATU"), [&](QWidget* d) {
            auto* some = child<QRadioButton>(d, "Option102");
            EXPECT_FALSE(some->isChecked());
            // The event is sent by hand, so the check does not depend on the platform really
            // activating the dialog. Focus alone must switch to a page range; the text stays as it
            // was.
            QFocusEvent in(QEvent::FocusIn);
            QApplication::sendEvent(child<QLineEdit>(d, "Text104"), &in);
            EXPECT_TRUE(some->isChecked());
            click(d, "Command2");
        });
        click(w, "Command101");
        click(w, "Command106");
    });
    TV_EndDoc();
}

TEST_F(Preview, ARangeIsPrintedOnAPdfPrinter) {
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("range.pdf"));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    printer->setPageSize(QPageSize(QPageSize::A4));
    auto* dc = new tv_dc_s{tavrin::makePrinterDevice(std::move(printer)), QFont()};
    ASSERT_EQ(TV_StartDC(nullptr, dc, "doc", kPreview), 0);
    // Four pages are drawn and the dialog is given 2 to 3, so printing everything or a single page
    // would both give a different count at the end.
    for (int p = 1; p <= 4; ++p) {
        TV_BoxFill(10.0f * p, 10, 20.0f * p, 20);
        TV_EndPage();
    }
    whenShown(QStringLiteral("D_PREVIEW"), [&](QWidget* w) {
        whenShown(QStringLiteral("D_INSATU"), [&](QWidget* d) {
            child<QLineEdit>(d, "Text103")->setText(QStringLiteral("2"));
            child<QLineEdit>(d, "Text104")->setText(QStringLiteral("3"));
            click(d, "Command1");
        });
        click(w, "Command101");
        click(w, "Command106");
    });
    TV_EndDoc();
    // The file is read after TV_EndDoc has returned, when the printer and the job are done with
    // it.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromLatin1(file.readAll());
    // Reading as Latin-1 maps every byte to one character, so binary parts of the PDF do no harm.
    // The pattern asks for a character other than s after /Page, which leaves out the /Pages node
    // of the page tree and counts the page objects alone.
    EXPECT_EQ(content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 2);
}

// A document the queue refuses while the print-range dialog prints it: the box belongs to that
// dialog, the topmost window, not to the job's owner beneath the preview (a box under the
// preview could not be answered, and once closed would leave the owner in front of it).
TEST_F(Preview, ABoxWhileThePreviewIsOpenBelongsToTheTopmostDialog) {
    QWidget owner;
    startJob(2, &owner);
    // Makes the printer turn the document down, so the error arises while the dialog is still
    // open.
    printed().refusal = {tavrin::kPrinterUnusable, QStringLiteral("X: 印刷キューが停止しています。")};
    QWidget* dialog = nullptr;
    whenShown(QStringLiteral("D_PREVIEW"), [&](QWidget* w) {
        whenShown(QStringLiteral("D_INSATU"), [&](QWidget* d) {
            dialog = d;
            click(d, "Command1");
        });
        // Nothing cancels the dialog after the refusal; that this click returns and the preview
        // can be closed shows that the dialog closes itself even when printing failed.
        click(w, "Command101");
        click(w, "Command106");
    });
    TV_EndDoc();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, QStringLiteral("ERROR12 - Tavrine Reports"));
    // The dialog is gone by now and its address alone is compared. This check comes first because
    // two null pointers would also be equal.
    EXPECT_NE(dialog, nullptr);
    EXPECT_EQ(boxes_[0].owner, dialog);
}

TEST_F(Preview, ASecondEndDocWhileThePreviewIsOpenIsRefused) {
    startJob(1);
    whenShown(QStringLiteral("D_PREVIEW"), [&](QWidget* w) {
        // Another window of the program starts a job and ends it: the open preview now shows it.
        ASSERT_EQ(TV_Start(nullptr, "other", "", kPreview, 0, 0), 4);
        // Two lines without a TV_EndPage make a single page, so the new job counts one page. Its
        // TV_EndDoc must return with error 17 and one box rather than open a second preview inside
        // the first.
        draw(7);
        draw(7);
        TV_EndDoc();
        EXPECT_EQ(TV_LastError(), 17);
        EXPECT_EQ(job().pageCount, 1);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("プレビュー - other 1/1ﾍﾟｰｼﾞ"));
        click(w, "Command106");
    });
    // Closing the one window ends the new job as well: afterwards there is no job, which is error
    // 1.
    TV_EndDoc();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, QStringLiteral("ERROR17 - Tavrine Reports"));
    EXPECT_EQ(TV_LastError(), 1);
}

// A window of a known client size, shown without its modal loop.
class PreviewWindowTest : public Preview {
protected:
    // Needs a started job in slot 0. The window opens maximised by default, and its size could not
    // be set in that state, so the state is cleared first. The scroll bars take their room beside
    // the client area, hence their size is added; the check at the end makes sure that the
    // requested client size was reached.
    void open(int clientWidth, int clientHeight) {
        window_ = std::make_unique<PreviewWindow>(0, nullptr);
        window_->setWindowState(Qt::WindowNoState);
        const int bar = child<QScrollBar>(window_.get(), "VScroll")->sizeHint().width();
        const int hbar = child<QScrollBar>(window_.get(), "HScroll")->sizeHint().height();
        window_->resize(clientWidth + bar, clientHeight + hbar);
        window_->show();
        ASSERT_EQ(window_->clientSize(), QSize(clientWidth, clientHeight));
    }
    // Converted to RGB32 so that the pixels can be compared with qRgb values directly.
    QImage shot() { return window_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<PreviewWindow> window_;
};

TEST_F(PreviewWindowTest, ThePageLiesWhereTheGeometrySaysWithItsShadow) {
    startJob(1);
    open(1280, 1000);
    for (int i = 1; i <= 6; ++i) {
        auto* b = child<QPushButton>(window_.get(), qPrintable(QStringLiteral("Command%1").arg(100 + i)));
        EXPECT_EQ(b->geometry(), tavrin::previewButtonRect(i, 1280));
    }
    const QImage image = shot();
    const auto p = tavrin::placePage(job().pageWidth, job().pageHeight, 100, -1000, -1000, 1280, 1000);
    EXPECT_EQ(job().previewOriginX, p.originX);
    EXPECT_EQ(job().previewOriginY, p.originY);
    // At zoom 100 six page units make one pixel, so dividing by 6 turns the page's edges into
    // window pixels.
    const int left = p.px / 6, top = p.py / 6;
    const int right = (p.px + job().pageWidth) / 6, bottom = (p.py + job().pageHeight) / 6;
    const QRgb background = window_->palette().color(QPalette::Dark).rgb();
    EXPECT_EQ(image.pixel(left + 20, top + 20), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(left - 20, top + 20), background);
    // The shadow's offset of 15 units is 2.5 pixels. Just right of the page the row at top + 1 is
    // therefore still background, while the row at top + 100 is shadow.
    EXPECT_EQ(image.pixel(right + 1, top + 100), qRgb(0, 0, 0)); // the shadow ...
    EXPECT_EQ(image.pixel(right + 1, top + 1), background);      // ... starts 15 units down
    ASSERT_GT(bottom, 1000); // the page runs on below the window
}

TEST_F(PreviewWindowTest, ScrollBarsAndClicksMoveTheView) {
    startJob(1);
    open(1280, 1000);
    auto* v = child<QScrollBar>(window_.get(), "VScroll");
    struct Step {
        QAbstractSlider::SliderAction action;
        int position;
    };
    // The steps build on one another: a single step is 100 and a page step 300, so from 1000 the
    // bar goes to 900 and 600. A page step up at -1000 stays there, and the next two go to -700
    // and -600, where the drag below starts.
    const Step steps[] = {
        {QAbstractSlider::SliderToMaximum, 1000},   {QAbstractSlider::SliderSingleStepSub, 900},
        {QAbstractSlider::SliderPageStepSub, 600},  {QAbstractSlider::SliderToMinimum, -1000},
        {QAbstractSlider::SliderPageStepSub, -1000}, {QAbstractSlider::SliderPageStepAdd, -700},
        {QAbstractSlider::SliderSingleStepAdd, -600},
    };
    for (const Step& s : steps) {
        v->triggerAction(s.action);
        EXPECT_EQ(job().previewScrollY, s.position) << s.action;
    }
    // Dragging the box does nothing until it is released.
    v->setSliderDown(true);
    v->setSliderPosition(0);
    EXPECT_EQ(job().previewScrollY, -600);
    v->setSliderDown(false);
    EXPECT_EQ(job().previewScrollY, 0);

    // The bottom of the page shows at the bottom end.
    v->triggerAction(QAbstractSlider::SliderToMaximum);
    const auto p = tavrin::placePage(job().pageWidth, job().pageHeight, 100, -1000, 1000, 1280, 1000);
    const QImage bottom = shot();
    // At the lower end the page stops 45 units, or 7.5 pixels, above the window's edge. With 1000
    // pixels that puts its edge at (6000 - 45) / 6 = 992, so the probe 5 pixels lower is still
    // inside the window.
    const int pageBottom = (p.py + job().pageHeight) * 100 / 600;
    EXPECT_EQ(QColor(bottom.pixel(640, pageBottom - 3)), QColor(Qt::white));
    EXPECT_NE(QColor(bottom.pixel(640, pageBottom + 5)), QColor(Qt::white));

    // A click near the top of the area scrolls to the top, and the bar follows.
    QTest::mouseClick(window_.get(), Qt::LeftButton, {}, QPoint(640, 30));
    EXPECT_EQ(job().previewScrollY, -1000);
    EXPECT_EQ(v->value(), -1000);
    EXPECT_EQ(job().previewScrollX, -1000); // the page fits across
}

TEST_F(PreviewWindowTest, AScreenshotOfAPlayedLayout) {
    QTemporaryDir dir;
    const QString layout = QDir(dir.path()).filePath(QStringLiteral("form.TVR"));
    {
        const auto bytes = tvrc::compile(
            "unit mm\n"
            "default font \"ＭＳ 明朝\" height 4mm capacity 40\n"
            "text 表題 at 20 15 size 170 10 centre bold height 6mm \"診療情報提供書\"\n"
            "text 氏名 at 30 40 size 80 8\n"
            "text 住所 at 30 52 size 150 8 capacity 80\n"
            "box 枠 at 20 30 to 190 70 pen 0.5mm\n"
            "line 区切 from 20 48 to 190 48 pen dot\n"
            "box 印 at 150 80 to 190 100 brush solid gray\n");
        // The file is closed at the end of this block, so its content is written out in full
        // before TV_LoadReport opens it.
        QFile f(layout);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    ASSERT_EQ(TV_Start(nullptr, "\x83\x5C\x83\x8B\x83\x81\x83\x41", "", kPreview, 0, 0), 0);
    // The engine takes paths and field names in CP932, so both are converted from the test's
    // Unicode text before the calls.
    ASSERT_EQ(TV_LoadReport(0, 0, tavrin::toCp932(layout).constData()), 0);
    TV_RepSetText(tvrc::toCp932("氏名").c_str(), tvrc::toCp932("山田　太郎").c_str());
    TV_RepSetText(tvrc::toCp932("住所").c_str(), tvrc::toCp932("東京都千代田区一丁目1番1号").c_str());
    TV_PlayReport();
    ASSERT_EQ(TV_LastError(), 0);
    TV_EndPage();

    open(1000, 700);
    // The command is called directly instead of through the button. One step down from 100 is 75,
    // at which 8 page units make a pixel.
    window_->command(PreviewWindow::ZoomOut); // 75: the top of the page, all across
    const QImage image = shot();
    image.save(testing_support::screenshotFile(QStringLiteral("engine/preview")));
    // The frame's top edge and the title print dark inside the white page.
    const auto p = tavrin::placePage(job().pageWidth, job().pageHeight, 75, -1000, -1000, 1000, 700);
    // Counts the pixels darker than 100 in a rectangle. QRect::right() and bottom() are the last
    // column and row inside it, so the loops include them.
    auto dark = [&](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(image.pixel(x, y)) < 100;
        return n;
    };
    // Turns millimetres on the page into window pixels: 600 units to 25.4 mm, plus the page's
    // corner, then 75 / 600 for the zoom. 25.4 mm thus come to 75 pixels.
    const auto mm = [&](double v, int origin) { return int((origin + v * 600 / 25.4) * 75 / 600); };
    // The areas follow the layout above. The title is centred between 20 and 190 mm, so its
    // middle, 105, is inside 60 to 150. The name's area ends at 47, short of the dotted line at
    // 48. The empty area starts below the frame's end at 70 and stops left of the grey box at 150,
    // so a single dark pixel there means something was misplaced.
    EXPECT_GT(dark(QRect(QPoint(mm(60, p.px), mm(15, p.py)), QPoint(mm(150, p.px), mm(25, p.py)))), 50); // title
    EXPECT_GT(dark(QRect(QPoint(mm(30, p.px), mm(40, p.py)), QPoint(mm(60, p.px), mm(47, p.py)))), 20);  // name
    EXPECT_EQ(dark(QRect(QPoint(mm(30, p.px), mm(75, p.py)), QPoint(mm(140, p.px), mm(120, p.py)))), 0); // nothing
}

} // namespace
