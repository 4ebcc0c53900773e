// The list reports' previews over the two generated data sets, as a user meets them from the
// inpatient list: the launcher runs the report's command through the data environment, the
// preview window opens and shows page 1 (measured until page 1 is painted). Cold: the first preview
// of a fresh process after the list window has been shown; warm: a later one. The floor: the same
// statement read through the C API on a connection keyed as the data environment's, and page 1's
// texts, lines, boxes and grey strip drawn with plain QPainter calls at their places, at the size
// the preview shows the page. In a cold run both sides' fresh processes first run the program's
// start-up to the main menu and show the inpatient list, as a user's session has before a report;
// the floor's has neither read the statement nor drawn anything of the report (page 1's items are
// worked out beforehand by this program's own process and read from a file). Beside them, the
// preview window over no rows, first of a session, first of a process and later (what a first
// preview pays once), and the preview's peak memory against what its rows weigh.

#include "bench/support/benchdata.h"
#include "bench/support/figures.h"
#include "bench/support/listwindows.h"
#include "bench/support/session.h"
#include "core/application.h"
#include "core/hospitaldata.h"
#include "lists/listform.h"
#include "lists/tables.h"
#include "platform/data/recordset.h"
#include "platform/print/reportpaint.h"
#include "platform/print/reportpreview.h"
#include "reports/dbmain.h"
#include "reports/definitions.h"
#include "reports/launchers.h"
#include "reports/statements.h"
#include "reports/texts.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using bench::closeWindow;
using bench::DataSet;
using bench::settle;
using reports::ReportId;

struct Report {
    QString name;
    ReportId id;
    void (*launcher)();
    QString sql;
};

QList<Report> reportsMeasured() {
    return {
        {u"処置伝票 rptTreatment over 入院中の患者"_s, ReportId::RptTreatment, &reports::ShowRptTreatment,
         db::sqlText(reports::sql::kTreatment)},
        {u"公費負担の期限確認リスト rpt32Alert over 公費負担アラート"_s, ReportId::Rpt32Alert,
         &reports::ShowRpt32Alert, db::sqlText(reports::sql::kFundingAlert)},
    };
}

// The data environment reads kovlu.ini once: made afresh when the figures move to another set.
void useDataEnvironmentOf(const DataSet& set) {
    static QString current;
    if (current != set.path)
        reports::unloadDbMain();
    current = set.path;
}

// Stops the clock once page 1 of the modal preview has been painted: after each paint of its page
// view, one look at what the view has painted (no polling while the window waits to be painted).
class PageOneWatch : public QObject {
public:
    PageOneWatch(bench::Timer& t, std::function<void(print::ReportPreview&)> then)
        : timer_(t), then_(std::move(then)) {
        qApp->installEventFilter(this);
    }
    ~PageOneWatch() override { qApp->removeEventFilter(this); }
    bool stopped() const { return stopped_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || stopped_ || looking_)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        auto* preview = w != nullptr ? dynamic_cast<print::ReportPreview*>(w->window()) : nullptr;
        if (preview == nullptr || w != preview->pageView()->viewport())
            return false;
        looking_ = true;
        QTimer::singleShot(0, preview, [this, preview] { look(*preview); }); // once this paint is over
        return false;
    }

private:
    void look(print::ReportPreview& w) {
        looking_ = false;
        if (!w.pageView()->paintedPages().contains(1))
            return;
        timer_.stop();
        stopped_ = true;
        if (then_)
            then_(w);
        w.close();
    }

    bench::Timer& timer_;
    std::function<void(print::ReportPreview&)> then_;
    bool stopped_ = false;
    bool looking_ = false;
};

// Runs a launcher and answers its modal preview: the clock stops once page 1 is painted, then
// `then` sees the window before it is closed.
void previewUntilPageOne(const std::function<void()>& launcher, bench::Timer& t,
                         const std::function<void(print::ReportPreview&)>& then = {}) {
    const PageOneWatch watch(t, then);
    t.start();
    launcher();
    if (!watch.stopped())
        throw std::runtime_error("the preview closed before page 1 was painted");
}

// ---- the floor's page

struct DrawnPage {
    QList<QFont> fonts;
    print::LaidOutPage items;
    int pages = 0;
    QSize pixels;
    double scale = 1;
};

QByteArray encoded(const DrawnPage& page) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << page.fonts << page.pages << page.pixels << page.scale << qint32(page.items.items.size());
    for (const print::PlacedItem& i : page.items.items)
        out << qint32(i.kind) << i.rect << i.text << qint32(i.font) << qint32(i.align) << i.pageCount
            << i.fill << i.border;
    return data;
}

DrawnPage decoded(const QByteArray& data) {
    DrawnPage page;
    QDataStream in(data);
    qint32 items = 0;
    in >> page.fonts >> page.pages >> page.pixels >> page.scale >> items;
    for (qint32 n = 0; n < items; ++n) {
        print::PlacedItem i;
        qint32 kind = 0;
        qint32 font = 0;
        qint32 align = 0;
        in >> kind >> i.rect >> i.text >> font >> align >> i.pageCount >> i.fill >> i.border;
        i.kind = print::ControlKind(kind);
        i.font = font;
        i.align = print::Align(align);
        page.items.items.append(i);
    }
    if (in.status() != QDataStream::Ok)
        throw std::runtime_error("the prepared page cannot be read");
    return page;
}

// Page 1 as the preview lays it out (texts formatted, bands placed): the floor only draws it.
DrawnPage layPageOne(const DataSet& set, const Report& r) {
    const db::Connection c = db::Connection::open(set.path, bench::password(), db::Access::ReadOnly);
    const db::Recordset rs(c, r.sql);
    const print::RecordsetRows rows(rs);
    print::ReportDefinition report = reports::reportDefinition(r.id);
    if (r.id == ReportId::RptTreatment) {
        const core::HospitalInfo h = core::HospitalData(c);
        print::setCaption(report, reports::kPageHeader, u"Label1"_s,
                          h.name + reports::texts::kTreatmentSeparator + h.department +
                              reports::texts::kTreatmentSuffix);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(report.orientation == print::Orientation::Landscape ? QPageLayout::Landscape
                                                                                   : QPageLayout::Portrait);
    const print::PagedReport paged(report, rows, {print::paperTwips(printer), QDate::currentDate()});
    DrawnPage page;
    page.fonts = paged.fonts().fonts;
    page.items = paged.page(0);
    page.pages = paged.pageCount();
    // The page at the size the preview fits it into its window (three quarters by nine tenths of
    // the screen, less its tool bar).
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QSizeF view(area.width() * 3 / 4, area.height() * 9 / 10 - 40);
    const QSizeF paper = QSizeF(paged.paper()) * (96.0 / 1440);
    const double gaps = 0.1 * std::max(paper.width(), paper.height());
    const double zoom =
        std::min(view.width() / (paper.width() + gaps), view.height() / (paper.height() + gaps));
    page.pixels = (paper * zoom).toSize();
    page.scale = page.pixels.width() / double(paged.paper().width());
    return page;
}

// Page 1's items, worked out by this program's own process (never by a cold run's, which only
// reads them), and kept decoded for the warm runs.
QByteArray pageOneData(const DataSet& set, const Report& r) {
    return bench::prepared(u"page 1 of "_s + r.name + u" at "_s + set.label,
                           [&set, &r] { return encoded(layPageOne(set, r)); });
}

const DrawnPage& pageOne(const DataSet& set, const Report& r) {
    static std::map<std::pair<QString, QString>, DrawnPage> pages;
    const auto key = std::make_pair(set.label, r.name);
    if (const auto found = pages.find(key); found != pages.end())
        return found->second;
    return pages.emplace(key, decoded(pageOneData(set, r))).first->second;
}

Qt::Alignment alignmentOf(print::Align a) {
    switch (a) {
    case print::Align::Right:
        return Qt::AlignRight;
    case print::Align::Centre:
        return Qt::AlignHCenter;
    case print::Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Page 1's items drawn straight with QPainter: the texts in their rectangles, the lines and boxes.
void drawDirectly(const DrawnPage& page) {
    QPixmap pixmap(page.pixels);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(page.scale, page.scale);
    for (const print::PlacedItem& item : page.items.items) {
        switch (item.kind) {
        case print::ControlKind::Label:
        case print::ControlKind::Field:
        case print::ControlKind::Mark: {
            if (item.text.isEmpty())
                break;
            p.setPen(Qt::black);
            p.setFont(page.fonts[item.font]);
            const QString text =
                item.pageCount ? QString(item.text).replace(u"%P"_s, QString::number(page.pages)) : item.text;
            p.drawText(QRectF(item.rect), int(alignmentOf(item.align)) | Qt::TextWordWrap, text);
            break;
        }
        case print::ControlKind::Line:
            p.setPen(QPen(Qt::black, 10));
            p.drawLine(item.rect.topLeft(),
                       item.rect.topLeft() + QPoint(item.rect.width(), item.rect.height()));
            break;
        case print::ControlKind::Box:
            p.setPen(item.border.isValid() ? QPen(item.border, 10) : QPen(Qt::NoPen));
            p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            p.drawRect(item.rect);
            p.setBrush(Qt::NoBrush);
            break;
        }
    }
}

// The floor's one connection, kept from one run to the next as the data environment keeps its
// one, and made afresh, as the data environment is, when the figures move to another set.
sqlite3* floorConnection(const DataSet& set) {
    static QString current;
    static std::unique_ptr<bench::RawConnection> connection;
    if (!connection || current != set.path)
        connection = std::make_unique<bench::RawConnection>(set.path);
    current = set.path;
    return connection->handle();
}

// What a user's session has done before a report: the program's start-up to the main menu, then
// the inpatient list shown (its window, fonts and connection, the database's key kept). In a cold
// run both sides do it first, so that both start from the same state; a warm run's process has
// done it and more before.
lists::ListForm* sessionInColdRun(const DataSet& set) {
    if (!bench::inColdRun())
        return nullptr;
    bench::startSession(set);
    auto* list = new lists::ListForm(lists::Kind::InPts);
    list->show();
    settle();
    return list;
}

void previewFigures(const DataSet& set) {
    for (const Report& r : reportsMeasured()) {
        const QString name =
            u"preview %1, page 1 shown / the statement read and page 1 drawn directly"_s.arg(r.name);
        bench::figure(
            name, set,
            [&set, r](bench::Timer& t) {
                bench::use(set);
                useDataEnvironmentOf(set);
                lists::ListForm* list = sessionInColdRun(set);
                previewUntilPageOne(r.launcher, t);
                if (list != nullptr)
                    closeWindow(list);
            },
            [&set, r](bench::Timer& t) {
                bench::use(set);
                const DrawnPage& page = pageOne(set, r);
                lists::ListForm* list = sessionInColdRun(set);
                t.start();
                bench::readRows(floorConnection(set), r.sql);
                drawDirectly(page);
                t.stop();
                if (list != nullptr)
                    closeWindow(list);
            },
            {}, bench::Runs::ColdAndWarm, [&set, r] { pageOneData(set, r); });
        bench::goal(name, set, 1.5);
    }
}

// The preview window over no rows (the report's statement with LIMIT 0 on a connection opened
// before the timing), until its page (header and footer) is painted: cold, the first of a fresh
// process after the start-up and the list window; warm, a later one; and the first window of a
// fresh process that has shown nothing before (no start-up, no list). What a cold run takes beyond
// the warm one is what the first preview of a session pays once; the fresh process adds what any
// first window of a process pays (the fonts found and read, the platform's first window).
void firstWindowTimings(const DataSet& set) {
    const Report r = reportsMeasured().back();
    const auto emptyPreview = [&set, r](bench::Timer& t, bool session) {
        bench::use(set);
        lists::ListForm* list = session ? sessionInColdRun(set) : nullptr;
        const db::Connection c = db::Connection::open(set.path, bench::password());
        QString nothing = r.sql.trimmed();
        if (nothing.endsWith(u';'))
            nothing.chop(1);
        const db::Recordset none(c, nothing + u" LIMIT 0"_s);
        const print::RecordsetRows empty(none);
        previewUntilPageOne(
            [&] {
                print::ReportPreview w(reports::reportDefinition(r.id), empty);
                w.exec();
            },
            t);
        if (list != nullptr)
            closeWindow(list);
    };
    bench::timing(u"the preview window of "_s + r.name + u" over no rows, until its page is painted"_s, set,
                  [emptyPreview](bench::Timer& t) { emptyPreview(t, true); });
    bench::timing(
        u"the same, the first window of a fresh process (no start-up, no list before)"_s, set,
        [emptyPreview](bench::Timer& t) { emptyPreview(t, false); }, {}, bench::Runs::FreshOnly);
}

// ---- memory

// The peak of the resident set while a preview is shown on page 1 and then on its last page,
// beside what its rows weigh read raw; the fixed part is the same window over no rows.
void memoryFigures(const DataSet& set) {
    const Report r = reportsMeasured().first();
    bench::measurement(
        u"memory of the preview of "_s + r.name + u": page 1, then the last page"_s, set,
        [&set, r](benchmark::State& state) {
            bench::use(set);
            useDataEnvironmentOf(set);
            double rows = 0;
            {
                const bench::RawConnection c(set.path);
                rows = static_cast<double>(bench::readRows(c.handle(), r.sql).bytes);
            }
            const auto lastPage = [](print::ReportPreview& w) {
                for (QAction* a : w.findChildren<QAction*>())
                    if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Last page"))
                        a->trigger();
                w.pageView()->viewport()->repaint();
            };
            bench::Timer unused;
            previewUntilPageOne(r.launcher, unused, lastPage); // fonts, ICU data
            for (auto _ : state) {
                // The fixed part: the same window shown modally over no rows, its page
                // painted, then its last page.
                const db::Connection c = db::Connection::open(set.path, bench::password());
                QString nothing = r.sql.trimmed();
                if (nothing.endsWith(u';'))
                    nothing.chop(1);
                bench::resetPeakMemory();
                double before = static_cast<double>(bench::residentBytes());
                previewUntilPageOne(
                    [&] {
                        const db::Recordset none(c, nothing + u" LIMIT 0"_s);
                        const print::RecordsetRows empty(none);
                        print::ReportPreview w(reports::reportDefinition(r.id), empty);
                        w.exec();
                    },
                    unused, lastPage);
                const double fixed = static_cast<double>(bench::peakResidentBytes()) - before;

                bench::resetPeakMemory();
                before = static_cast<double>(bench::residentBytes());
                const double sqliteBefore = static_cast<double>(bench::sqliteBytes());
                previewUntilPageOne(r.launcher, unused, lastPage);
                const double peak = static_cast<double>(bench::peakResidentBytes()) - before;
                const double sqlite = static_cast<double>(bench::sqlitePeakBytes()) - sqliteBefore;
                state.counters["rows_MB"] = rows / 1e6;
                state.counters["peak_MB"] = peak / 1e6;
                state.counters["fixed_MB"] = fixed / 1e6;
                state.counters["sqlite_MB"] = sqlite / 1e6;
                state.counters["over_rows"] = (peak - fixed) / rows;
                state.counters["over_rows_beside_sqlite"] = (peak - fixed - sqlite) / rows;
            }
        });
}

} // namespace

int main(int argc, char** argv) {
    bench::setUp(argc, argv);
    bench::useOffscreenPlatform();
    core::Application application(argc, argv);
    lists::registerListWindows();
    for (const DataSet& set : bench::dataSets()) {
        previewFigures(set);
        firstWindowTimings(set);
        memoryFigures(set);
    }
    return bench::runFigures(argc, argv, u"List reports: the preview of a report as a user meets it"_s);
}
