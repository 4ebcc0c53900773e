#pragma once
// ExportCsv: the CSV exports of the list windows' submenu "データ一括エクスポート（CSV形式）".
// Each menu item passes its export; the export asks for a file name, reads the database (the long
// ones through a consistent copy of their own, core::DatabaseCopy, so the shared file is held only
// a step of the copy at a time), and writes <folder><base>.CSV with the folder's schema.ini through
// the text writer of platform/data. What the window shows (mode, search, sort) plays no part.

#include "platform/data/connection.h"
#include "platform/data/textexport.h"

#include <QList>
#include <QString>

#include <functional>
#include <span>

class QWidget;

namespace lists {

namespace csvtexts {
inline constexpr auto kSubmenu = u"データ一括エクスポート（CSV形式）";
inline constexpr auto kFilter = u"すべてのファイル(*.*)|*.*";
inline constexpr auto kSavedBefore = u"データを ";
inline constexpr auto kSavedAfter = u".CSV に保存しました。";
inline constexpr auto kFileInUse = u"保存しようとしているファイルが開かれているため、書き込みできません。";
// A folder on a disk without room: the previous file, if any, is as it was.
inline constexpr auto kDiskFull = u"ディスクの空き容量が足りないため、保存できませんでした。\r"
                                  u"不要なファイルを削除して空き容量を増やしてから、もう一度お試しください。";
} // namespace csvtexts

// A: the grid is hidden and the pointer busy before the dialog; B: only once a name is chosen;
// C: the pointer is busy before the dialog and the grid stays. A and B show the grid at the end.
enum class GridMode { A, B, C };

enum class CsvExportId {
    InPts,           // frmInPts  入院中の患者
    Discharged,      // frmInPts  退院済みの患者
    AllPts,          // frmAllPts すべての患者
    RawData,         // frmAllPts すべての生データ
    OutPts,          // frmOutPts 通院（他科入院）中の患者
    LiaisonNow,      // frmOutPts 進行中のコンサルテーションリエゾンケース
    LiaisonAll,      // frmOutPts すべてのコンサルテーションリエゾンケース
    KanwaNow,        // frmOutPts 進行中の緩和ケアケース
    KanwaNowKeitai,  // frmOutPts 進行中の緩和ケアケース（携帯用）
    KanwaAll,        // frmOutPts すべての緩和ケアケース
    ResearchConsult, // frmOutPts コンサルテーションリエゾン新患調査票 (after a separator)
};

// Where an export reads its rows. The two exports of every episode (every column of the three
// tables, or the all-patients set) read long, seconds at tens of thousands of patients and more
// with each year: they read a consistent copy of the database, so that the shared file is held a
// few pages at a time, never for their whole read. The others read a part of the episodes from the
// database itself, briefly (the copy would cost them more than it spares another PC).
enum class ReadFrom { Database, Copy };

struct CsvExport {
    CsvExportId id;
    const char16_t* window;   // the list window whose submenu holds the item
    const char16_t* menuItem; // the item's name
    const char16_t* caption;
    const char16_t* name;   // the export's own name
    QString (*statement)(); // column set, joins and row selection
    GridMode mode;
    ReadFrom source;
};

// The eleven exports in the order of their submenus (frmInPts, frmAllPts, frmOutPts); the first
// item of each window has the shortcut Ctrl+E.
std::span<const CsvExport> csvExports();
const CsvExport& csvExport(CsvExportId id);

// The window's common dialog CommonDialog1 as the exports use it: the filter set before it is
// shown, and the path chosen last, which the next Save dialog proposes.
struct CommonDialog {
    QString filter;
    QString fileName;
};

// The Save dialog: (parent, filter in "description|pattern" form, proposed path) -> the chosen
// full path, or empty when the user cancels.
using SaveDialog = std::function<QString(QWidget* parent, const QString& filter, const QString& proposed)>;
// Replaces the platform's Save dialog (tests answer it); an empty function restores it.
void setSaveDialog(SaveDialog dialog);

// CsvExportFile: the chosen path split at its last separator into the folder (separator kept)
// and the name, whose last "." and what follows are dropped: "a.b.c" → "a.b" → "a.b.CSV".
struct CsvExportFile {
    QString folder;
    QString base;
    QString path() const { return folder + base + QStringLiteral(".CSV"); }
};
CsvExportFile csvExportFile(const QString& chosen);

// The columns of an export statement as written: the result names, and each column's kind from
// the schema (expressions by their values). A name that repeats (the raw export's keys, and its
// stored IDs beside the master texts of the same names) is given as <table>.<column> where it is a
// stored number; the texts keep their names.
QList<db::TextColumn> csvColumns(const db::Statement& statement);

// Runs one export's statement on `c` and writes the file; returns the rows written. On a private
// copy of the database the rows are written as they are read (memory flat with the data); on the
// shared file they are read whole first, so that it is held for the read alone.
long long writeCsvExport(const db::Connection& c, CsvExportId id, const QString& filePath,
                         db::RowReading reading = db::RowReading::WholeFirst);
// One export of the database that the settings file names, as its menu item runs it, into
// `filePath`, read from the database or from a copy in a work file of the program folder (removed
// when the export ends); returns the rows written.
long long exportCsv(CsvExportId id, const QString& filePath);

// The Click handler of each export item. `grid` is the window's DataGrid1 (hidden and shown by the
// export's grid mode; may be null); `dialog` the window's CommonDialog1. File errors get the
// file-in-use message; any other error ends the program (FatalErrorExit).
void ExportCsv(CsvExportId id, QWidget* grid, CommonDialog& dialog);
// The same with the common dialog of the grid's window, kept for the life of that window: what a
// list window's menu item calls, ExportCsv(CsvExportId::InPts, DataGrid1).
void ExportCsv(CsvExportId id, QWidget* grid);
// The common dialog the call above keeps for `window` (null: the one of windowless calls).
CommonDialog& commonDialogOf(QWidget* window);

} // namespace lists
