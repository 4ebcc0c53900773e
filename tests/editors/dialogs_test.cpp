// Dialogs as a clerk meets them on a desktop with a window manager (desktop_session.sh): while
// each is open over the window that opened it, its own window is read back from the X server as
// it stands, without drawing it again, and must show all that the dialog draws (not a blank,
// never drawn or half-covered rectangle), its frame above the frame of the window beneath. Also
// the backup's file dialog on that desktop, in Japanese.

#include "editors/desktopfixture.h"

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
#include "support/modalwatch.h"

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

namespace x = testing_support::x;
using testing_support::ModalWatch;
using testing_support::whenModal;
constexpr int kPatience = testing_support::kDesktopPatience;

template <typename Reply> using XReply = x::Owned<Reply>;
template <typename Reply> XReply<Reply> xReply(Reply* reply) {
    return x::owned(reply);
}

// The window's own contents as the server holds them on the screen: read from the window itself,
// so that any part another window covers comes back blank, as the server gives it.
QImage ownContents(xcb_window_t window, QSize size) {
    xcb_connection_t* c = x::connection();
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
// once the window manager has put it on the screen and the desktop has come to rest, against what
// the window draws; nothing is drawn again by the test, so a window whose drawing never reaches
// the server shows as such. The server is read until it shows the drawing: on a busy machine the
// window's answer to its expose takes its time.
Seen readBack(QWidget* w, QWidget* over, int number) {
    const auto own = xcb_window_t(w->winId());
    if (!x::settled()) {
        ADD_FAILURE() << w->windowTitle().toStdString() << ": the desktop did not come to rest";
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
        kPatience));
    if (shown.isNull()) {
        ADD_FAILURE() << w->windowTitle().toStdString() << ": the server gave no 24-bit picture of it";
        return {w->windowTitle()};
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    shown.save(testing_support::screenshotFile(
        QStringLiteral("desktop/%1_%2").arg(QString::fromLatin1(test->name())).arg(number)));
    const int beneath = over != nullptr ? x::stackingPlace(x::windowOf(over)) : -1;
    return {w->windowTitle(), alike(shown, drawn),
            over == nullptr || (beneath >= 0 && x::stackingPlace(own) > beneath)};
}

// Reads the next modal window back from the server (against the modal window running now), then
// hands it to `then`, which closes it.
[[nodiscard]] std::unique_ptr<ModalWatch> whenModal(std::vector<Seen>* seen,
                                                    std::function<void(QWidget*)> then) {
    QWidget* const before = QApplication::activeModalWidget();
    return whenModal([=](QWidget* w) {
        seen->push_back(readBack(w, before, int(seen->size()) + 1));
        then(w);
    });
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

class Desktop : public DesktopEditorTest {
protected:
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
        const auto editor = whenModal(&seen, [inside](QWidget* w) {
            inside(dynamic_cast<editors::frmInPt*>(w));
            w->close();
        });
        editors::OpenRecordEditor(editors::RecordEditorKind::InPt, key, nullptr);
        EXPECT_TRUE(editor->came()) << "the editor did not open";
    }

    std::vector<Seen> seen;
};

const auto closeIt = [](QWidget* w) { w->close(); };

TEST_F(Desktop, TheAboutBoxAndTheGuardMessageOverAnEditorAreDrawn) {
    const qlonglong open = admitted();
    overEditor(open, [this](editors::frmInPt* e) {
        const auto box = whenModal(&seen, closeIt);
        core::ShowAboutBox(e);
        EXPECT_TRUE(box->came());
    });
    const qlonglong done = discharged();
    overEditor(done, [this](editors::frmInPt* e) {
        const auto box = whenModal(&seen, closeIt);
        touch(e->DTPicker5, Touch::Mouse); // 入院日 of a discharged episode: the guard's message
        EXPECT_TRUE(box->came());
    });
    expectDrawn(seen, {s(u"山田　太郎 - ソルメア （入院中の患者）"), s(u"バージョン情報"),
                       s(u"田中　花子 - ソルメア （入院中の患者）"), s(u"ソルメア")});
}

TEST_F(Desktop, TheSettingsWindowsMessagesAreDrawn) {
    const auto window = whenModal(&seen, [this](QWidget* settings) {
        const auto box = whenModal(&seen, closeIt);
        dynamic_cast<core::frmOptions*>(settings)->cmdDelete->click(); // no list chosen: cannot delete
        EXPECT_TRUE(box->came());
        settings->close();
    });
    core::OpenSettingsWindow(nullptr);
    EXPECT_TRUE(window->came());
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
        const auto box = whenModal(&seen, closeIt);
        EXPECT_GT(TV_Start(e, document, "", 0, 0, 0), 10);
        EXPECT_TRUE(box->came());
        // A printer: the preview, and from it the print-range dialog.
        catalog->defaultPrinter = "X,WINSPOOL,LPT1:";
        catalog->printers = {{"X", "WINSPOOL,LPT1:"}};
        const int started = TV_Start(e, document, "", 0, 0, 0);
        ASSERT_TRUE(started == 0 || started == 4) << started; // 4: a warning a print goes on after
        TV_Line(300, 300, 2000, 2000);
        TV_EndPage();
        const auto previewCame = whenModal(&seen, [this](QWidget* preview) {
            const auto range =
                whenModal(&seen, [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
            preview->findChild<QPushButton*>(QStringLiteral("Command101"))->click();
            EXPECT_TRUE(range->came());
            preview->close();
        });
        TV_EndDoc();
        EXPECT_TRUE(previewCame->came());
    });
    expectDrawn(seen,
                {s(u"山田　太郎 - ソルメア （入院中の患者）"), QStringLiteral("ERROR12 - Tavrine Reports"),
                 s(u"プレビュー - ソルメア 1/1ﾍﾟｰｼﾞ"), s(u"印刷 - ソルメア")});
}

// Shown, framed by the window manager and come to rest; false when the server never shows it.
bool shownOnTheDesktop(QWidget* w) {
    w->show();
    return QTest::qWaitFor([w] { return x::viewable(x::windowOf(w)); }, kPatience) && x::settled();
}

// The ward printouts' questions, the longest messages, each on one line: Qt would break them
// inside a word.
TEST(DesktopMessages, AQuestionThatFitsTheScreenStaysOneLine) {
    for (const QString& word : {printouts::texts::kPlanWord, printouts::texts::kRecordWord,
                                printouts::texts::kLiaisonWord, printouts::texts::kPalliativeWord}) {
        SCOPED_TRACE(word.toStdString());
        const auto box = forms::createMessageBox(word + printouts::texts::kConfirmSuffix,
                                                 forms::vbYesNo + forms::vbExclamation);
        ASSERT_TRUE(shownOnTheDesktop(box.get()));
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing()) << "broken into lines";
        EXPECT_TRUE(box->screen()->availableGeometry().contains(x::frameGeometry(x::windowOf(box.get()))));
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
        ASSERT_TRUE(shownOnTheDesktop(d.get()));
        const QRect available = d->screen()->availableGeometry();
        const QRect frame = x::frameGeometry(x::windowOf(d.get()));
        EXPECT_TRUE(available.contains(frame)) << frame.width() << "x" << frame.height();
        auto* details = d->findChild<QTreeView*>();
        ASSERT_NE(details, nullptr);
        // Every column of every file that is not read yet, or narrower than its text.
        const auto cutTexts = [details] {
            QStringList cut;
            for (int row = 0; row < details->model()->rowCount(details->rootIndex()); ++row) {
                const QModelIndex file = details->model()->index(row, 0, details->rootIndex());
                for (int column = 1; column < details->header()->count(); ++column) {
                    const QString text = file.siblingAtColumn(column).data().toString();
                    if (text.isEmpty() ||
                        details->columnWidth(column) < details->fontMetrics().horizontalAdvance(text) + 4)
                        cut << QStringLiteral("%1, column %2: %3 (%4 px)")
                                   .arg(file.data().toString())
                                   .arg(column)
                                   .arg(text)
                                   .arg(details->columnWidth(column));
                }
            }
            return cut;
        };
        // The list fills and its columns take their texts' widths as the file information comes
        // in, after the dialog is shown: read once they have.
        const auto listed = [details] { return details->model()->rowCount(details->rootIndex()) >= 2; };
        ASSERT_TRUE(QTest::qWaitFor(listed, kPatience)) << "the folder's database and backup listed";
        static_cast<void>(QTest::qWaitFor([&] { return cutTexts().isEmpty(); }, kPatience));
        EXPECT_EQ(cutTexts().join(u'\n').toStdString(), "");
        d->close();
    }
}

} // namespace
} // namespace editor_tests
