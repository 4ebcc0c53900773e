// Dialogs as a clerk meets them on a desktop with a window manager (desktop_session.sh): while
// each is open over the window that opened it, its own window is read back from the X server as
// it stands, without drawing it again, and must show all that the dialog draws (not a blank,
// never drawn or half-covered rectangle), its frame above the frame of the window beneath. Also
// the backup's file dialog on that desktop, in Japanese.

#include "editors/editorfixture.h"

#include "core/application.h"
#include "core/conventions.h"
#include "core/frmbackup.h"
#include "core/frmoptions.h"
#include "core/hospitaldata.h"
#include "editors/launch.h"
#include "engine/catalog.h"
#include "engine/fakecatalog.h"
#include "engine/job.h"
#include "engine/preview.h"
#include "engine/tavrin32.h"
#include "platform/context/appcontext.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/messagebox.h"
#include "printouts/texts.h"
#include "support/layoutcheck.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace editor_tests {
namespace {

// The X server's side of a window, through Qt's own connection: requests sent here come after
// everything Qt has sent for its windows, so a reply shows what the server made of them.
xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

template <typename Reply> using XReply = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> XReply<Reply> xReply(Reply* reply) {
    return XReply<Reply>(reply, &std::free);
}

bool viewable(xcb_window_t window) {
    xcb_connection_t* c = xConnection();
    const auto attributes =
        xReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The window among the root's children that holds `window` (the frame the window manager put
// around it), and its place from the bottom of the root's stacking order; -1 when not found.
int stackingPlace(xcb_window_t window) {
    xcb_connection_t* c = xConnection();
    xcb_window_t root = XCB_NONE;
    for (;;) {
        const auto tree = xReply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (tree == nullptr)
            return -1;
        root = tree->root;
        if (tree->parent == root || tree->parent == XCB_NONE)
            break;
        window = tree->parent;
    }
    const auto top = xReply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (top == nullptr)
        return -1;
    const xcb_window_t* children = xcb_query_tree_children(top.get());
    for (int i = 0; i < xcb_query_tree_children_length(top.get()); ++i) // bottom to top
        if (children[i] == window)
            return i;
    return -1;
}

// The window's own contents as the server holds them on the screen: read from the window itself,
// so that any part another window covers comes back blank, as the server gives it.
QImage ownContents(xcb_window_t window, QSize size) {
    xcb_connection_t* c = xConnection();
    const auto image =
        xReply(xcb_get_image_reply(c,
                                   xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                 quint16(size.width()), quint16(size.height()), ~0u),
                                   nullptr));
    if (image == nullptr || image->depth != 24 ||
        xcb_get_image_data_length(image.get()) != size.width() * size.height() * 4)
        return {};
    return QImage(xcb_get_image_data(image.get()), size.width(), size.height(), size.width() * 4,
                  QImage::Format_RGB32)
        .copy();
}

// The share of pixels the two pictures have alike.
double alike(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            same += ((a.pixel(x, y) ^ b.pixel(x, y)) & 0xffffff) == 0 ? 1 : 0;
    return double(same) / double(a.width() * a.height());
}

// The share of a window's own area that must show what it draws.
constexpr double kAlike = 0.999;

struct Seen {
    QString caption;
    double alike = 0;  // the share of the window's own area that shows what the window draws
    bool above = true; // its frame above the frame of the window it was opened over
};

// What the server shows of `w`'s own area (its frame left out: the window manager draws that)
// once the window manager has put it on the screen, against what the window draws; nothing is
// drawn again by the test, so a window whose drawing never reaches the server shows as such. The
// server is read until it shows the drawing or ten seconds have passed: on a busy machine the
// window manager's placing and the window's answer to its expose take their time.
Seen readBack(QWidget* w, QWidget* over, int number) {
    const auto own = xcb_window_t(w->winId());
    if (!QTest::qWaitFor([own] { return viewable(own); }, 10000)) {
        ADD_FAILURE() << w->windowTitle().toStdString() << " never came on the screen";
        return {w->windowTitle()};
    }
    QImage shown;
    QImage drawn;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            QGuiApplication::sync(); // the expose of its showing handled, and what it drew sent
            shown = ownContents(own, w->size());
            drawn = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return !shown.isNull() && alike(shown, drawn) >= kAlike;
        },
        10000));
    if (shown.isNull()) {
        ADD_FAILURE() << w->windowTitle().toStdString() << ": the server gave no 24-bit picture of it";
        return {w->windowTitle()};
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    shown.save(testing_support::screenshotFile(
        QStringLiteral("desktop/%1_%2").arg(QString::fromLatin1(test->name())).arg(number)));
    const int beneath = over != nullptr ? stackingPlace(xcb_window_t(over->winId())) : -1;
    return {w->windowTitle(), alike(shown, drawn),
            over == nullptr || (beneath >= 0 && stackingPlace(own) > beneath)};
}

// Once a modal window other than the one running now is active and shown, reads it back from the
// server, then hands it to `then` (which closes it, or goes on from it). Runs from the event loop
// of whatever modal window is running; stops with `owner`.
void whenModal(QObject* owner, std::vector<Seen>* seen, std::function<void(QWidget*)> then) {
    QWidget* const before = QApplication::activeModalWidget();
    auto* poll = new QTimer(owner);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || w == before || !w->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        seen->push_back(readBack(w, before, int(seen->size()) + 1));
        then(w);
    });
    poll->start();
}

// Every window shows on the screen what it draws (a blank or half-hidden one does not), above
// the window it was opened over.
void expectDrawn(const std::vector<Seen>& seen, const QStringList& captions) {
    ASSERT_EQ(int(seen.size()), captions.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].caption, captions[int(i)]);
        EXPECT_GE(seen[i].alike, kAlike)
            << seen[i].caption.toStdString() << ": the screen does not show what it draws";
        EXPECT_TRUE(seen[i].above) << seen[i].caption.toStdString()
                                   << " lies below the window it was opened over";
    }
}

class Desktop : public EditorTest {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "not on an X server: run through tests/support/desktop_session.sh";
        // Real message boxes, as the program shows them.
        saved_ = app::context();
        app::Context shown = saved_;
        shown.messageAnswerer = nullptr;
        app::setContext(shown);
        // A window that never came, or was left open, would hold the test for ever.
        watchdog_.setSingleShot(true);
        watchdog_.setInterval(60000);
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            ADD_FAILURE() << "a window was left open";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible())
                    d->reject();
        });
        watchdog_.start();
    }
    void TearDown() override {
        watchdog_.stop();
        app::setContext(saved_);
        tavrin::releaseEngine();
        tavrin::setPrinterCatalog(nullptr);
        EditorTest::TearDown();
    }

    qlonglong admitted() {
        addPatient(7, {{s(u"氏名"), s(u"山田　太郎")}});
        return addEpisode(7, {{s(u"入院日"), s(u"2024-07-01")}});
    }
    qlonglong discharged() {
        addPatient(8, {{s(u"氏名"), s(u"田中　花子")}});
        return addEpisode(8, {{s(u"入院日"), s(u"2024-01-10")}, {s(u"退院日"), s(u"2024-03-01")}});
    }

    // The inpatient editor on `key`, shown modally as a list shows it; `inside` runs in it.
    void overEditor(qlonglong key, const std::function<void(editors::frmInPt*)>& inside) {
        whenModal(&watchdog_, &seen, [inside](QWidget* editor) {
            inside(dynamic_cast<editors::frmInPt*>(editor));
            editor->close();
        });
        editors::OpenRecordEditor(editors::RecordEditorKind::InPt, key, nullptr);
    }

    std::vector<Seen> seen;
    app::Context saved_;
    QTimer watchdog_;
};

const auto closeIt = [](QWidget* w) { w->close(); };

TEST_F(Desktop, TheAboutBoxAndTheGuardMessageOverAnEditorAreDrawn) {
    const qlonglong open = admitted();
    overEditor(open, [this](editors::frmInPt* e) {
        whenModal(&watchdog_, &seen, closeIt);
        core::ShowAboutBox(e);
    });
    const qlonglong done = discharged();
    overEditor(done, [this](editors::frmInPt* e) {
        whenModal(&watchdog_, &seen, closeIt);
        touch(e->DTPicker5, Touch::Mouse); // 入院日 of a discharged episode: the guard's message
    });
    expectDrawn(seen, {s(u"山田　太郎 - ソルメア （入院中の患者）"), s(u"バージョン情報"),
                       s(u"田中　花子 - ソルメア （入院中の患者）"), s(u"ソルメア")});
}

TEST_F(Desktop, TheSettingsWindowsMessagesAreDrawn) {
    whenModal(&watchdog_, &seen, [this](QWidget* settings) {
        whenModal(&watchdog_, &seen, closeIt);
        dynamic_cast<core::frmOptions*>(settings)->cmdDelete->click(); // no list chosen: cannot delete
        settings->close();
    });
    core::OpenSettingsWindow(nullptr);
    expectDrawn(seen, {s(u"初期設定 - ソルメア"), s(u"ソルメア")});
}

TEST_F(Desktop, TheEnginesPreviewRangeDialogAndErrorBoxOverAnEditorAreDrawn) {
    auto printers = std::make_unique<enginetest::FakeCatalog>();
    enginetest::FakeCatalog* catalog = printers.get();
    tavrin::setPrinterCatalog(std::move(printers));
    tavrin::setMessageHook({}); // the engine's own boxes
    tavrin::setPreviewHook(&tavrin::runPreviewWindow);
    const char* document = "\x83\x5C\x83\x8B\x83\x81\x83\x41"; // ソルメア in CP932
    overEditor(admitted(), [&](editors::frmInPt* e) {
        // No printer: the engine says so in its own box.
        whenModal(&watchdog_, &seen, closeIt);
        EXPECT_GT(TV_Start(e, document, "", 0, 0, 0), 10);
        // A printer: the preview, and from it the print-range dialog.
        catalog->defaultPrinter = "X,WINSPOOL,LPT1:";
        catalog->printers = {{"X", "WINSPOOL,LPT1:"}};
        const int started = TV_Start(e, document, "", 0, 0, 0);
        ASSERT_TRUE(started == 0 || started == 4) << started; // 4: a warning a print goes on after
        TV_Line(300, 300, 2000, 2000);
        TV_EndPage();
        whenModal(&watchdog_, &seen, [this](QWidget* preview) {
            whenModal(&watchdog_, &seen, [](QWidget* range) { qobject_cast<QDialog*>(range)->reject(); });
            preview->findChild<QPushButton*>(QStringLiteral("Command101"))->click();
            preview->close();
        });
        TV_EndDoc();
    });
    expectDrawn(seen,
                {s(u"山田　太郎 - ソルメア （入院中の患者）"), QStringLiteral("ERROR12 - Tavrine Reports"),
                 s(u"プレビュー - ソルメア 1/1ﾍﾟｰｼﾞ"), s(u"印刷 - ソルメア")});
}

// The ward printouts' questions, the longest messages, each on one line: Qt would break them
// inside a word.
TEST(DesktopMessages, AQuestionThatFitsTheScreenStaysOneLine) {
    for (const QString& word : {printouts::texts::kPlanWord, printouts::texts::kRecordWord,
                                printouts::texts::kLiaisonWord, printouts::texts::kPalliativeWord}) {
        SCOPED_TRACE(word.toStdString());
        const auto box = forms::createMessageBox(word + printouts::texts::kConfirmSuffix,
                                                 forms::vbYesNo + forms::vbExclamation);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing()) << "broken into lines";
        EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()));
        box->grab().save(testing_support::screenshotFile(QStringLiteral("desktop/question_") + word));
        box->close();
    }
}

// The backup's file dialog on a laptop's screen with the program's Japanese dates: the size, type
// and date of a backup file in its list are whole.
TEST_F(Desktop, TheBackupFileDialogShowsTheFilesSizesTypesAndDatesWhole) {
    ASSERT_TRUE(core::useJapanese()) << "Qt's Japanese translation (qt6-translations-l10n) is missing";
    QFile old(fx.folder.file(QStringLiteral("kovlu240731.mdb")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(300000, 'x'));
    old.close();
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        const std::unique_ptr<QFileDialog> d =
            core::createBackupFileDialog(nullptr, save, save ? QStringLiteral("kovlu240801") : QString());
        d->setDirectory(fx.folder.path());
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        const QRect available = d->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(d->frameGeometry()))
            << d->frameGeometry().width() << "x" << d->frameGeometry().height();
        auto* details = d->findChild<QTreeView*>();
        ASSERT_NE(details, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) >= 2; }))
            << "the folder's database and backup listed";
        for (int row = 0; row < details->model()->rowCount(details->rootIndex()); ++row) {
            const QModelIndex file = details->model()->index(row, 0, details->rootIndex());
            for (int column = 1; column < details->header()->count(); ++column) {
                const QString text = file.siblingAtColumn(column).data().toString();
                EXPECT_GE(details->columnWidth(column), details->fontMetrics().horizontalAdvance(text) + 4)
                    << file.data().toString().toStdString() << ", column " << column << ": "
                    << text.toStdString();
            }
        }
        d->close();
    }
}

} // namespace
} // namespace editor_tests
