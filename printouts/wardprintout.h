#pragma once
// The frame every ward printout follows: its queries opened on the list window's connection
// (kept in the window until the next run), the question, the printer set up for A4 portrait, the
// header and title lines, sections and underlined column headings, entries with a page check,
// long texts wrapped between 10 mm and the right limit, and the footer.
//
// Once the user has said Yes a run always goes to its end: a value that cannot be read prints
// empty, and a job that cannot be printed (no printer, or one the system refuses) draws nothing;
// that is said in one message after the window's grid and pointer are restored.

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/print/lineprinter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace printouts {

// The recordset variables of one printout in its list window: each run replaces them; they are
// dropped as the window closes, before its connection.
class WardQueries : public QObject {
    Q_OBJECT
public:
    WardQueries(QWidget* window, const QString& printout);

    std::vector<std::unique_ptr<db::Recordset>> recordsets;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

enum class WardHeader { RecordDate, RecordPeriod };

// One column of a section: its tab column, its heading and how its cell shows the record.
struct WardColumn {
    enum Kind {
        Text, // the field as stored
        Date, // "yyyy/mm/dd"
        Age,  // "#歳", right-aligned in 4 characters
        Days, // "#日", right-aligned in 6 characters
        Cut,  // the first n characters, with "..." (CutWithDots)
        Room, // 病室番号 "-" ベッド番号; empty when either is missing
    };
    int column;
    QString heading;
    Kind kind = Text;
    QString field = {};
    int n = 0;
};

class WardPrintout {
public:
    // `printout` names the window's variables of this printout; `word` is the printout's name in
    // the question and the title.
    WardPrintout(QWidget* window, const db::Connection& connection, QWidget* grid, const QString& printout,
                 const QString& word);

    // Opens every query, in order, into the window's variables of this printout. A query that
    // fails ends the program (FatalErrorExit): nothing has been asked or printed yet.
    QList<db::Recordset*> OpenWardQueries(const QStringList& statements);
    bool ConfirmWardPrint();
    void BeginWardPrintout();
    void PrintWardHeader(WardHeader kind);
    void PrintWardTitle();
    void PrintWardSection(const QString& heading);
    void PrintWardColumnHeadings(const QList<WardColumn>& columns);
    void StartWardEntry();
    // The line of an entry: every column's cell of the current record at its tab column.
    void PrintWardEntryLine(const QList<WardColumn>& columns, const db::Recordset& record);
    void WardPageCheck();
    void PrintWardLongText(const QVariant& value, const QString& face);
    void FinishWardPrintout();

    // The printer of the run, from BeginWardPrintout on.
    print::LinePrinter& printer() { return *printer_; }

    // Page geometry (twips), set by BeginWardPrintout.
    static constexpr double kTop = 10 * 56.7;
    static constexpr double kIndent = 10 * 56.7;
    int rightLimit() const { return right_; }
    int bottomLimit() const { return bottom_; }

private:
    // The title's lines in the current font: one, unless it passes the right limit.
    QStringList titleLines(const QString& title) const;

    QPointer<QWidget> window_;
    const db::Connection& connection_;
    QPointer<QWidget> grid_;
    QString printout_;
    QString word_;
    std::optional<print::LinePrinter> printer_;
    int right_ = 0;
    int bottom_ = 0;
};

// The first n characters of the value, followed by "..." when it has n characters or more.
QString CutWithDots(const QString& value, int n);
// The last `width` characters of ten spaces followed by the text.
QString RightAlignText(const QString& text, int width);

// A field of the current record; NULL when it cannot be read, so its cell prints empty.
QVariant wardValue(const db::Recordset& records, const QString& field);
// The cell of a column for the current record; a value that is missing or cannot be formatted
// gives the cell without it.
QString wardCell(const db::Recordset& record, const WardColumn& column);
// Calls `entry` for each record, from the first to the last.
template <class F> void forEachRecord(db::Recordset& records, F entry) {
    records.moveFirst();
    for (; !records.eof(); records.moveNext())
        entry();
}

} // namespace printouts
