/*
 * Checks how a text and a style number become a message box, how message and input boxes are
 * answered without being shown, and how the busy cursor is set and cleared. Boxes from
 * createMessageBox are inspected directly, while msgBox and inputBox are answered by a recorder or
 * by a function in the application context. One test opens a real input box and drives it from a
 * timer. The context and the override cursor belong to the whole process, so the tests that change
 * them put them back.
 */
#include "platform/context/appcontext.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/messagebox.h"
#include "support/layoutcheck.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using forms::MessageRecorder;

struct StyleCase {
    int style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

TEST(MessageBox, StyleGivesIconAndButtons) {
    // A style is a sum: 4 asks for Yes and No, 16 to 64 pick the icon, and 256 moves the default
    // to the second button. So 52 is 4 + 48, a warning with Yes as default, and 4 + 32 + 256 is a
    // question with No as default.
    const StyleCase cases[] = {
        {0, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok},
        {16, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok},
        {48, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok},
        {64, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok},
        {36, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
        {52, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
        {4 + 32 + 256, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        auto box = forms::createMessageBox(QStringLiteral("本文"), c.style);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButtons(), c.buttons);
        EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton));
    }
}

TEST(MessageBox, CaptionIsTheProductTitleUnlessGivenAndCrBreaksTheLine) {
    // A lone CR becomes one line feed, and so does a CR LF pair, which must not leave a blank
    // line. Plain text format keeps Qt from reading markup in a message.
    auto box = forms::createMessageBox(QStringLiteral("一行目\r二行目"), 16);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("ソルメア"));
    EXPECT_EQ(box->text(), QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);

    auto titled = forms::createMessageBox(QStringLiteral("a\r\nb"), 16, QStringLiteral("エラー"));
    EXPECT_EQ(titled->windowTitle(), QStringLiteral("エラー"));
    EXPECT_EQ(titled->text(), QStringLiteral("a\nb"));
}

// A message longer than a box may grow shows whole: broken after its sentences, wrapped where one
// is still too long, every character in the box and the box on the screen, nothing cut at its
// right edge.
TEST(MessageBox, ALongMessageShowsWholeInsideTheScreen) {
    const QString lockFile =
        QStringLiteral("データベースの使用を記録するファイル /srv/kovlu/共有フォルダ/精神科外来/データベース/"
                       "kovlu.mdb.users に書き込めません（所有者 nakamura-hiroshi (1001)）。"
                       "このファイルにデータベースと同じグループと書き込みの権限を与えてください。");
    struct Case {
        QString text;
        int style;
    };
    // The second case joins two long paragraphs with a CR, the third leaves wrapping as the sole
    // way to break the line, and the last is short enough to need neither.
    const Case cases[] = {
        {lockFile, forms::vbCritical},
        {lockFile + u'\r' + lockFile, forms::vbExclamation},
        {QString(lockFile).remove(u'。'), forms::vbOKOnly}, // no sentence end to break after
        {QStringLiteral("この項目を削除できません。"), forms::vbOKOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto box = forms::createMessageBox(c.text, c.style);
        box->show();
        // The layout and the window frame are measured after this wait, because their geometry is
        // not settled before the window is on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        const QStringList faults = testing_support::layoutFaults(box.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()));
        // The box adds line breaks of its own, so they are taken out of both sides; every other
        // character must match in order.
        EXPECT_EQ(box->text().remove(u'\n'), forms::displayText(c.text).remove(u'\n'));
        box->close();
    }
}

TEST(MessageBox, RecorderSeesEveryBoxAndAnswersIt) {
    MessageRecorder recorder;
    // Queues one answer, which the first box below uses up; the later ones fall back to their
    // default buttons.
    recorder.answer(forms::vbNo);
    EXPECT_EQ(forms::msgBox(QStringLiteral("削除しますか？\rそれでも削除しますか？"), 36), forms::vbNo);
    // Unqueued answers take the default button.
    EXPECT_EQ(forms::msgBox(QStringLiteral("x"), 36), forms::vbYes);
    // The 256 in the style makes No the default, so the unqueued answer is No here, where plain 36
    // gave Yes.
    EXPECT_EQ(forms::msgBox(QStringLiteral("y"), 4 + 32 + 256), forms::vbNo);
    EXPECT_EQ(forms::msgBox(QStringLiteral("z"), 48, QStringLiteral("ERROR18 - Tavrine Reports")),
              forms::vbOK);

    ASSERT_EQ(recorder.calls().size(), 4);
    // The recorder gets the text after its CR has been converted and the title after the default
    // has been filled in, as a shown box would have them.
    EXPECT_EQ(recorder.calls()[0].text, QStringLiteral("削除しますか？\nそれでも削除しますか？"));
    EXPECT_EQ(recorder.calls()[0].title, QStringLiteral("ソルメア"));
    EXPECT_EQ(recorder.calls()[0].style, 36);
    EXPECT_EQ(recorder.calls()[3].title, QStringLiteral("ERROR18 - Tavrine Reports"));
}

TEST(MessageBox, InputBoxGoesThroughTheSeam) {
    {
        // The inner block ends the recorder's life before the second half installs an answerer of
        // its own.
        MessageRecorder recorder;
        recorder.answerInput(QStringLiteral("1234"));
        EXPECT_EQ(forms::inputBox(QStringLiteral("カルテIDを入力"), {}, {}), QStringLiteral("1234"));
        // With no answer left in the queue, an input box returns its default text.
        EXPECT_EQ(forms::inputBox(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("既定")),
                  QStringLiteral("既定"));
        ASSERT_EQ(recorder.inputs().size(), 2);
        EXPECT_EQ(recorder.inputs()[0].title, QStringLiteral("ソルメア"));
        EXPECT_EQ(recorder.inputs()[1].defaultText, QStringLiteral("既定"));
    }
    // A test that only answers message boxes never hangs on an input box: Cancel gives "".
    app::Context c = app::context();
    c.messageAnswerer = [](const QString&, const QString&, int) { return forms::vbCancel; };
    app::setContext(c);
    EXPECT_EQ(forms::inputBox(QStringLiteral("p"), {}, QStringLiteral("d")), QString());
    // The answerer is cleared and the context set again, so that later tests in the same process
    // do not inherit it.
    c.messageAnswerer = {};
    app::setContext(c);
}

// The box's own line is handed to `prepare` before it is shown (a chart ID's box switches the
// input method off there), and what is typed into that line is what the box returns.
TEST(MessageBox, InputBoxShowsItsLineToPrepareFirst) {
    QLineEdit* prepared = nullptr;
    // Starts as true, so the test also fails if prepare is never called.
    bool shownWhenPrepared = true;
    // inputBox blocks until its dialog closes, so the typing has to be scheduled beforehand. The
    // timer fires inside the dialog's own event loop, after prepare has stored the line, and
    // accepting the dialog lets the call below return.
    QTimer::singleShot(0, [&prepared] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(prepared, nullptr);
        EXPECT_EQ(dialog->findChild<QLineEdit*>(), prepared);
        prepared->setText(QStringLiteral("1327"));
        dialog->accept();
    });
    const QString typed = forms::inputBox(QStringLiteral("カルテID"), {}, {}, [&](QLineEdit* line) {
        prepared = line;
        shownWhenPrepared = line->isVisible();
    });
    EXPECT_FALSE(shownWhenPrepared);
    EXPECT_EQ(typed, QStringLiteral("1327"));
}

TEST(BusyCursor, IsOneStateNotAStack) {
    // The busy state is shared by the whole process, so the test first makes sure that nothing has
    // left it on.
    ASSERT_FALSE(forms::isBusy());
    forms::setBusy(true);
    // Qt keeps override cursors on a stack. A second push here would need a second restore, and
    // the single clear below would leave the wait cursor showing.
    forms::setBusy(true); // a window opened by a busy window sets it again
    EXPECT_TRUE(forms::isBusy());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    forms::setBusy(false); // one clear ends it
    EXPECT_FALSE(forms::isBusy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Clearing when nothing is busy changes nothing, so callers need not pair their calls.
    forms::setBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
