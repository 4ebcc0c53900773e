#pragma once
// Record editors on the desktop session's X server (tests/support/desktop_session.sh): message
// boxes shown as the program shows them, not answered; the engine and its printers let go at the
// end. A test program that uses it links the engine (tavrin32_static).

#include "editors/editorfixture.h"

#include "engine/catalog.h"
#include "engine/job.h"
#include "platform/context/appcontext.h"

#include <QGuiApplication>

namespace editor_tests {

class DesktopEditorTest : public EditorTest {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "not on an X server: run through tests/support/desktop_session.sh";
        saved_ = app::context();
        app::Context shown = saved_;
        shown.messageAnswerer = nullptr;
        app::setContext(shown);
    }
    void TearDown() override {
        app::setContext(saved_);
        tavrin::releaseEngine();
        tavrin::setPrinterCatalog(nullptr);
        EditorTest::TearDown();
    }

private:
    app::Context saved_;
};

} // namespace editor_tests
