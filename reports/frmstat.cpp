#include "reports/frmstat.h"

#include "core/conventions.h"
#include "core/settingsfile.h"
#include "engine/facenames.h"
#include "platform/forms/activation.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/messagebox.h"
#include "platform/forms/owner.h"
#include "platform/forms/placement.h"
#include "platform/ime/inputmethod.h"
#include "reports/statements.h"
#include "reports/texts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <exception>

namespace reports {

namespace {

using namespace Qt::StringLiterals;

// The window's client area, 7455 x 7455 twips; the grid and the chart are 4815 twips high.
constexpr int kClientSide = 7455;
constexpr int kGridWidth = 1695;
constexpr int kChartWidth = 4935;
constexpr int kPlotHeight = 4815;
constexpr int kButtonWidth = 975;
constexpr int kButtonHeight = 375;
constexpr int kCloseWidth = 1455;
constexpr int kPickerWidth = 1455;
// The frame stands 120 twips from the window's sides and the grid 120 inside the frame; the
// controls of a row of populations stand about 100 twips apart.
constexpr int kMargin = 120;
constexpr int kRowSpacing = 60;

// Both pickers hold this day until the user picks another.
const QDate kStoredDay(2005, 4, 10);

const QString kCodeField = u"コード"_s;
const QString kCountField = u"簡易診断集計"_s;

template <typename T> T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A failure a count button names; every other one ends the program.
struct Handled {
    int button; // Command1 to Command3
    long long number;
    const QString* text;
    int style;
};
const Handled kHandled[] = {
    {1, db::kCannotConvert, &texts::kStatEnterDate, forms::vbExclamation},
    {2, db::kCannotConvert, &texts::kStatCodesFailed, forms::vbExclamation},
    {3, db::kCannotConvert, &texts::kStatCodesFailed, forms::vbExclamation},
    {3, db::kUnknownName, &texts::kStatOldDatabase, forms::vbCritical},
};

// A value axis from 0 in whole steps of 1, 2 or 5 times a power of ten, with room above the
// highest bar for its count: at least a tenth of the axis, and `room` (a share of the axis) more
// where the count stands upright there.
void scale(QValueAxis* axis, qreal highest, qreal room) {
    int step = 1;
    for (int power = 1;; power *= 10) {
        const int candidates[] = {power, 2 * power, 5 * power};
        const int* fit = std::find_if(std::begin(candidates), std::end(candidates),
                                      [highest](int s) { return highest / s <= 5; });
        if (fit != std::end(candidates)) {
            step = *fit;
            break;
        }
    }
    const qreal needed = std::max(highest * 1.1, highest / (1 - std::clamp(room, 0.0, 0.5)));
    const int top = (static_cast<int>(needed) / step + 1) * step;
    axis->setRange(0, top);
    axis->setTickCount(top / step + 1);
    axis->setLabelFormat(u"%d"_s);
}

} // namespace

frmStat::frmStat(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmStat"_s);
    // A window of the program: the list that opened it requeries when it is active again.
    forms::watchActivation(this, [] {});
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    build();
    setWindowTitle(core::toolCaption(texts::kStatFunction));
    MSChart1->setVisible(false);
}

frmStat::~frmStat() {
    release();
}

void frmStat::build() {
    const auto px = [this](int twips) { return twips * logicalDpiX() / 1440; };
    const auto button = [&](const QString& text, const char* name, int width) {
        auto* b = named(new QPushButton(text), name);
        b->setMinimumSize(px(width), px(kButtonHeight));
        return b;
    };
    const auto label = [](const QString& text, const char* name) { return named(new QLabel(text), name); };
    const auto picker = [&](const char* name) {
        auto* p = named(new forms::DTPicker, name);
        p->tickBox()->hide(); // the period always has its two days
        p->setValue(kStoredDay);
        p->setMinimumWidth(px(kPickerWidth));
        return p;
    };

    Frame1 = named(new QGroupBox(texts::kStatFrame), "Frame1");
    DataGrid1 = named(new forms::DataGrid, "DataGrid1");
    QFont gridFont(tavrin::installedFamily(u"ＭＳ Ｐゴシック"_s));
    gridFont.setPointSize(9);
    DataGrid1->setFont(gridFont);
    DataGrid1->setToolTip(texts::kStatGridTip);
    DataGrid1->verticalHeader()->hide();
    DataGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DataGrid1->setFixedSize(px(kGridWidth), px(kPlotHeight));
    forms::GridColumn code;
    code.field = kCodeField;
    code.caption = texts::kStatCodeHeading;
    forms::GridColumn count = code;
    count.field = kCountField;
    count.caption = texts::kStatCountHeading;
    count.alignment = Qt::AlignRight;
    DataGrid1->setRecordset(nullptr, {code, count});

    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 6, 6, 2));
    // The room kept for the counts above the bars is a share of the plot's height.
    connect(chart, &QChart::plotAreaChanged, this, [this] { fitScale(); });
    MSChart1 = named(new QChartView(chart), "MSChart1");
    MSChart1->setRenderHint(QPainter::Antialiasing);
    MSChart1->setFocusPolicy(Qt::NoFocus);
    MSChart1->setMinimumSize(px(kChartWidth), px(kPlotHeight));
    // Hidden, the chart keeps its room: the frame does not jump at the first count.
    QSizePolicy keep = MSChart1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    MSChart1->setSizePolicy(keep);

    Line1 = named(new QFrame, "Line1");
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    Label5 = label(texts::kStatInWardLabel, "Label5");
    Command2 = button(texts::kStatInWardButton, "Command2", kButtonWidth);
    Command2->setToolTip(texts::kStatInWardTip);
    Label6 = label(texts::kStatOutpatientLabel, "Label6");
    Command3 = button(texts::kStatOutpatientButton, "Command3", kButtonWidth);
    Label4 = label(texts::kStatPeriodLabel, "Label4");
    DTPicker1 = picker("DTPicker1");
    Label1 = label(texts::kStatFrom, "Label1");
    DTPicker2 = picker("DTPicker2");
    Label2 = label(texts::kStatTo, "Label2");
    Command1 = button(texts::kStatPeriodButton, "Command1", kButtonWidth);
    Command4 = button(texts::kStatClose, "Command4", kCloseWidth);

    // Each row of populations on its own, at its texts' widths: shared columns would widen the
    // window past its side.
    auto* plots = new QHBoxLayout;
    plots->addWidget(DataGrid1);
    plots->addWidget(MSChart1, 1);
    auto* inWard = new QHBoxLayout;
    inWard->addWidget(Label5);
    inWard->addWidget(Command2);
    inWard->addStretch(1);
    inWard->addWidget(Label6);
    inWard->addWidget(Command3);
    auto* period = new QHBoxLayout;
    period->addWidget(Label4);
    period->addWidget(DTPicker1);
    period->addWidget(Label1);
    period->addWidget(DTPicker2);
    period->addWidget(Label2);
    period->addStretch(1);
    period->addWidget(Command1);
    for (QHBoxLayout* row : {inWard, period})
        row->setSpacing(px(kRowSpacing));
    auto* rows = new QVBoxLayout;
    rows->addLayout(inWard);
    rows->addLayout(period);
    auto* frame = new QVBoxLayout(Frame1);
    frame->addLayout(plots);
    frame->addWidget(Line1);
    frame->addLayout(rows);
    auto* close = new QHBoxLayout;
    close->addStretch();
    close->addWidget(Command4);
    frame->setContentsMargins(px(kMargin), px(kMargin), px(kMargin), px(kMargin));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(px(kMargin), px(kMargin), px(kMargin), px(kMargin));
    outer->addWidget(Frame1);
    outer->addLayout(close);

    QWidget* const order[] = {Command2, Command3, DTPicker1, DTPicker2, Command1, DataGrid1, Command4};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    Command2->setFocus();
    ime::setModes(this, {}, ime::Mode::Untouched); // the dates typed as plain digits

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { QDialog::done(QDialog::Rejected); });

    // The window's square of 7455 twips; wider only where a font leaves a text no room in it.
    setFixedSize(QSize(px(kClientSide), px(kClientSide)).expandedTo(minimumSizeHint()));
    forms::placeInWorkArea(this);
}

void frmStat::Command1_Click() {
    count(Population::Period);
}

void frmStat::Command2_Click() {
    count(Population::InWard);
}

void frmStat::Command3_Click() {
    count(Population::Outpatients);
}

void frmStat::reject() {
    Command4->click();
}

void frmStat::count(Population population) {
    MSChart1->setVisible(true);
    // A count over every episode takes seconds in a large database: the hourglass while it runs.
    forms::setBusy(true);
    try {
        auto connection = std::make_unique<db::Connection>(core::OpenOwnConnection());
        std::unique_ptr<db::Recordset> rows;
        switch (population) {
        case Population::Period:
            rows = std::make_unique<db::Recordset>(*connection, sql::statAdmissions(),
                                                   QVariantList{DTPicker1->value(), DTPicker2->value()});
            break;
        case Population::InWard:
            rows = std::make_unique<db::Recordset>(*connection, sql::statInWard());
            break;
        case Population::Outpatients:
            rows = std::make_unique<db::Recordset>(*connection, sql::statOutpatients());
            break;
        }
        // The count succeeded: the previous one's rows and connection go before these take their place.
        release();
        connection_ = std::move(connection);
        result_ = std::move(rows);
        DataGrid1->setRecordset(result_.get(), DataGrid1->gridModel()->columns());
        drawChart();
    } catch (const db::Error& e) {
        forms::setBusy(false);
        const int button = static_cast<int>(population);
        for (const Handled& h : kHandled)
            if (h.button == button && h.number == e.number()) {
                MSChart1->setVisible(false);
                forms::msgBox(*h.text, h.style);
                return;
            }
        core::FatalErrorExit();
    } catch (const std::exception&) {
        forms::setBusy(false);
        core::FatalErrorExit();
    }
    forms::setBusy(false);
}

void frmStat::drawChart() {
    QChart* chart = MSChart1->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    auto* counts = new QBarSet(texts::kStatCountHeading);
    QStringList codes;
    const int code = result_->fieldIndex(kCodeField);
    const int number = result_->fieldIndex(kCountField);
    qreal highest = 0;
    for (int row = 0; row < result_->recordCount(); ++row) {
        QString label = result_->valueAt(row, code).toString();
        // The category axis keeps each label once (a code-less group shows as an empty one).
        if (label.isNull())
            label = u""_s;
        while (codes.contains(label))
            label.append(u' ');
        codes.append(label);
        const qreal value = result_->valueAt(row, number).toDouble();
        counts->append(value);
        highest = std::max(highest, value);
    }
    counts->setLabelColor(Qt::black); // the counts stand above their bars, on the plot's white
    auto* series = new QBarSeries;
    series->append(counts);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    const QFontMetrics labels(counts->labelFont());
    countsWidth_ = 0;
    for (int i = 0; i < counts->count(); ++i)
        countsWidth_ = std::max(countsWidth_, labels.horizontalAdvance(QString::number(counts->at(i))));
    countsHeight_ = labels.height();
    highest_ = highest;
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(codes);
    x->setTruncateLabels(false); // a code is never cut short: it has its bar's width and more
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    fitScale();
}

void frmStat::fitScale() {
    const QChart* chart = MSChart1->chart();
    const QList<QAbstractAxis*> axes = chart->axes(Qt::Vertical);
    auto* y = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
    auto* bars = chart->series().isEmpty() ? nullptr : qobject_cast<QBarSeries*>(chart->series().first());
    if (y == nullptr || bars == nullptr || bars->count() == 0)
        return;
    // Before the chart has laid itself out, the plot is taken as the chart less its axes.
    QSizeF plot = chart->plotArea().size();
    if (plot.isEmpty())
        plot = QSizeF(MSChart1->size()) * 0.8;
    // Where a bar's room across is narrower than its count (four digits among a dozen groups),
    // the counts stand upright, so that neighbours never run together; the scale keeps the
    // count's length free above the highest bar.
    const qreal across = plot.width() / std::max(1, bars->barSets().first()->count());
    const bool upright = countsWidth_ + countsHeight_ / 2 > across;
    bars->setLabelsAngle(upright ? -90 : 0);
    const int above = (upright ? countsWidth_ : countsHeight_) + countsHeight_ / 2;
    scale(y, highest_, above / plot.height());
}

QList<qreal> frmStat::chartValues() const {
    QList<qreal> values;
    for (QAbstractSeries* s : MSChart1->chart()->series())
        if (auto* bars = qobject_cast<QBarSeries*>(s))
            for (QBarSet* set : bars->barSets())
                for (int i = 0; i < set->count(); ++i)
                    values.append(set->at(i));
    return values;
}

QStringList frmStat::chartLabels() const {
    for (QAbstractAxis* axis : MSChart1->chart()->axes(Qt::Horizontal))
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            return categories->categories();
    return {};
}

void frmStat::release() {
    DataGrid1->setRecordset(nullptr, DataGrid1->gridModel()->columns());
    result_.reset();
    connection_.reset();
}

void OpenStatistics() {
    frmStat window;
    forms::execOver(&window, nullptr); // over the list whose menu opened it
}

} // namespace reports
