// The banded-report runtime over 2,000 rows of the renewal list (rpt32Alert): laid out and painted
// to a page set of pictures, as the preview records its pages, beside the same texts painted
// directly with QPainter at the same places on the same pictures in the same run: the floor.

#include "bench/support/figures.h"
#include "platform/print/recording.h"
#include "platform/print/reportlayout.h"
#include "platform/print/reportpaint.h"
#include "reports/definitions.h"

#include <QApplication>
#include <QPainter>
#include <QPicture>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

constexpr int kRows = 2000;
const QSize kA4(11906, 16838);
const QDate kToday(2024, 7, 31);

const print_tests::TableRows& rows() {
    static const print_tests::TableRows table = [] {
        const QStringList family{u"山田"_s, u"佐藤"_s, u"長谷川"_s, u"一ノ瀬"_s, u"渡辺"_s};
        const QStringList given{u"太郎"_s, u"花子"_s, u"真由美"_s, u"翔太"_s};
        QList<QVariantList> data;
        for (int i = 0; i < kRows; ++i) {
            const QDate applied = QDate(2022, 1, 1).addDays(i / 3);
            const QDate expiry = applied.addYears(2);
            data.append({family[i % family.size()] + given[i % given.size()], 1000 + i,
                         applied.toString(u"yyyy-MM-dd"_s), expiry.addMonths(-3).toString(u"yyyy-MM-dd"_s),
                         expiry.toString(u"yyyy-MM-dd"_s), i % 4 == 0 ? u"更新間近"_s : QString()});
        }
        return print_tests::TableRows({u"氏名"_s, u"カルテID"_s, u"通院公費申請日"_s, u"更新可能日"_s,
                                       u"期限が切れる日"_s, u"更新間近"_s},
                                      data);
    }();
    return table;
}

// A page set of pictures in twips, one per page, as the preview keeps them.
struct Pictures {
    std::vector<std::unique_ptr<QPicture>> pages;
    QPainter painter;
    void next() {
        if (painter.isActive())
            painter.end();
        pages.push_back(std::make_unique<QPicture>());
        painter.begin(pages.back().get());
    }
    std::size_t finish() {
        painter.end();
        return pages.size();
    }
};

int pagesLaidOut(const print::ReportDefinition& report) {
    return static_cast<int>(print::layoutReport(report, rows(), {kA4, kToday}).pages.size());
}

std::size_t layoutAndPaint(const print::ReportDefinition& report) {
    const print::LaidOutReport laid = print::layoutReport(report, rows(), {kA4, kToday});
    Pictures pictures;
    pictures.next();
    print::PainterCanvas canvas(pictures.painter, laid, 1.0, [&pictures] { pictures.next(); });
    print::paintReport(laid, canvas);
    return pictures.finish();
}

// The floor: the same texts of every row and the page texts, each drawn with drawText at its
// place, one picture per 43 rows.
std::size_t directPaint() {
    const print_tests::TableRows& table = rows();
    QFont font(u"IPAPGothic"_s);
    font.setPixelSize(180);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    const int perPage = 43;
    const QList<int> lefts{0, 1695, 3165, 4530, 6615, 8705};
    Pictures pictures;
    QPainter* painter = &pictures.painter;
    for (int row = 0; row < kRows; ++row) {
        const int onPage = row % perPage;
        if (onPage == 0) {
            pictures.next();
            painter->setFont(font);
            painter->drawText(QPointF(720, 700 + 158), u"通院医療費公費負担申請 期限確認リスト"_s);
            painter->drawText(QPointF(720 + 8955, 700 + 158), u"2024年7月31日 現在"_s);
            painter->drawText(QPointF(720 + 7770, 16838 - 985 + 45 + 158),
                              u"%1 / 47"_s.arg(row / perPage + 1));
        }
        const int y = 700 + 735 + onPage * 330 + 30 + 158;
        for (int col = 0; col < 6; ++col)
            painter->drawText(QPointF(720 + lefts[col], y), table.value(row, col).toString());
    }
    return pictures.finish();
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenPlatform();
    QApplication application(argc, argv);
    const print::ReportDefinition report = reports::reportDefinition(reports::ReportId::Rpt32Alert);
    const bench::DataSet list{u"2,000 rows"_s, 0, 0, {}, {}};
    const auto direct = [](bench::Timer& t) {
        t.start();
        benchmark::DoNotOptimize(directPaint());
        t.stop();
    };
    bench::figure(
        u"layout of the renewal list (47 pages) against the texts drawn directly"_s, list,
        [&report](bench::Timer& t) {
            t.start();
            benchmark::DoNotOptimize(pagesLaidOut(report));
            t.stop();
        },
        direct);
    bench::figure(
        u"layout and paint to the preview's page pictures against the texts drawn directly"_s, list,
        [&report](bench::Timer& t) {
            t.start();
            benchmark::DoNotOptimize(layoutAndPaint(report));
            t.stop();
        },
        direct);
    return bench::runFigures(argc, argv, u"List reports: the banded-report runtime"_s);
}
