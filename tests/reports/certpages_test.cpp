// The certificate pages and their preview: each preview's own patient on both pages, page 2's day
// and hospital, the captions, where section ③ and the marks land, the values as the pages print
// them, a certificate row that is missing, failures; and the four pages of a fully filled
// certificate printed to PDF (build/screenshots/certificates/<page>.pdf) for a person to look at.

#include "reports/reportsfixture.h"

#include "certificates/frm32new.h"
#include "certificates/frmwelfare.h"
#include "certificates/launch.h"
#include "core/conditiongroups.h"
#include "core/hospitaldata.h"
#include "core/schema.h"
#include "platform/forms/textbox.h"
#include "platform/print/reportpaint.h"
#include "platform/print/reportpreview.h"
#include "reports/certificatelongest.h"
#include "reports/certificatepages.h"
#include "reports/certificatepreview.h"
#include "reports/dbmain.h"
#include "reports/launchers.h"
#include "support/layoutcheck.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QRawFont>
#include <QTextItem>
#include <QTimer>

#include <QMap>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace reports_tests {
namespace {

using namespace Qt::StringLiterals;
using print_tests::Drawn;
using print_tests::RecordingCanvas;
using reports::Certificate;
using reports::CertificatePage;

// Where a page's detail band starts on the sheet: the margins, and page 1's header band.
constexpr int kLeft = 720;
constexpr int kTop1 = 700 + 465;
constexpr int kTop2 = 700;

// What a page's painter drew, in twips: every text run with the box of its glyphs and whether a
// clip cut it, and every filled rectangle. It is what reaches the paper, so a line that the text
// block left out or a clip cut off is seen as missing.
struct PaintedText {
    int item = -1; // the index of the laid-out item it belongs to
    QString text;
    QRectF box;
    bool cut = false;
    QFont font; // sized in twips
};
struct PaintedRect {
    QRectF rect;
    QColor fill;
    bool cut = false;
};
struct PaintedPage {
    QList<PaintedText> texts;
    QList<PaintedRect> rects;
    // Every text of the page run together in drawing order: a text drawn whole on several lines
    // appears unbroken.
    QString all() const {
        QString out;
        for (const PaintedText& t : texts)
            out += t.text;
        return out;
    }
};

class PaintRecorder : public QPaintEngine {
public:
    PaintRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QList<PaintedPage> pages{PaintedPage{}};
    int current = -1; // the item being drawn

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& changed) override {
        if (changed.state() & QPaintEngine::DirtyTransform)
            transform_ = changed.transform();
        if (changed.state() & QPaintEngine::DirtyBrush)
            brush_ = changed.brush();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Bold made up from outlines: the regular text is recorded, its second stroke is not.
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QRectF box = transform_.mapRect(
            QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        pages.last().texts.append({current, item.text(), box, isCut(box), item.font()});
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            const QRectF r = transform_.mapRect(rects[i]);
            pages.last().rects.append(
                {r, brush_.style() == Qt::NoBrush ? QColor() : brush_.color(), isCut(r)});
        }
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}

private:
    bool isCut(const QRectF& box) const {
        return painter()->hasClipping() &&
               !transform_.mapRect(painter()->clipBoundingRect()).adjusted(-1, -1, 1, 1).contains(box);
    }

    QTransform transform_;
    QBrush brush_;
};

// An A4 sheet one twip to the device unit, whose painter records what is drawn on it.
class RecordingSheet : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return 11906;
        case PdmHeight:
            return 16838;
        case PdmWidthMM:
            return 210;
        case PdmHeightMM:
            return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return print::kTwipsPerInch;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
    mutable PaintRecorder engine;
};

// The painter's canvas telling the recorder which item it draws.
class TaggingCanvas : public print::Canvas {
public:
    TaggingCanvas(print::PainterCanvas& canvas, PaintRecorder& recorder)
        : canvas_(canvas), recorder_(recorder) {}
    void beginPage(int number) override {
        recorder_.current = -1;
        canvas_.beginPage(number);
    }
    void draw(const print::PlacedItem& item, const QString& text) override {
        ++recorder_.current;
        canvas_.draw(item, text);
    }

private:
    print::PainterCanvas& canvas_;
    PaintRecorder& recorder_;
};

QList<PaintedPage> paintedPages(const print::LaidOutReport& laid) {
    RecordingSheet sheet;
    QPainter painter(&sheet);
    print::PainterCanvas canvas(painter, laid, 1.0, [&sheet] { sheet.engine.pages.append(PaintedPage{}); });
    TaggingCanvas tagging(canvas, sheet.engine);
    print::paintReport(laid, tagging);
    painter.end();
    return sheet.engine.pages;
}

// A text as it reads on paper: its spaces and line breaks left out.
QString withoutSpaces(QString t) {
    t.removeIf([](QChar ch) { return ch.isSpace(); });
    return t;
}

// Each laid-out item's text as it was drawn, its runs together.
QStringList drawnTexts(const PaintedPage& page, qsizetype items) {
    QStringList drawn(items);
    for (const PaintedText& t : page.texts)
        drawn[t.item] += t.text;
    return drawn;
}

// A sheet's frame, a black box with a white one 20 twips inside it on every side, drawn uncut
// inside the printable area, and every text uncut inside that area and, below the page header,
// inside the frame. The inside of the frame.
QRectF expectFramedWithin(const PaintedPage& page, const QRectF& printable) {
    QRectF black;
    QRectF white;
    for (const PaintedRect& r : page.rects) {
        EXPECT_FALSE(r.cut);
        if (r.fill == QColor(Qt::black) && r.rect.height() > black.height())
            black = r.rect;
        if (r.fill == QColor(Qt::white) && r.rect.height() > white.height())
            white = r.rect;
    }
    EXPECT_FALSE(white.isEmpty());
    EXPECT_TRUE(printable.contains(black)) << "frame bottom " << black.bottom();
    EXPECT_TRUE(black.adjusted(19, 19, -19, -19).contains(white)) << "the frame is drawn all round";
    for (const PaintedText& t : page.texts) {
        SCOPED_TRACE(t.text.toStdString());
        EXPECT_FALSE(t.cut);
        EXPECT_TRUE(printable.contains(t.box));
        if (t.box.top() >= black.top()) {
            EXPECT_TRUE(white.contains(t.box)) << t.box.top() << " to " << t.box.bottom();
        }
    }
    return white;
}

// The texts of section ③ on a sheet overlap nothing but where a mark circles an item or a text
// starts in the bracket of its item line; each group's ○ is drawn just before its heading and
// reaches above and below it, wherever the group has moved.
void expectSectionThreeApart(const PaintedPage& page, const QList<print::PlacedItem>& items,
                             const QRectF& frame) {
    const QString bracket = core::kConditionOtherItem.left(5);
    const auto inBracket = [&](const PaintedText& a, const PaintedText& b) {
        return items[a.item].text.contains(bracket) && items[b.item].kind == print::ControlKind::Field;
    };
    QList<PaintedText> section;
    bool in = false;
    for (const PaintedText& t : page.texts) {
        in = in || t.text.startsWith(u"③"_s) || items[t.item].text == core::conditionGroups().first().heading;
        if (in && t.text != u"○"_s && t.box.top() > frame.top())
            section.append(t);
    }
    for (qsizetype i = 0; i < section.size(); ++i)
        for (qsizetype j = i + 1; j < section.size(); ++j) {
            const PaintedText& a = section[i];
            const PaintedText& b = section[j];
            if (a.item == b.item || inBracket(a, b) || inBracket(b, a))
                continue;
            const QRectF both = a.box.intersected(b.box);
            EXPECT_TRUE(both.width() < 20 || both.height() < 20)
                << a.text.toStdString() << " over " << b.text.toStdString();
        }
    for (const core::ConditionGroup& g : core::conditionGroups()) {
        qsizetype heading = -1;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].text == g.heading)
                heading = i;
        if (heading < 0)
            continue; // on the other sheet
        SCOPED_TRACE(g.heading.toStdString());
        ASSERT_GT(heading, 0);
        EXPECT_EQ(items[heading - 1].text, u"○"_s);
        QRectF headingBox;
        QRectF circleBox;
        for (const PaintedText& t : page.texts) {
            if (t.item == heading)
                headingBox |= t.box;
            if (t.item == heading - 1)
                circleBox |= t.box;
        }
        EXPECT_LT(circleBox.top(), headingBox.top());
        EXPECT_GT(circleBox.bottom(), headingBox.bottom());
    }
}

// The pages as a person sees them, a tenth of a twip to the pixel.
void savePicture(const print::LaidOutReport& laid, const QString& file) {
    for (qsizetype p = 0; p < laid.pages.size(); ++p) {
        QImage image(laid.paper / 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        print::LaidOutReport one = laid;
        one.pages = {laid.pages[p]};
        print::PainterCanvas canvas(painter, one, 0.1, {});
        print::paintReport(one, canvas);
        painter.end();
        EXPECT_TRUE(image.save(p == 0 ? file : QString(file).replace(u".png"_s, u"_%1.png"_s.arg(p + 1))));
    }
}

// A page window as the user saw it.
struct Shown {
    QString name;
    QString caption;
    RecordingCanvas drawn;
};

// The drawn items of a band whose text is `text`.
QList<Drawn> withText(const RecordingCanvas& canvas, const QString& text) {
    QList<Drawn> out;
    for (const Drawn& d : canvas.drawn)
        if (d.text == text)
            out.append(d);
    return out;
}

// The text of the detail band's named label.
QString labelText(const RecordingCanvas& canvas, const QString& name) {
    for (const Drawn& d : canvas.drawn)
        if (d.item.band == reports::kDetail && d.item.name == name)
            return d.text;
    return u"(none)"_s;
}

// Runs `tick` every few milliseconds while it lives (the modal windows' loops run it), never
// inside itself.
class Polling {
public:
    explicit Polling(std::function<void()> tick) {
        QObject::connect(&timer_, &QTimer::timeout, [this, tick = std::move(tick)] {
            if (busy_)
                return;
            busy_ = true;
            tick();
            busy_ = false;
        });
        timer_.start(5);
    }

private:
    QTimer timer_;
    bool busy_ = false;
};

class CertPagesTest : public ReportsTest {
protected:
    // A patient with his certificate row; further columns of 32条診断書 as SQL assignments.
    void certificate(int chart, const QString& name, const QString& more = {}) {
        patient(chart, name, u"かな"_s);
        c.execute(u"INSERT INTO \"32条診断書\" (カルテID) VALUES (?)"_s, {chart});
        if (!more.isEmpty())
            c.execute(u"UPDATE \"32条診断書\" SET "_s + more + u" WHERE カルテID = ?"_s, {chart});
    }

    // Runs the preview from two boxes as an editor holds them; each page window is recorded and
    // closed, `onPage` seeing it (0 or 1) first.
    QList<Shown> preview(Certificate which, const QString& key, const QString& name,
                         const std::function<void(int)>& onPage = {}) {
        QWidget editor;
        QLineEdit keyBox(key, &editor);
        QLineEdit nameBox(name, &editor);
        QList<Shown> shown;
        const Polling polling([&shown, &onPage] {
            auto* w = dynamic_cast<print::ReportPreview*>(QApplication::activeModalWidget());
            if (w != nullptr && !w->property("seen").isValid()) {
                w->setProperty("seen", true);
                EXPECT_EQ(w->reportPrinter().pageLayout().orientation(), QPageLayout::Portrait);
                shown.append({w->objectName(), w->windowTitle(), print_tests::record(w->laidOut())});
                if (onPage)
                    onPage(static_cast<int>(shown.size()) - 1);
                w->close();
            }
        });
        reports::PreviewCertificate(which, keyBox, nameBox);
        return shown;
    }

    // A page laid out on A4 over the patient's row of 新32条, as the preview's pages read it.
    print::LaidOutReport laidPage(CertificatePage which, int chart) {
        reports::SetPrmNo(QString::number(chart));
        print::DataEnvironment& env = reports::dbMain();
        const print::RecordsetRows rows(env.open(reports::command::kCertificate));
        print::LaidOutReport laid = print::layoutReport(reports::certificatePage(which), rows,
                                                        {QSize(11906, 16838), app::now().date()});
        env.close(reports::command::kCertificate);
        return laid;
    }
    RecordingCanvas page(CertificatePage which, int chart) {
        reports::SetPrmNo(QString::number(chart));
        print::DataEnvironment& env = reports::dbMain();
        const print::RecordsetRows rows(env.open(reports::command::kCertificate));
        const print::LaidOutReport laid = print::layoutReport(reports::certificatePage(which), rows,
                                                              {QSize(11906, 16838), app::now().date()});
        env.close(reports::command::kCertificate);
        return print_tests::record(laid);
    }

    void hospital() {
        c.execute(u"UPDATE 病院名 SET 病院名0 = '県立みなと病院', 所在地 = '東京都港区海岸一丁目1番1号', "
                  u"電話番号 = '03-1234-5678'"_s);
    }

    // Every column a page prints, at its longest, and every mark true; the hospital's data at its
    // longest. What the pages should print whole, by page.
    QMap<CertificatePage, QStringList> longestCertificate(int chart) {
        c.execute(u"INSERT INTO \"診断名(ICD10)\" (診断名, ICDコード) VALUES (?, 'F19.2'), (?, 'F20.5')"_s,
                  {longestDiagnosis(), longestSecondDiagnosis()});
        const qlonglong second = c.lastInsertRowId();
        c.execute(u"INSERT INTO 性別 (性別, 略称) VALUES ('不明', '不明')"_s);
        const qlonglong sex = c.lastInsertRowId();
        c.execute(u"UPDATE 病院名 SET 病院名0 = ?, 所在地 = ?, 電話番号 = ?"_s,
                  {longestHospitalName(), longestHospitalAddress(), longestHospitalPhone()});
        certificate(chart, longestPatientName());
        c.execute(u"UPDATE 患者情報 SET 生年月日 = '1931-02-28', 性別 = ?, 郵便番号 = '1900182', 住所 = ?, "
                  u"外来初診日 = '1998-06-15' WHERE カルテID = ?"_s,
                  {sex, longestPatientAddress(), chart});
        QStringList assignments{u"主精神障害 = "_s + QString::number(second - 1),
                                u"従精神障害 = "_s + QString::number(second),
                                u"推定発病時期 = '平成10年4月'"_s};
        QVariantList values;
        const auto set = [&](const QString& column, const QString& value) {
            assignments.append(u"\""_s + column + u"\" = ?"_s);
            values.append(value);
        };
        set(u"病歴および経過など0"_s, longestHistory());
        set(u"医師氏名0"_s, longestDoctorName());
        QHash<QString, QString> texts;
        for (const auto& [column, phrase] : longestLineTexts())
            texts[column] = runOn(phrase, schema::findColumn(u"32条診断書"_s, column)->size);
        for (const LongText& t : longestFreeTexts())
            texts[t.column] = linesOfSize(t.lines, schema::findColumn(u"32条診断書"_s, t.column)->size);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            set(it.key(), it.value());
        for (const CertificatePage p : kPages)
            for (const print::Control& control : reports::certificatePage(p).detail.controls)
                if (control.kind == print::ControlKind::Mark)
                    assignments.append(u"\""_s + control.column + u"\" = -1"_s);
        assignments.removeDuplicates();
        values.append(chart);
        c.execute(u"UPDATE \"32条診断書\" SET "_s + assignments.join(u", "_s) + u" WHERE カルテID = ?"_s,
                  values);

        QStringList others; // each closing its bracket
        for (const core::ConditionGroup& g : core::conditionGroups())
            if (g.otherText.column != nullptr)
                others.append(texts[QString::fromUtf16(g.otherText.column)] + u")"_s);
        const QStringList firstPage =
            QStringList{longestPatientName(),     longestPatientAddress(), longestDiagnosis(),
                        longestSecondDiagnosis(), texts[u"身体合併症"_s],  longestHistory()} +
            others;
        const QStringList doctor{longestHospitalName(), longestHospitalAddress(), longestHospitalPhone(),
                                 longestDoctorName(),   texts[u"福祉サービス"_s], texts[u"備考0"_s]};
        return {
            {CertificatePage::Rpt32New, firstPage},
            {CertificatePage::RptWelfare1, firstPage + QStringList{texts[u"状態の程度0"_s]}},
            {CertificatePage::Rpt32New2, doctor + QStringList{texts[u"状態の程度0"_s], texts[u"投薬内容"_s],
                                                              texts[u"精神療法"_s], texts[u"治療方針"_s]}},
            {CertificatePage::RptWelfare2,
             doctor + QStringList{texts[u"生活環境入所名"_s], texts[u"生活環境その他名"_s]}},
        };
    }

    static constexpr CertificatePage kPages[] = {CertificatePage::Rpt32New, CertificatePage::Rpt32New2,
                                                 CertificatePage::RptWelfare1, CertificatePage::RptWelfare2};
};

TEST_F(CertPagesTest, EachPreviewShowsItsOwnPatientOnBothPages) {
    certificate(1, u"公費 一郎"_s, u"備考0 = '公費 一郎の備考'"_s);
    certificate(2, u"手帳 花子"_s, u"備考0 = '手帳 花子の備考'"_s);
    certificate(3, u"公費 三郎"_s, u"備考0 = '公費 三郎の備考'"_s);
    const QString funding1 = u" - 通院医療費公費負担用診断書 1枚目"_s;
    const QString funding2 = u" - 通院医療費公費負担用診断書 2枚目"_s;
    const QString handbook1 = u" - 精神障害者保健福祉手帳用診断書 1枚目"_s;
    const QString handbook2 = u" - 精神障害者保健福祉手帳用診断書 2枚目"_s;
    const struct {
        Certificate which;
        int chart;
        QString name;
        QString pages[2];
        QString captions[2];
    } cases[] = {
        {Certificate::PublicFunding,
         1,
         u"公費 一郎"_s,
         {u"rpt32New"_s, u"rpt32New2"_s},
         {funding1, funding2}},
        {Certificate::Handbook,
         2,
         u"手帳 花子"_s,
         {u"rptWelfare1"_s, u"rptWelfare2"_s},
         {handbook1, handbook2}},
        {Certificate::PublicFunding,
         3,
         u"公費 三郎"_s,
         {u"rpt32New"_s, u"rpt32New2"_s},
         {funding1, funding2}},
    };
    for (const auto& t : cases) {
        if (t.chart == 3) { // a result left open on another patient's row is not what C sees
            reports::SetPrmNo(u"1"_s);
            reports::dbMain().open(reports::command::kCertificate);
        }
        const QList<Shown> shown = preview(t.which, QString::number(t.chart), t.name);
        ASSERT_EQ(shown.size(), 2);
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(t.pages[p].toStdString());
            EXPECT_EQ(shown[p].name, t.pages[p]);
            EXPECT_EQ(shown[p].caption, t.name + t.captions[p]);
            EXPECT_EQ(shown[p].drawn.pages, 1);
        }
        EXPECT_EQ(withText(shown[0].drawn, t.name).size(), 1) << "page 1 prints the patient's name";
        EXPECT_EQ(withText(shown[1].drawn, t.name + u"の備考"_s).size(), 1) << "page 2 his remarks";
        EXPECT_FALSE(reports::dbMain().isOpen(reports::command::kCertificate)) << "closed after page 2";
    }
    EXPECT_TRUE(boxes.isEmpty());
    core::UnloadSettingsWindow();
}

TEST_F(CertPagesTest, PageTwoCarriesTheDayItOpensOnAndTheHospital) {
    certificate(1, u"公費 一郎"_s, u"医師氏名0 = '佐藤 医師'"_s);
    hospital();
    setToday(QDate(2024, 5, 8));
    QList<Shown> shown = preview(Certificate::PublicFunding, u"1"_s, u"公費 一郎"_s);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(labelText(shown[1].drawn, u"Label18"_s), u"令和 6 年 5 月 8 日"_s);
    EXPECT_EQ(labelText(shown[1].drawn, u"Label19"_s), u"県立みなと病院"_s);
    EXPECT_EQ(labelText(shown[1].drawn, u"Label20"_s), u"東京都港区海岸一丁目1番1号"_s);
    EXPECT_EQ(labelText(shown[1].drawn, u"Label21"_s), u"03-1234-5678"_s);
    EXPECT_EQ(withText(shown[1].drawn, u"佐藤 医師"_s).size(), 1);
    EXPECT_EQ(core::loadedSettingsWindow(), nullptr) << "read on the report's own connection";

    // Page 1 left open past midnight, and the hospital's data changed meanwhile in the settings
    // window: page 2 takes both as they are when it opens.
    shown = preview(Certificate::Handbook, u"1"_s, QString(), [this](int page) {
        if (page != 0)
            return;
        setToday(QDate(2024, 5, 9));
        c.execute(u"UPDATE 病院名 SET 電話番号 = '03-9999-0000'"_s);
        core::UnloadSettingsWindow(); // the next read loads the settings window afresh
    });
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].caption, u" - 精神障害者保健福祉手帳用診断書 1枚目"_s) << "an empty name box";
    EXPECT_EQ(labelText(shown[1].drawn, u"Label18"_s), u"令和 6 年 5 月 9 日"_s);
    EXPECT_EQ(labelText(shown[1].drawn, u"Label21"_s), u"03-9999-0000"_s);
    EXPECT_EQ(labelText(shown[0].drawn, u"Label18"_s), u"(none)"_s) << "page 1 has no such label";
    core::UnloadSettingsWindow();
}

// Each mark of a first page at its place: the only true column of the row prints the only mark.
// (A ○ of a group or an item stands where its number is drawn, which EachCircleOfSectionThreeCirclesItsItemsNumber
// checks: here its left is not given.)
TEST_F(CertPagesTest, SectionThreeRowsAndMarksLandWhereTheirGroupsPitchPutsThem) {
    certificate(1, u"公費 一郎"_s);
    constexpr int kItem = -1;
    const struct {
        CertificatePage page;
        QString column;
        QString mark;
        QRect rect; // in the detail band
    } cases[] = {
        // public funding: group n's heading at 7290 + 690 (n - 1), its items 300 below
        {CertificatePage::Rpt32New, u"○抑うつ状態"_s, u"○"_s, {kItem, 7215, 405, 405}},
        {CertificatePage::Rpt32New, u"思考運動抑制"_s, u"○"_s, {kItem, 7515, 405, 405}},
        {CertificatePage::Rpt32New, u"その他(そう状態)チェック"_s, u"○"_s, {kItem, 8205, 405, 405}},
        {CertificatePage::Rpt32New, u"食行動異常"_s, u"○"_s, {kItem, 10965, 405, 405}},
        // "(10)": a larger ○, round its two digits, its centre where a ○ of (1) has its centre
        {CertificatePage::Rpt32New, u"○知能障害"_s, u"○"_s, {kItem, 13408, 450, 450}},
        {CertificatePage::Rpt32New, u"重度"_s, u"○"_s, {kItem, 13725, 405, 405}},
        {CertificatePage::Rpt32New, u"痴呆"_s, u"○"_s, {kItem, 14025, 405, 405}},
        // handbook: 6525 + 600 (n - 1)
        {CertificatePage::RptWelfare1, u"○抑うつ状態"_s, u"○"_s, {kItem, 6450, 405, 405}},
        {CertificatePage::RptWelfare1, u"その他(乱用依存)チェック"_s, u"○"_s, {kItem, 11550, 405, 405}},
        {CertificatePage::RptWelfare1, u"痴呆"_s, u"○"_s, {kItem, 12450, 405, 405}},
        // page 2
        {CertificatePage::Rpt32New2, u"自ら希望"_s, u"／"_s, {240, 870, 315, 285}},
        {CertificatePage::Rpt32New2, u"訪問看護指示"_s, u"○"_s, {3630, 6645, 1230, 405}},
        {CertificatePage::RptWelfare2, u"食事できる"_s, u"○"_s, {1020, 1570, 800, 800}},
        {CertificatePage::RptWelfare2, u"清潔できる援助"_s, u"○"_s, {3350, 2170, 795, 795}},
        {CertificatePage::RptWelfare2, u"参加できない"_s, u"○"_s, {7530, 5770, 795, 795}},
        {CertificatePage::RptWelfare2, u"通院要不要"_s, u"○"_s, {1770, 3315, 1230, 405}},
        {CertificatePage::RptWelfare2, u"程度5"_s, u"○"_s, {315, 7845, 495, 495}},
        {CertificatePage::RptWelfare2, u"他の医師"_s, u"／"_s, {6315, 14415, 315, 285}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.column.toStdString());
        c.execute(u"UPDATE \"32条診断書\" SET \""_s + t.column + u"\" = -1"_s);
        const bool first = t.page == CertificatePage::Rpt32New || t.page == CertificatePage::RptWelfare1;
        const RecordingCanvas drawn = page(t.page, 1);
        QList<QRect> marks;
        for (const Drawn& d : drawn.items(reports::kDetail, 1, print::ControlKind::Mark))
            if (!d.text.isEmpty()) {
                EXPECT_EQ(d.text, t.mark);
                marks.append(d.item.rect);
            }
        QRect expected = t.rect.translated(kLeft, first ? kTop1 : kTop2);
        if (t.rect.left() == kItem && marks.size() == 1)
            expected.moveLeft(marks[0].left());
        EXPECT_EQ(marks, QList<QRect>{expected});
        c.execute(u"UPDATE \"32条診断書\" SET \""_s + t.column + u"\" = 0"_s);
    }

    // The headings and item lines follow the same pitch.
    const struct {
        CertificatePage page;
        QString text;
        QPoint at;
    } labels[] = {
        {CertificatePage::Rpt32New, u"(1) 抑うつ状態"_s, {300, 7290}},
        {CertificatePage::Rpt32New, u"(6) 情動及び行動の障害"_s, {300, 10740}},
        {CertificatePage::Rpt32New, u"2 痴呆"_s, {600, 14100}},
        {CertificatePage::RptWelfare1, u"(10) 知能障害"_s, {300, 11925}},
        {CertificatePage::RptWelfare1, u"1 幻覚　2 妄想　3 その他 ("_s, {600, 8025}},
    };
    for (const auto& t : labels) {
        SCOPED_TRACE(t.text.toStdString());
        const bool first = t.page == CertificatePage::Rpt32New || t.page == CertificatePage::RptWelfare1;
        const QList<Drawn> found = withText(page(t.page, 1), t.text);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].item.rect.topLeft(), t.at + QPoint(kLeft, first ? kTop1 : kTop2));
    }
}

// The lines whose items the marks circle fit their boxes on one line, as the designed face set
// them: its ideographic spaces are two thirds of an em.
TEST_F(CertPagesTest, ItemLinesFitTheirLabelsOnOneLine) {
    const QFont mincho = print::reportFont({u"ＭＳ Ｐ明朝"_s, 9});
    const int oneLine = print::textHeight(u"有"_s, mincho, 10400);
    for (const CertificatePage p : {CertificatePage::Rpt32New, CertificatePage::Rpt32New2})
        for (const print::Control& label : reports::certificatePage(p).detail.controls)
            if (label.kind == print::ControlKind::Label && label.caption.contains(QChar(0x3000)) &&
                label.font && label.font->face == u"ＭＳ Ｐ明朝"_s && label.height < 300) {
                EXPECT_EQ(print::textHeight(label.caption, mincho, label.width), oneLine)
                    << label.caption.toStdString();
            }
}

// The values as the pages print them: formats, text that is no number, empty joins, and an
// other-text that grows and pushes the groups below it down.
TEST_F(CertPagesTest, PagesPrintTheRowThroughTheirFormats) {
    const QString kLongOther =
        u"早朝覚醒、早朝覚醒、早朝覚醒、早朝覚醒、早朝覚醒、早朝覚醒、早朝覚醒、早朝覚醒"_s;
    c.execute(u"INSERT INTO \"診断名(ICD10)\" (診断名, ICDコード) VALUES ('統合失調症', 'F20')"_s);
    const qlonglong schizophrenia = c.lastInsertRowId();
    c.execute(u"INSERT INTO 性別 (性別, 略称) VALUES ('女性', '女')"_s);
    const qlonglong female = c.lastInsertRowId();
    setToday(QDate(2024, 5, 8));
    certificate(1, u"手帳 花子"_s,
                u"主精神障害 = "_s + QString::number(schizophrenia) + u", 従精神障害 = NULL"_s +
                    u", 推定発病時期 = '平成10年春', \"その他(抑うつ状態)0\" = '"_s + kLongOther + u"'"_s);
    c.execute(
        u"UPDATE 患者情報 SET 生年月日 = '1980-05-09', 郵便番号 = '1500001', 外来初診日 = '2019-04-30', "
        u"性別 = ? WHERE カルテID = 1"_s,
        {female});

    const RecordingCanvas welfare = page(CertificatePage::RptWelfare1, 1);
    const struct {
        QString text;
        QPoint at; // the field's place in the detail band
    } values[] = {
        {u"昭和 55 年 5 月 9 日 生"_s, {6090, 180}},
        {u"（43 歳）"_s, {8550, 180}}, // the day before the birthday
        {u"女"_s, {9330, 180}},
        {u"150-0001"_s, {1890, 745}},
        {u"統合失調症"_s, {1860, 1590}},
        {u"F20"_s, {9495, 1590}}, // a code is no number: printed as it is
        {u"平成10年春"_s, {1650, 3045}},
        {u"平成31年4月30日"_s, {1470, 3420}},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.text.toStdString());
        const QList<Drawn> found = withText(welfare, v.text);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].item.rect.topLeft(), v.at + QPoint(kLeft, kTop1));
    }
    // No secondary diagnosis (an older row without the "-" default): its name and code print
    // nothing, and neither do false marks.
    for (const Drawn& d : welfare.items(reports::kDetail, 1, print::ControlKind::Field))
        if (d.item.rect.left() == kLeft + 9495 && d.item.rect.top() == kTop1 + 1950) {
            EXPECT_EQ(d.text, QString());
        }
    for (const Drawn& d : welfare.items(reports::kDetail, 1, print::ControlKind::Mark))
        EXPECT_EQ(d.text, QString());

    // The long other-text of group 1 wraps: group 2's heading moves down by as much as it grew
    // past its box, which reaches down to group 2's heading.
    const QList<Drawn> other = withText(welfare, kLongOther + u")"_s);
    ASSERT_EQ(other.size(), 1);
    const int growth = other[0].item.rect.height() - (600 - 300);
    EXPECT_GT(growth, 0);
    const QList<Drawn> heading2 = withText(welfare, u"(2) そう状態"_s);
    ASSERT_EQ(heading2.size(), 1);
    EXPECT_EQ(heading2[0].item.rect.top(), kTop1 + 6525 + 600 + growth);
}

// Every other text of section ③ at the size of its column, every mark true, a long history and
// the hospital's data: each page still prints on one sheet, every text whole and every ○ inside
// the black frame, which has grown with the band, and inside the margins; a grown text moves the
// groups below it, marks included, and overlaps nothing. Pictures:
// build/screenshots/certificates/<page>_limits.png.
TEST_F(CertPagesTest, EveryOtherTextAtItsColumnsSizePrintsWholeInsideTheFrame) {
    hospital();
    setToday(QDate(2024, 5, 8));
    const QString phrase = u"夜間に不安が強まり、家族へ何度も電話をかけて確認を求める。外出を避け、"_s;
    QStringList assignments;
    QStringList others;
    for (const core::ConditionGroup& g : core::conditionGroups()) {
        if (g.otherText.column == nullptr)
            continue;
        const QString column = QString::fromUtf16(g.otherText.column);
        const schema::Column* defined = schema::findColumn(u"32条診断書"_s, column);
        ASSERT_NE(defined, nullptr) << column.toStdString();
        QString text = QString::number(others.size() + 1) + phrase.repeated(4);
        text.truncate(defined->size);
        others.append(text);
        assignments.append(u"\""_s + column + u"\" = '"_s + text + u"'"_s);
    }
    ASSERT_EQ(others.size(), 9);
    certificate(7, u"長宗我部　左衛門三郎太"_s, assignments.join(u", "_s));
    QStringList marks;
    for (const CertificatePage p : {CertificatePage::Rpt32New, CertificatePage::Rpt32New2,
                                    CertificatePage::RptWelfare1, CertificatePage::RptWelfare2})
        for (const print::Control& control : reports::certificatePage(p).detail.controls)
            if (control.kind == print::ControlKind::Mark && !marks.contains(control.column))
                marks.append(control.column);
    for (const QString& column : marks)
        c.execute(u"UPDATE \"32条診断書\" SET \""_s + column + u"\" = -1 WHERE カルテID = 7"_s);

    const QString dir = QStringLiteral(KOVLU_SHOTS_DIR "/certificates");
    QDir().mkpath(dir);
    const QRectF printable(720, 700, 11906 - 1440, 16838 - 1400);
    for (const CertificatePage p : {CertificatePage::Rpt32New, CertificatePage::Rpt32New2,
                                    CertificatePage::RptWelfare1, CertificatePage::RptWelfare2}) {
        print::ReportDefinition report = reports::certificatePage(p);
        SCOPED_TRACE(report.name.toStdString());
        print::setCaption(report, reports::kDetail, reports::kLabelToday, u"令和 6 年 5 月 8 日"_s);
        print::setCaption(report, reports::kDetail, reports::kLabelHospitalName, u"県立みなと病院"_s);
        print::setCaption(report, reports::kDetail, reports::kLabelHospitalAddress,
                          u"東京都港区海岸一丁目1番1号"_s);
        print::setCaption(report, reports::kDetail, reports::kLabelHospitalPhone, u"03-1234-5678"_s);
        reports::SetPrmNo(u"7"_s);
        const print::RecordsetRows rows(reports::dbMain().open(reports::command::kCertificate));
        const print::LaidOutReport laid =
            print::layoutReport(report, rows, {QSize(11906, 16838), app::now().date()});
        reports::dbMain().close(reports::command::kCertificate);
        savePicture(laid, dir + u'/' + report.name + u"_limits.png"_s);
        const QList<PaintedPage> painted = paintedPages(laid);
        // Section ③ of the handbook's first page has no room for all nine at once even at 7 pt:
        // the page goes on on a second sheet rather than lose anything.
        ASSERT_EQ(painted.size(), p == CertificatePage::RptWelfare1 ? 2 : 1);
        const bool first = p == CertificatePage::Rpt32New || p == CertificatePage::RptWelfare1;
        QStringList texts; // every item's drawn text, all sheets
        for (qsizetype sheet = 0; sheet < painted.size(); ++sheet) {
            SCOPED_TRACE(sheet + 1);
            const PaintedPage& page = painted[sheet];
            const QList<print::PlacedItem>& items = laid.pages[sheet].items;
            const QRectF frame = expectFramedWithin(page, printable);

            // Every text the sheet holds is drawn whole, each ○ of a true mark included: an
            // item's runs together are its text.
            QStringList drawn(items.size());
            int circles = 0;
            for (const PaintedText& t : page.texts) {
                drawn[t.item] += t.text;
                circles += t.text == u"○"_s ? 1 : 0;
            }
            int trueMarks = 0;
            for (qsizetype i = 0; i < items.size(); ++i) {
                EXPECT_EQ(withoutSpaces(drawn[i]), withoutSpaces(items[i].text))
                    << items[i].text.toStdString();
                trueMarks += items[i].kind == print::ControlKind::Mark && items[i].text == u"○"_s ? 1 : 0;
            }
            EXPECT_EQ(circles, trueMarks);
            texts += drawn;
            if (first)
                expectSectionThreeApart(page, items, frame);
        }
        if (!first)
            continue;
        // Each bracket closes after its text, on the text's last line.
        for (const QString& other : others)
            EXPECT_TRUE(texts.contains(other + u")"_s)) << other.toStdString();
        for (const core::ConditionGroup& g : core::conditionGroups())
            EXPECT_TRUE(texts.contains(g.heading)) << g.heading.toStdString();
    }
}

// What a doctor signs: both certificates filled at their longest and previewed, each page printed
// from its preview window to PDF (build/screenshots/certificates/longest_<page>.pdf) and read back
// from what its painter drew. Every value is drawn whole, no text is smaller than 7 pt, every
// sheet is framed; a sheet that a page goes on on repeats the title and the patient's name and
// carries the heading of the section that goes on, marked "（続き）"; no heading is the last thing
// on a sheet.
TEST_F(CertPagesTest, TheLongestValuesPrintWholeOnEverySheet) {
    setToday(QDate(2024, 5, 8));
    const QMap<CertificatePage, QStringList> values = longestCertificate(7);
    const QString dir = QStringLiteral(KOVLU_SHOTS_DIR "/certificates");
    QDir().mkpath(dir);
    QMap<QString, print::LaidOutReport> laid;
    const auto printAndRecord = [&](int) {
        auto* w = dynamic_cast<print::ReportPreview*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        laid[w->objectName()] = w->laidOut();
        QPrinter& printer = w->reportPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir + u"/longest_"_s + w->objectName() + u".pdf"_s);
        w->printPages();
        EXPECT_TRUE(QFile::exists(printer.outputFileName()));
    };
    EXPECT_EQ(preview(Certificate::PublicFunding, u"7"_s, longestPatientName(), printAndRecord).size(), 2);
    EXPECT_EQ(preview(Certificate::Handbook, u"7"_s, longestPatientName(), printAndRecord).size(), 2);

    const QRectF printable(720, 700, 11906 - 1440, 16838 - 1400);
    const auto isTextOf = [](const print::PlacedItem& item) {
        return item.kind != print::ControlKind::Line && item.kind != print::ControlKind::Box &&
               !item.text.isEmpty();
    };
    int continuedHeadings = 0;
    for (const CertificatePage p : kPages) {
        const print::ReportDefinition definition = reports::certificatePage(p);
        SCOPED_TRACE(definition.name.toStdString());
        ASSERT_TRUE(laid.contains(definition.name));
        const print::LaidOutReport& report = laid[definition.name];
        const QList<PaintedPage> sheets = paintedPages(report);
        QStringList drawn; // every item's drawn text, all sheets
        for (qsizetype sheet = 0; sheet < sheets.size(); ++sheet) {
            SCOPED_TRACE(sheet + 1);
            const PaintedPage& page = sheets[sheet];
            const QList<print::PlacedItem>& items = report.pages[sheet].items;
            expectFramedWithin(page, printable);
            for (const PaintedText& t : page.texts)
                EXPECT_GE(t.font.pixelSize(), 140) << t.text.toStdString();
            const QStringList texts = drawnTexts(page, items.size());
            for (const QString& t : texts)
                drawn.append(withoutSpaces(t));
            for (qsizetype i = 0; i < items.size(); ++i) {
                const print::PlacedItem& heading = items[i];
                if (texts[i].isEmpty() ||
                    (heading.flow != print::Flow::Heading && heading.flow != print::Flow::KeptWithNext))
                    continue;
                const bool followed =
                    std::any_of(items.cbegin(), items.cend(), [&](const print::PlacedItem& below) {
                        return below.flow == print::Flow::Plain && !below.text.isEmpty() &&
                               below.kind != print::ControlKind::Line &&
                               below.rect.top() > heading.rect.top();
                    });
                EXPECT_TRUE(followed) << "alone at the foot: " << texts[i].toStdString();
            }
            if (sheet == 0)
                continue;
            // A sheet the page goes on on: the title, the patient's name, then a section's heading
            // (marked "（続き）" where the section began on the sheet before).
            EXPECT_TRUE(texts.contains(u"診　 　 断　  　書"_s));
            EXPECT_TRUE(texts.contains(longestPatientName()));
            const print::PlacedItem* first = nullptr;
            for (const print::PlacedItem& item : items)
                if (item.band == reports::kDetail && isTextOf(item) &&
                    (first == nullptr || item.rect.top() < first->rect.top()))
                    first = &item;
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->flow, print::Flow::Heading) << first->text.toStdString();
            continuedHeadings += first->text.endsWith(u"（続き）"_s) ? 1 : 0;
        }
        for (const QString& value : values[p])
            EXPECT_TRUE(drawn.contains(withoutSpaces(value))) << "…" << value.right(12).toStdString();
    }
    // Both first pages go on within section ③.
    EXPECT_GE(continuedHeadings, 2);
    core::UnloadSettingsWindow();
}

// A free text longer than its column, as an imported file may hold it, prints as much as the
// column holds and ends with "…", on every page that prints it.
TEST_F(CertPagesTest, ATextLongerThanItsColumnEndsWithAnEllipsis) {
    certificate(3, u"取込 三郎"_s);
    const QString imported = u"外来通院を継続している。\r\n"_s.repeated(30);
    const QStringList columns{
        u"病歴および経過など0"_s, u"状態の程度0"_s, u"投薬内容"_s, u"精神療法"_s, u"治療方針"_s,
        u"福祉サービス"_s,        u"備考0"_s};
    for (const QString& column : columns)
        c.execute(u"UPDATE \"32条診断書\" SET \""_s + column + u"\" = ? WHERE カルテID = 3"_s, {imported});
    const QString expected = withoutSpaces(imported.left(255)) + u"…"_s;
    for (const CertificatePage p : kPages) {
        const print::LaidOutReport laid = laidPage(p, 3);
        SCOPED_TRACE(reports::certificatePage(p).name.toStdString());
        int printed = 0;
        const QList<PaintedPage> sheets = paintedPages(laid);
        for (qsizetype sheet = 0; sheet < sheets.size(); ++sheet)
            for (const QString& text : drawnTexts(sheets[sheet], laid.pages[sheet].items.size()))
                if (text.startsWith(u"外来通院"_s)) {
                    EXPECT_EQ(text, expected);
                    ++printed;
                }
        int shown = 0;
        for (const print::Control& control : reports::certificatePage(p).detail.controls)
            shown += columns.contains(control.column) ? 1 : 0;
        EXPECT_EQ(printed, shown);
    }
}

// The estimated onset as doctors write it stays on its line, smaller where it needs to, never
// broken inside its date, and ends before the printed "ころ" after it.
TEST_F(CertPagesTest, TheEstimatedOnsetStaysOnItsLine) {
    for (const QString& onset : {u"2003年(平成15年)4月"_s, u"平成１５年の春頃から"_s, u"平成10年4月"_s}) {
        SCOPED_TRACE(onset.toStdString());
        c.execute(u"DELETE FROM \"32条診断書\""_s);
        c.execute(u"DELETE FROM 患者情報"_s);
        certificate(1, u"公費 一郎"_s, u"推定発病時期 = '"_s + onset + u"'"_s);
        for (const CertificatePage p : {CertificatePage::Rpt32New, CertificatePage::RptWelfare1}) {
            const print::LaidOutReport laid = laidPage(p, 1);
            const print::PlacedItem* field = nullptr;
            const print::PlacedItem* after = nullptr;
            for (const print::PlacedItem& item : laid.pages[0].items) {
                if (item.text == onset)
                    field = &item;
                if (item.text == u"ころ"_s)
                    after = &item;
            }
            ASSERT_TRUE(field != nullptr && after != nullptr);
            const QFont& font = laid.fonts[field->font];
            const QFontMetricsF metrics(font);
            EXPECT_EQ(print::textHeight(onset, font, field->rect.width()),
                      print::textHeight(u"年"_s, font, 1000))
                << "one line";
            EXPECT_EQ(field->rect.height(), 225) << "nothing below it moves";
            EXPECT_GE(laid.fontSpecs[field->font].points, 7.0);
            const double right = field->rect.center().x() + metrics.horizontalAdvance(onset) / 2;
            EXPECT_LT(right, after->rect.left());
        }
    }
}

// A history longer than its column (an imported file) is cut to the column, and what is left of it
// keeps the page's size where it fits its box, though the page is tight for other texts.
TEST_F(CertPagesTest, AHistoryCutToItsColumnKeepsItsSizeWhereItFitsItsBox) {
    setToday(QDate(2024, 5, 8));
    longestCertificate(3); // section ③'s texts at their columns' size: the first page is tight
    const QString imported =
        u"平成10年春ごろより不眠、被害的な独語が出現し、同年6月当院初診。"_s.repeated(80).left(2500);
    c.execute(u"UPDATE \"32条診断書\" SET \"病歴および経過など0\" = ? WHERE カルテID = 3"_s, {imported});
    for (const CertificatePage p : {CertificatePage::Rpt32New, CertificatePage::RptWelfare1}) {
        SCOPED_TRACE(reports::certificatePage(p).name.toStdString());
        const print::LaidOutReport laid = laidPage(p, 3);
        int found = 0;
        for (const print::LaidOutPage& page : laid.pages)
            for (const print::PlacedItem& item : page.items)
                if (item.text.startsWith(imported.left(8))) {
                    ++found;
                    EXPECT_EQ(item.text, imported.left(255) + u"…"_s);
                    EXPECT_EQ(laid.fontSpecs[item.font].points, 9);
                }
        EXPECT_EQ(found, 1);
    }
}

// The inside of the ring that a painted "○" draws, on the page: from its glyph's outline in the
// font it was painted in.
QRectF ringInside(const PaintedText& circle) {
    const QRawFont raw = QRawFont::fromFont(circle.font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(u"○"_s);
    QRectF inside;
    if (glyphs.isEmpty())
        return inside;
    for (const QPolygonF& contour : raw.pathForGlyph(glyphs.first()).toSubpathPolygons())
        if (inside.isEmpty() || contour.boundingRect().width() < inside.width())
            inside = contour.boundingRect();
    return inside.translated(circle.box.left(), circle.box.top() + QFontMetricsF(circle.font).ascent());
}

// Every ○ of section ③ circles its number: the number as drawn lies inside the ring, across its
// whole width (the two digits of (10) too), and the ring's centre on the number's, on both first
// pages.
TEST_F(CertPagesTest, EachCircleOfSectionThreeCirclesItsItemsNumber) {
    certificate(1, u"公費 一郎"_s);
    QStringList marks;
    for (const core::ConditionGroup& g : core::conditionGroups())
        for (const core::ConditionBox& m : g.items + g.nextLine + QList<core::ConditionBox>{g.other, g.head})
            if (m.column != nullptr)
                marks.append(u"\""_s + QString::fromUtf16(m.column) + u"\" = -1"_s);
    c.execute(u"UPDATE \"32条診断書\" SET "_s + marks.join(u", "_s) + u" WHERE カルテID = 1"_s);
    QStringList lines;
    QStringList headings;
    for (const core::ConditionGroup& g : core::conditionGroups()) {
        headings.append(g.heading);
        for (const core::ConditionLine& l : g.lines) // as printed: as far as a bracket opens
            lines.append(l.text.left(l.text.contains(u'(') ? l.text.indexOf(u'(') + 1 : -1));
    }
    const auto expectCircled = [](const QRectF& number, const PaintedText& circle) {
        const QRectF inside = ringInside(circle);
        EXPECT_LE(inside.left(), number.left()) << "ring inside " << inside.left() << " to " << inside.right()
                                                << ", number " << number.left() << " to " << number.right();
        EXPECT_GE(inside.right(), number.right())
            << "ring inside " << inside.left() << " to " << inside.right() << ", number " << number.left()
            << " to " << number.right();
        EXPECT_NEAR(inside.center().x(), number.center().x(), number.width() / 5);
        EXPECT_TRUE(inside.top() < number.center().y() && inside.bottom() > number.center().y());
    };
    for (const CertificatePage p : {CertificatePage::Rpt32New, CertificatePage::RptWelfare1}) {
        SCOPED_TRACE(reports::certificatePage(p).name.toStdString());
        const print::LaidOutReport laid = laidPage(p, 1);
        const QList<print::PlacedItem>& items = laid.pages[0].items;
        const PaintedPage page = paintedPages(laid)[0];
        int circled = 0;
        // A group's ○, drawn just before its heading, circles the number of the "(n)" that opens it.
        for (qsizetype heading = 1; heading < items.size(); ++heading) {
            if (!headings.contains(items[heading].text))
                continue;
            SCOPED_TRACE(items[heading].text.toStdString());
            QList<QRectF> numbers;
            QList<PaintedText> circles;
            for (const PaintedText& t : page.texts) {
                if (t.item == heading && t.text.startsWith(u'(')) {
                    const QFontMetricsF metrics(t.font);
                    const double from = metrics.horizontalAdvance(t.text.left(1));
                    const double to = metrics.horizontalAdvance(t.text.left(t.text.indexOf(u')')));
                    numbers.append(QRectF(t.box.left() + from, t.box.top(), to - from, t.box.height()));
                }
                if (t.text == u"○"_s && t.item == heading - 1)
                    circles.append(t);
            }
            ASSERT_EQ(numbers.size(), 1);
            ASSERT_EQ(circles.size(), 1);
            expectCircled(numbers[0], circles[0]);
            ++circled;
        }
        for (qsizetype line = 0; line < items.size(); ++line) {
            if (!lines.contains(items[line].text))
                continue;
            SCOPED_TRACE(items[line].text.toStdString());
            // The numbers as drawn: an item starts the line or follows an ideographic space, and
            // is drawn as runs of its own, its number and a blank first.
            QList<QRectF> numbers;
            QList<PaintedText> circles;
            QString before = u"　"_s;
            for (const PaintedText& t : page.texts) {
                if (t.item == line && before.endsWith(u"　"_s) && t.text.size() > 1 && t.text[1] == u' ')
                    numbers.append(QRectF(t.box.left(), t.box.top(),
                                          QFontMetricsF(t.font).horizontalAdvance(t.text.left(1)),
                                          t.box.height()));
                if (t.item == line)
                    before = t.text;
                if (t.text == u"○"_s && items[t.item].rect.top() == items[line].rect.top() - 75)
                    circles.append(t);
            }
            std::sort(numbers.begin(), numbers.end(),
                      [](const QRectF& a, const QRectF& b) { return a.x() < b.x(); });
            std::sort(circles.begin(), circles.end(),
                      [](const PaintedText& a, const PaintedText& b) { return a.box.x() < b.box.x(); });
            ASSERT_EQ(numbers.size(), circles.size());
            for (qsizetype i = 0; i < numbers.size(); ++i) {
                SCOPED_TRACE(i + 1);
                expectCircled(numbers[i], circles[i]);
                ++circled;
            }
        }
        EXPECT_EQ(circled, marks.size());
    }
}

TEST_F(CertPagesTest, AKeyWithNoCertificateRowPrintsPageOnesHeaderAlone) {
    const QList<Shown> shown = preview(Certificate::PublicFunding, u"99"_s, u"未登録"_s);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].drawn.pages, 1);
    EXPECT_TRUE(shown[0].drawn.texts(reports::kDetail).isEmpty());
    EXPECT_EQ(shown[0].drawn.texts(reports::kPageHeader),
              (QStringList{u"診　 　 断　  　書"_s, u"（通院医療費公費負担用）"_s}));
    EXPECT_TRUE(shown[1].drawn.texts(reports::kDetail).isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    core::UnloadSettingsWindow();
}

TEST_F(CertPagesTest, APreviewThatFailsEndsTheProgram) {
    certificate(1, u"公費 一郎"_s);
    QWidget editor;
    QLineEdit key(u"1"_s, &editor);
    QLineEdit name(u"公費 一郎"_s, &editor);
    QFile::remove(folder.file(u"kovlu.ini"_s));
    EXPECT_THROW(reports::PreviewCertificate(Certificate::Handbook, key, name), core_tests::ProgramEnded);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].style, 16);

    // The command fails where the preview runs it: a database without the certificate table.
    reports::unloadDbMain();
    folder.writeIni("\"" + folder.file(u"kovlu.mdb"_s).toUtf8() + "\"\r\n");
    c.execute(u"ALTER TABLE \"32条診断書\" RENAME TO 旧診断書"_s);
    boxes.clear();
    EXPECT_THROW(reports::PreviewCertificate(Certificate::PublicFunding, key, name),
                 core_tests::ProgramEnded);
    EXPECT_EQ(boxes.size(), 1);
}

// The editors' preview items, once the reports have registered the preview, show the pages of
// the row as saved.
TEST_F(CertPagesTest, TheCertificateEditorsPreviewTheirPages) {
    reports::registerReports();
    certificate(5, u"編集 五郎"_s, u"身体合併症 = '高血圧症'"_s);
    const struct {
        certificates::CertificateKind kind;
        const char* item;
        QString firstPage;
    } cases[] = {
        {certificates::CertificateKind::PublicFunding, "mnuReport32New", u"rpt32New"_s},
        {certificates::CertificateKind::Handbook, "mnuReportTecho", u"rptWelfare1"_s},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.item);
        QStringList seen;
        bool triggered = false;
        const Polling polling([&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* window = dynamic_cast<print::ReportPreview*>(modal);
                window != nullptr && !window->property("seen").isValid()) {
                window->setProperty("seen", true);
                seen.append(window->objectName());
                if (seen.size() == 1) {
                    EXPECT_EQ(withText(print_tests::record(window->laidOut()), u"高血圧症"_s).size(), 1);
                }
                window->close();
            } else if (auto* editor = dynamic_cast<certificates::CertificateEditor*>(modal)) {
                if (seen.size() == 2)
                    editor->close();
                else if (!triggered) {
                    triggered = true;
                    editor->control<forms::TextBox>("Text6")->setText(u"保存していない病名"_s);
                    auto* item = editor->findChild<QAction*>(QString::fromLatin1(t.item));
                    EXPECT_TRUE(item->isEnabled());
                    QTimer::singleShot(0, item, &QAction::trigger);
                }
            }
        });
        certificates::OpenCertificateEditor(t.kind, 5, nullptr);
        ASSERT_EQ(seen.size(), 2);
        EXPECT_EQ(seen[0], t.firstPage);
    }
    reports::previewCertificate = nullptr;
    EXPECT_TRUE(boxes.isEmpty());
}

// A fully filled certificate, every mark true, printed as the preview prints it.
TEST_F(CertPagesTest, TheFourPagesOfAFullyFilledCertificatePrintToPdf) {
    c.execute(u"INSERT INTO \"診断名(ICD10)\" (診断名, ICDコード) VALUES ('統合失調症', 'F20'), "
              u"('アルコール依存症', 'F10.2')"_s);
    c.execute(u"INSERT INTO 性別 (性別, 略称) VALUES ('男性', '男')"_s);
    hospital();
    setToday(QDate(2024, 5, 8));
    const QString history =
        u"平成10年春ごろより不眠、被害的な独語が出現し、同年6月当院初診。統合失調症の診断にて外来"
        u"通院を開始した。平成15年に怠薬から幻聴・被害妄想が増悪し約3か月の医療保護入院。退院後は"
        u"デイケアを利用しつつ外来通院を継続している。\r\n令和2年より飲酒量が増え、アルコール依存症"
        u"の合併を認めた。現在は断酒会に参加し、月2回の通院と服薬を続けている。"_s;
    const QString degree =
        u"幻聴は薬物療法により軽減しているが、疲労時やストレス下で被害的な内容の幻聴が再燃する。"
        u"意欲の低下と対人緊張が強く、日中は自室で過ごすことが多い。\r\n家事は母親の援助を要する。"_s;
    certificate(
        7, u"山田 太郎"_s,
        u"主精神障害 = 2, 従精神障害 = 3, 身体合併症 = '2型糖尿病、高血圧症', 推定発病時期 = '平成10年4月', "
        u"病歴および経過など0 = ?1, 状態の程度0 = ?2, "
        u"\"その他(抑うつ状態)0\" = '早朝覚醒', \"その他(そう状態)0\" = '浪費', "
        u"\"その他(幻覚妄想状態)0\" = '作為体験', \"その他(精神運動興奮)0\" = '緘黙', "
        u"\"その他(残遺症状)0\" = '無為', \"その他(情動行動)\" = '自傷', \"その他(不安不隠)\" = '心気', "
        u"\"その他(痙攣意識障害)\" = 'せん妄', \"その他(乱用依存)\" = '睡眠薬', "
        u"投薬内容 = 'リスペリドン錠 2mg 2錠 分2 朝夕食後' || char(13) || char(10) || "
        u"'フルニトラゼパム錠 1mg 1錠 分1 就寝前' || char(13) || char(10) || 'アカンプロサート錠 333mg 6錠 "
        u"分3', "
        u"精神療法 = '通院精神療法（支持的精神療法）を月2回。家族への心理教育。', "
        u"治療方針 = '外来での薬物療法と精神療法を継続し、デイケアの利用を勧める。', "
        u"福祉サービス = 'デイケア（週3回）、訪問看護（週1回）', 備考0 = '障害年金 2級受給中。', "
        u"医師氏名0 = '佐藤 一郎', 生活環境入所名 = 'みどり荘', 生活環境その他名 = 'グループホームあおば'"_s
            .replace(u"?1"_s, u'\'' + history + u'\'')
            .replace(u"?2"_s, u'\'' + degree + u'\''));
    c.execute(u"UPDATE 患者情報 SET 生年月日 = '1980-02-02', 性別 = 2, 郵便番号 = '1500001', "
              u"住所 = '東京都渋谷区神宮前一丁目2番3号 みなとハイツ101号室', 外来初診日 = '1998-06-15' "
              u"WHERE カルテID = 7"_s);
    // Every mark the pages print, true.
    QStringList marks;
    for (const CertificatePage p : {CertificatePage::Rpt32New, CertificatePage::Rpt32New2,
                                    CertificatePage::RptWelfare1, CertificatePage::RptWelfare2})
        for (const print::Control& control : reports::certificatePage(p).detail.controls)
            if (control.kind == print::ControlKind::Mark && !marks.contains(control.column))
                marks.append(control.column);
    for (const QString& column : marks)
        c.execute(u"UPDATE \"32条診断書\" SET \""_s + column + u"\" = -1 WHERE カルテID = 7"_s);

    const QString dir = QStringLiteral(KOVLU_SHOTS_DIR "/certificates");
    QDir().mkpath(dir);
    const core::HospitalInfo hospitalData = core::HospitalData();
    for (const CertificatePage p : {CertificatePage::Rpt32New, CertificatePage::Rpt32New2,
                                    CertificatePage::RptWelfare1, CertificatePage::RptWelfare2}) {
        print::ReportDefinition report = reports::certificatePage(p);
        print::setCaption(report, reports::kDetail, reports::kLabelToday, u"令和 6 年 5 月 8 日"_s);
        print::setCaption(report, reports::kDetail, reports::kLabelHospitalName, hospitalData.name);
        print::setCaption(report, reports::kDetail, reports::kLabelHospitalAddress, hospitalData.address);
        print::setCaption(report, reports::kDetail, reports::kLabelHospitalPhone, hospitalData.phone);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(dir + u'/' + report.name + u".pdf"_s);
        reports::SetPrmNo(u"7"_s);
        const print::RecordsetRows rows(reports::dbMain().open(reports::command::kCertificate));
        const print::LaidOutReport laid =
            print::layoutReport(report, rows, {print::paperTwips(printer), app::now().date()});
        EXPECT_EQ(laid.pages.size(), 1) << report.name.toStdString();
        // Nothing reaches past the frame of the detail band.
        for (const print::PlacedItem& item : laid.pages.value(0).items)
            if (item.band == reports::kDetail && !item.text.isEmpty()) {
                EXPECT_LE(item.rect.bottom(), item.clip.bottom()) << item.text.toStdString();
            }
        print::printReport(laid, printer);
        reports::dbMain().close(reports::command::kCertificate);
        EXPECT_TRUE(QFile::exists(printer.outputFileName()));
    }

    // The preview windows as the user sees them: every text whole, no control over another.
    const QList<Shown> shown = preview(Certificate::Handbook, u"7"_s, u"山田 太郎"_s, [](int page) {
        auto* w = dynamic_cast<print::ReportPreview*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr) << page;
        w->resize(900, 1100);
        QApplication::processEvents();
        testing_support::expectLaidOut(w, u"certificates/preview_"_s + w->objectName());
    });
    EXPECT_EQ(shown.size(), 2);
    core::UnloadSettingsWindow();
}

} // namespace
} // namespace reports_tests
