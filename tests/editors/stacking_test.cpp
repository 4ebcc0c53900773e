// Windows over windows as a clerk meets them on a desktop with a task bar and a real window
// manager (desktop_session.sh; run under openbox and under xfwm4): every window the program opens
// over another belongs to it for the window manager (WM_TRANSIENT_FOR names the window it was
// opened over, never a hidden one) and stays above it; activating any window beneath a modal
// one, as a click on the task bar or Alt+Tab does, brings the modal one forward with the keys;
// a box shown over a preview or dialog belongs to the topmost of them and, once closed, leaves
// the window beneath in front with the keys; so does a date picker's calendar. What is read is
// the X server's: its input focus, its stacking of the frames, the windows' properties, and keys
// typed on its keyboard.

#include "editors/desktopfixture.h"

#include "certificates/launch.h"
#include "core/conventions.h"
#include "core/hospitaldata.h"
#include "editors/launch.h"
#include "engine/catalog.h"
#include "engine/fakecatalog.h"
#include "engine/job.h"
#include "engine/outputtexts.h"
#include "engine/preview.h"
#include "engine/tavrin32.h"
#include "lists/listform.h"
#include "platform/context/appcontext.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/messagebox.h"
#include "platform/print/reportpreview.h"
#include "reports/frmstat.h"
#include "reports/launchers.h"
#include "support/modalwatch.h"
#include "support/xdesktop.h"

#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace editor_tests {
namespace {

namespace x = testing_support::x;
using testing_support::whenModal;

constexpr int kPatience = testing_support::kDesktopPatience;

std::string title(const QWidget* w) {
    return testing_support::titleOf(w);
}

std::string named(xcb_window_t window) {
    return x::nameOf(window).toStdString();
}

class Stacking : public DesktopEditorTest {
protected:
    void SetUp() override {
        DesktopEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        addPatient(7, {{s(u"氏名"), s(u"山田　太郎")}});
        episode_ = addEpisode(7, {{s(u"入院日"), s(u"2024-07-01")}});
        list_ = new lists::ListForm(lists::Kind::InPts);
        list_->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return x::viewable(x::windowOf(list_)); }, kPatience))
            << "the list never came on the screen";
        ASSERT_TRUE(x::settled());
        // As a clerk has it before choosing a menu item: the list in front with the keys.
        x::activate(x::windowOf(list_));
        ASSERT_TRUE(x::settled());
        ASSERT_EQ(x::keysAt(), x::windowOf(list_)) << "the keys are at " << named(x::keysAt());
    }
    void TearDown() override {
        core::UnloadSettingsWindow();
        delete list_.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesktopEditorTest::TearDown();
    }

    // `top` is in front with the keys: the server's keys are at it, and it lies above every
    // window of `beneath`.
    static void expectInFront(QWidget* top, const QList<QWidget*>& beneath) {
        const xcb_window_t window = x::windowOf(top);
        EXPECT_EQ(x::keysAt(), window)
            << "the keys are at " << named(x::keysAt()) << ", not at " << title(top);
        for (QWidget* b : beneath)
            EXPECT_GT(x::stackingPlace(window), x::stackingPlace(x::windowOf(b)))
                << title(b) << " lies over " << title(top);
    }

    // `top` was opened over `beneath` (its opener first, then the windows beneath that): it belongs
    // to its opener, and whichever of them is activated, it stays in front with the keys.
    static void expectOver(QWidget* top, const QList<QWidget*>& beneath) {
        SCOPED_TRACE(title(top));
        const xcb_window_t owner = x::transientFor(x::windowOf(top));
        EXPECT_EQ(owner, x::windowOf(beneath.front()))
            << title(top) << " belongs to " << (owner == XCB_NONE ? std::string("no window") : named(owner))
            << ", not to " << title(beneath.front());
        ASSERT_TRUE(x::settled()) << "the desktop did not come to rest";
        expectInFront(top, beneath);
        for (QWidget* b : beneath) {
            SCOPED_TRACE("activated: " + title(b));
            x::activate(x::windowOf(b));
            ASSERT_TRUE(x::settled()) << "the desktop did not come to rest";
            expectInFront(top, beneath);
        }
    }

    // A key typed on the keyboard reaches `top` and closes it.
    static void closeByKey(QWidget* top, const char* key) {
        const QPointer<QWidget> w(top);
        ASSERT_TRUE(x::pressKey(key)) << "xdotool could not type " << key;
        if (!QTest::qWaitFor([w] { return w == nullptr || !w->isVisible(); }, kPatience)) {
            ADD_FAILURE() << key << " did not reach " << title(w);
            w->close();
        }
    }

    // A printer for the engine, whose documents the test sees; the engine's own preview and boxes.
    static enginetest::FakeCatalog* printer() {
        auto printers = std::make_unique<enginetest::FakeCatalog>();
        printers->defaultPrinter = "X,WINSPOOL,LPT1:";
        printers->printers = {{"X", "WINSPOOL,LPT1:"}};
        enginetest::FakeCatalog* catalog = printers.get();
        tavrin::setPrinterCatalog(std::move(printers));
        tavrin::setMessageHook({});
        tavrin::setPreviewHook(&tavrin::runPreviewWindow);
        return catalog;
    }

    qlonglong episode_ = 0;
    QPointer<lists::ListForm> list_;
};

// The inpatient editor over its list, the engine's preview over the editor, its print-range
// dialog, and the box of a stopped queue over that dialog; each closed, the one beneath is in
// front with the keys.
TEST_F(Stacking, TheEnginesPreviewDialogAndErrorBoxStayOverTheEditorWithTheKeys) {
    enginetest::FakeCatalog* catalog = printer();
    QWidget* list = list_;
    const auto editorCame = whenModal([&](QWidget* editor) {
        expectOver(editor, {list});
        const char* document = "\x83\x5C\x83\x8B\x83\x81\x83\x41"; // ソルメア in CP932
        const int started = TV_Start(editor, document, "", 0, 0, 0);
        ASSERT_TRUE(started == 0 || started == 4) << started;
        TV_Line(300, 300, 2000, 2000);
        TV_EndPage();
        const auto previewCame = whenModal([&](QWidget* preview) {
            expectOver(preview, {editor, list});
            const auto rangeCame = whenModal([&](QWidget* range) {
                expectOver(range, {preview, editor, list});
                // The queue was stopped meanwhile: printing says so in a box over the dialog.
                catalog->log->refusal = {tavrin::kPrinterUnusable, tavrin::outputtext::queueStopped(
                                                                       QStringLiteral("X"), s(u"用紙切れ"))};
                const auto boxCame = whenModal([&](QWidget* box) {
                    EXPECT_EQ(box->windowTitle(), QStringLiteral("ERROR12 - Tavrine Reports"));
                    expectOver(box, {range, preview, editor, list});
                    closeByKey(box, "Return");
                });
                closeByKey(range, "Return"); // OK: prints, and the box comes over it
                EXPECT_TRUE(boxCame->came()) << "no box came";
            });
            preview->findChild<QPushButton*>(QStringLiteral("Command101"))->click();
            EXPECT_TRUE(rangeCame->came()) << "the print-range dialog did not open";
            ASSERT_TRUE(x::settled());
            expectInFront(preview, {editor, list});
            closeByKey(preview, "Escape");
        });
        TV_EndDoc();
        EXPECT_TRUE(previewCame->came()) << "the preview did not open";
        ASSERT_TRUE(x::settled());
        expectInFront(editor, {list});
        closeByKey(editor, "Escape");
    });
    editors::OpenRecordEditor(editors::RecordEditorKind::InPt, episode_, list_);
    EXPECT_TRUE(editorCame->came()) << "the editor did not open";
    ASSERT_TRUE(x::settled());
    expectInFront(list_, {});
}

// A guard's message over the editor belongs to the editor; closed, it leaves the editor in front.
TEST_F(Stacking, AMessageOverAnEditorLeavesItInFrontWithTheKeys) {
    const qlonglong done =
        addEpisode(7, {{s(u"入院日"), s(u"2024-01-10")}, {s(u"退院日"), s(u"2024-03-01")}});
    QWidget* list = list_;
    const auto editorCame = whenModal([&](QWidget* w) {
        auto* editor = dynamic_cast<editors::frmInPt*>(w);
        ASSERT_NE(editor, nullptr);
        const auto boxCame = whenModal([&](QWidget* box) {
            expectOver(box, {editor, list});
            closeByKey(box, "Return");
        });
        touch(editor->DTPicker5, Touch::Mouse); // 入院日 of a discharged episode: the guard's message
        EXPECT_TRUE(boxCame->came()) << "no message came";
        ASSERT_TRUE(x::settled());
        expectInFront(editor, {list});
        closeByKey(editor, "Escape");
    });
    editors::OpenRecordEditor(editors::RecordEditorKind::InPt, done, list_);
    EXPECT_TRUE(editorCame->came());
}

// The statistics window's calendar: the list activated while it is open stays beneath the
// window, and once the calendar is closed the window is in front with the keys.
TEST_F(Stacking, AModalWindowIsInFrontWithTheKeysAfterItsCalendarCloses) {
    QWidget* list = list_;
    const auto came = whenModal([&](QWidget* w) {
        expectOver(w, {list});
        auto* stats = dynamic_cast<reports::frmStat*>(w);
        ASSERT_NE(stats, nullptr);
        auto* field = stats->DTPicker1->findChild<QDateEdit*>();
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isEnabled());
        // A click on the field's arrow, as a clerk opens the calendar.
        ASSERT_TRUE(x::click(field->mapToGlobal(QPoint(field->width() - 6, field->height() / 2))));
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, kPatience))
            << "the click did not open the calendar";
        const QPointer<QWidget> calendar = QApplication::activePopupWidget();
        ASSERT_TRUE(QTest::qWaitFor([&] { return x::viewable(x::windowOf(calendar)); }, kPatience));
        x::activate(x::windowOf(list));
        ASSERT_TRUE(x::settled());
        EXPECT_GT(x::stackingPlace(x::windowOf(w)), x::stackingPlace(x::windowOf(list)))
            << "the list lies over the statistics window";
        if (calendar != nullptr && calendar->isVisible())
            closeByKey(calendar, "Escape");
        ASSERT_TRUE(x::settled());
        expectInFront(w, {list});
        closeByKey(w, "Escape");
    });
    reports::OpenStatistics();
    EXPECT_TRUE(came->came());
    ASSERT_TRUE(x::settled());
    expectInFront(list_, {});
}

// A report's preview over the list, and Qt's print dialog over the preview.
TEST_F(Stacking, QtsPrintDialogStaysOverTheReportPreview) {
    QWidget* list = list_;
    const auto came = whenModal([&](QWidget* w) {
        expectOver(w, {list});
        auto* preview = dynamic_cast<print::ReportPreview*>(w);
        ASSERT_NE(preview, nullptr);
        const auto dialogCame = whenModal([&](QWidget* dialog) {
            expectOver(dialog, {preview, list});
            closeByKey(dialog, "Escape");
        });
        preview->print();
        EXPECT_TRUE(dialogCame->came()) << "the print dialog did not open";
        ASSERT_TRUE(x::settled());
        expectInFront(preview, {list});
        closeByKey(preview, "Escape");
    });
    reports::ShowRpt32Alert();
    EXPECT_TRUE(came->came());
}

// The other windows a list opens over itself, each closed by the keyboard.
TEST_F(Stacking, EveryWindowAListOpensStaysOverItWithTheKeys) {
    insertRow(s(u"32条診断書"), {{s(u"カルテID"), 7}});
    const struct {
        const char* what;
        std::function<void(QWidget* list)> open;
    } openings[] = {
        {"the settings window", [](QWidget* list) { core::OpenSettingsWindow(list); }},
        {"the about box", [](QWidget* list) { core::ShowAboutBox(list); }},
        {"a certificate editor",
         [](QWidget* list) {
             certificates::OpenCertificateEditor(certificates::CertificateKind::PublicFunding, 7, list);
         }},
        {"the new-record editor", [this](QWidget* list) { editors::OpenNewRecordEditor(episode_, list); }},
        {"an input box", [](QWidget*) { forms::inputBox(s(u"カルテIDを入力してください。")); }},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(o.what);
        QWidget* list = list_;
        const auto came = whenModal([&](QWidget* w) {
            expectOver(w, {list});
            closeByKey(w, "Escape");
        });
        o.open(list_);
        EXPECT_TRUE(came->came()) << o.what << " did not open";
        ASSERT_TRUE(x::settled());
        expectInFront(list_, {});
    }
}

} // namespace
} // namespace editor_tests
