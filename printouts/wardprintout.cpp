#include "printouts/wardprintout.h"

#include "core/conventions.h"
#include "core/hospitaldata.h"
#include "platform/context/appcontext.h"
#include "platform/data/characters.h"
#include "platform/data/error.h"
#include "platform/data/jetfunctions.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/messagebox.h"
#include "printouts/texts.h"

#include <QEvent>

#include <cmath>

namespace printouts {

WardQueries::WardQueries(QWidget* window, const QString& printout) : QObject(window) {
    setObjectName(printout);
    window->installEventFilter(this);
}

bool WardQueries::eventFilter(QObject* watched, QEvent* event) {
    // The window closes its connection in its own close handler, which runs after this.
    if (watched == parent() && event->type() == QEvent::Close)
        recordsets.clear();
    return false;
}

WardPrintout::WardPrintout(QWidget* window, const db::Connection& connection, QWidget* grid,
                           const QString& printout, const QString& word)
    : window_(window), connection_(connection), grid_(grid), printout_(printout), word_(word) {}

QList<db::Recordset*> WardPrintout::OpenWardQueries(const QStringList& statements) {
    auto* queries = window_->findChild<WardQueries*>(printout_, Qt::FindDirectChildrenOnly);
    if (queries == nullptr)
        queries = new WardQueries(window_, printout_);
    QList<db::Recordset*> opened;
    try {
        queries->recordsets.clear();
        for (const QString& statement : statements) {
            // A printout only reads its rows: nothing is read beside them to locate a row for a
            // change (the rowids of every joined table), which costs the read of a wide join.
            queries->recordsets.push_back(std::make_unique<db::Recordset>(
                connection_, statement, QVariantList(), db::CursorType::Static, db::LockType::ReadOnly));
            opened.append(queries->recordsets.back().get());
        }
    } catch (const db::Error&) {
        core::FatalErrorExit();
    }
    return opened;
}

bool WardPrintout::ConfirmWardPrint() {
    return forms::msgBox(word_ + texts::kConfirmSuffix, forms::vbYesNo + forms::vbExclamation) ==
           forms::vbYes;
}

void WardPrintout::BeginWardPrintout() {
    if (grid_)
        grid_->hide();
    forms::setBusy(true);
    printer_.emplace(print::openDefaultLineDevice());
    print::LinePrinter& p = *printer_;
    p.setPage(QPageSize::A4, QPageLayout::Portrait);
    // The paper to the nearest whole twip (halves to the even number), less 20 mm.
    const QSizeF paper = p.pageSize();
    right_ = int(std::nearbyint(paper.width())) - int(std::nearbyint(20 * 56.7));
    bottom_ = int(std::nearbyint(paper.height())) - int(std::nearbyint(20 * 56.7));
    // The first output of the job, in the font the printer holds before this run sets one.
    p.print(texts::kFirstLine);
    p.endLine();
    p.setFontSize(9);
    p.setFontName(texts::kGothic);
    p.setCurrentY(kTop);
    p.setUnderline(false);
}

void WardPrintout::PrintWardHeader(WardHeader kind) {
    const QDateTime now = app::now();
    const QString line = kind == WardHeader::RecordDate
                             ? texts::kRecordDate + core::EraDate(now.date())
                             : texts::kRecordPeriod + core::EraDate(now.addDays(-7).date()) +
                                   texts::kPeriodJoin + core::EraDate(now.date());
    printer().printLine({{5, line}});
    printer().endLine();
}

void WardPrintout::PrintWardTitle() {
    print::LinePrinter& p = printer();
    p.setFontSize(12);
    p.setFontName(texts::kGothic);
    p.setUnderline(false);
    p.setBold(true);
    // A name that cannot be read (the file held by another PC past the wait) prints empty, as
    // any value of the printout does.
    core::HospitalInfo hospital;
    try {
        hospital = core::HospitalData(connection_);
    } catch (const db::Error&) {
    }
    // A name and a department as long as a hospital's run past the paper's right limit on one
    // line: the title goes on on the next line, at its column.
    for (const QString& line : titleLines(hospital.name + u' ' + hospital.department + u' ' + word_))
        p.printLine({{4, line}});
    p.setBold(false);
    p.endLine();
}

QStringList WardPrintout::titleLines(const QString& title) const {
    const print::LinePrinter& p = *printer_;
    const double room = right_ - 3 * p.columnWidth(); // from tab column 4
    if (p.textWidth(title) <= room)
        return {title};
    // Broken at the blanks between its parts; a part too long for a line of its own between
    // two characters.
    QStringList lines;
    QString line;
    for (const QString& part : title.split(u' ', Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? part : line + u' ' + part;
        if (!line.isEmpty() && p.textWidth(joined) > room) {
            lines.append(line);
            line = part;
        } else {
            line = joined;
        }
        while (p.textWidth(line) > room) {
            qsizetype fits = 0;
            for (qsizetype n = 1; n < line.size() && p.textWidth(line.left(n)) <= room; ++n)
                if (!line.at(n - 1).isHighSurrogate())
                    fits = n;
            if (fits == 0)
                break;
            lines.append(line.left(fits));
            line = line.mid(fits);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

void WardPrintout::PrintWardSection(const QString& heading) {
    print::LinePrinter& p = printer();
    p.setFontSize(12);
    p.setFontName(texts::kMincho);
    p.printLine({{4, heading}});
    p.endLine();
    p.setFontSize(9);
}

void WardPrintout::PrintWardColumnHeadings(const QList<WardColumn>& columns) {
    print::LinePrinter& p = printer();
    p.setUnderline(true);
    QList<print::LinePrinter::Item> items;
    for (const WardColumn& c : columns)
        items.append({c.column, c.heading});
    p.printLine(items);
    p.setUnderline(false);
}

void WardPrintout::PrintWardEntryLine(const QList<WardColumn>& columns, const db::Recordset& record) {
    QList<print::LinePrinter::Item> items;
    for (const WardColumn& c : columns)
        items.append({c.column, wardCell(record, c)});
    printer().printLine(items);
}

void WardPrintout::StartWardEntry() {
    printer().setFontName(texts::kGothic);
}

void WardPrintout::WardPageCheck() {
    if (printer().currentY() > bottom_) {
        printer().newPage();
        printer().setCurrentY(kTop);
    }
}

void WardPrintout::PrintWardLongText(const QVariant& value, const QString& face) {
    print::LinePrinter& p = printer();
    p.setFontName(face);
    p.setCurrentX(kIndent);
    const QString text = value.isNull() ? texts::kNothingWritten : value.toString();
    const auto pageCheck = [&] {
        if (p.currentY() > bottom_) {
            p.newPage();
            p.setCurrentX(kIndent);
            p.setCurrentY(kTop);
        }
    };
    qsizetype i = 0;
    QString c; // one character at a time, in the same string
    do {
        pageCheck();
        // A carriage return is passed over: the character after it is printed in its place,
        // also when that is a second carriage return.
        if (i < text.size() && text.at(i) == u'\r')
            ++i;
        // The two halves of a character outside the basic plane go together.
        const qsizetype n =
            i + 1 < text.size() && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()
                ? 2
                : (i < text.size() ? 1 : 0);
        c.resize(n);
        for (qsizetype k = 0; k < n; ++k)
            c[k] = text.at(i + k);
        i += n > 1 ? n - 1 : 0;
        p.print(c);
        if (c == u"\n")
            p.setCurrentX(kIndent);
        if (p.currentX() > right_) {
            p.endLine();
            p.setCurrentX(kIndent);
        }
        pageCheck();
        ++i;
    } while (i < text.size());
    p.endLine();
}

void WardPrintout::FinishWardPrintout() {
    print::LinePrinter& p = printer();
    p.endLine();
    p.endLine();
    p.setFontSize(9);
    p.setFontName(texts::kPGothic);
    p.setUnderline(false);
    p.printLine({{5, texts::kFooterRule}});
    p.setFontSize(9);
    p.setFontName(texts::kGothic);
    p.setUnderline(false);
    const QDateTime now = app::now();
    // "ggge年m月d日h時n分s秒": no leading zeros, the hour from 0 to 23.
    const QTime t = now.time();
    const QString printed = core::EraDate(now.date()) + QString::number(t.hour()) + u'時' +
                            QString::number(t.minute()) + u'分' + QString::number(t.second()) + u'秒';
    p.printLine({{5, texts::kPrinted + printed + texts::kProgram + core::ProgramVersion()}});
    p.endDoc();
    forms::setBusy(false);
    if (grid_)
        grid_->show();
    switch (p.failure()) {
    case print::LinePrinter::Failure::None:
        break;
    case print::LinePrinter::Failure::NoPrinter:
        forms::msgBox(texts::kNoPrinter, forms::vbExclamation);
        break;
    case print::LinePrinter::Failure::Refused:
        forms::msgBox(texts::kPrintRefused, forms::vbExclamation);
        break;
    }
}

QString CutWithDots(const QString& value, int n) {
    // n characters as a column counts them; a value of n characters gets the dots all the same.
    if (QStringView(value).toUcs4().size() < n)
        return value;
    return value.left(db::unitsOfCharacters(value, n)) + QStringLiteral("...");
}

QString RightAlignText(const QString& text, int width) {
    return (QString(10, u' ') + text).right(width);
}

QVariant wardValue(const db::Recordset& records, const QString& field) {
    try {
        return records.value(field);
    } catch (const db::Error&) {
        return {};
    }
}

namespace {

bool digits(const QString& s, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i)
        if (s.at(i) < u'0' || s.at(i) > u'9')
            return false;
    return true;
}

// "yyyy/mm/dd" of a value; a date as the database stores it ("yyyy-MM-dd", with or without its
// time) directly, anything else through the Jet format.
QString slashDate(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if ((s.size() == 10 || (s.size() == 19 && s.at(10) == u' ')) && s.at(4) == u'-' && s.at(7) == u'-' &&
            digits(s, 0, 4) && digits(s, 5, 7) && digits(s, 8, 10)) {
            QString out = s.left(10);
            out[4] = u'/';
            out[7] = u'/';
            return out;
        }
    }
    return db::jetFormat(v, QStringLiteral("yyyy/mm/dd"));
}

// "#" and a unit: a whole number without leading zeros (no digit for 0); anything else through
// the Jet format.
QString count(const QVariant& v, const QString& pattern, QChar unit) {
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        const qlonglong n = v.toLongLong();
        return n == 0 ? QString(unit) : QString::number(n) + unit;
    }
    return db::jetFormat(v, pattern);
}

} // namespace

QString wardCell(const db::Recordset& record, const WardColumn& column) {
    const auto text = [&](const QString& field) { return wardValue(record, field).toString(); };
    switch (column.kind) {
    case WardColumn::Text:
        return text(column.field);
    case WardColumn::Date:
        return slashDate(wardValue(record, column.field));
    case WardColumn::Age:
        return RightAlignText(count(wardValue(record, column.field), QStringLiteral("#歳"), u'歳'), 4);
    case WardColumn::Days:
        return RightAlignText(count(wardValue(record, column.field), QStringLiteral("#日"), u'日'), 6);
    case WardColumn::Cut:
        return CutWithDots(text(column.field), column.n);
    case WardColumn::Room: {
        const QVariant room = wardValue(record, QStringLiteral("病室番号"));
        const QVariant bed = wardValue(record, QStringLiteral("ベッド番号"));
        return room.isNull() || bed.isNull() ? QString() : room.toString() + u'-' + bed.toString();
    }
    }
    return {};
}

} // namespace printouts
