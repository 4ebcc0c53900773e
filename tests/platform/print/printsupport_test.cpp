// The print support and the preview's icons, loaded ahead of the first preview while the program
// waits anyway: the preview made afterwards is the same, every tool of its bar with Qt's picture.

#include "platform/print/recording.h"

#include "platform/print/printsupport.h"
#include "platform/print/reportpreview.h"

#include <QAction>
#include <QPrinter>
#include <QToolBar>

#include <gtest/gtest.h>

namespace print_tests {
namespace {

using namespace print;
using namespace Qt::StringLiterals;

TEST(PrintSupport, LoadedAheadThePreviewHasTheSamePaperAndEveryToolItsPicture) {
    preparePrintSupport();
    preparePrintSupport(); // once per process: a second call changes nothing

    ReportDefinition r;
    r.name = u"rptTest"_s;
    r.caption = u"一覧"_s;
    r.width = 10400;
    r.margins = {720, 720, 700, 700};
    r.defaultFont = {u"ＭＳ Ｐゴシック"_s, 9};
    r.detail = {u"Section1"_s, 330, {}};
    const TableRows rows({u"氏名"_s}, {});
    ReportPreview w(r, rows);
    EXPECT_EQ(paperTwips(w.reportPrinter()), paperTwips(QPrinter(QPrinter::HighResolution)));

    const QToolBar* bar = w.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    int tools = 0;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator() || a->text().isEmpty())
            continue; // the zoom box and the page number are widgets on the bar
        ++tools;
        EXPECT_EQ(a->icon().pixmap(bar->iconSize()).size(), bar->iconSize()) << a->text().toStdString();
    }
    EXPECT_EQ(tools, 15);
}

} // namespace
} // namespace print_tests
