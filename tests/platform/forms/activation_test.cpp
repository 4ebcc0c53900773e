/*
 * Drives real windows through activation and counts how often the callback that
 * forms::watchActivation holds for a list window runs: once on show, not after a message box, and
 * again after another watched window closes.
 */
#include "platform/forms/activation.h"

#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

bool activate(QWidget* w) {
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

TEST(Activation, RunsOnShowAndAfterAnotherWindowOfTheProgramOnly) {
    QWidget list;
    int activations = 0;
    forms::watchActivation(&list, [&activations] { ++activations; });
    ASSERT_TRUE(activate(&list));
    EXPECT_EQ(activations, 1);

    { // a message box is no window of the program
        QMessageBox box;
        ASSERT_TRUE(activate(&box));
        box.close();
        ASSERT_TRUE(activate(&list));
        EXPECT_EQ(activations, 1);
    }
    { // a modal editor closing activates the list again
        auto editor = std::make_unique<QWidget>();
        // The editor is itself watched, with an empty callback, unlike the message box above.
        forms::watchActivation(editor.get(), [] {});
        ASSERT_TRUE(activate(editor.get()));
        editor.reset();
        ASSERT_TRUE(activate(&list));
        EXPECT_EQ(activations, 2);
    }
}

} // namespace
