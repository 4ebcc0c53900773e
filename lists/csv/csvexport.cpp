#include "lists/csv/csvexport.h"

#include "core/conventions.h"
#include "core/maintenance.h"
#include "core/schema.h"
#include "core/settingsfile.h"
#include "lists/csv/csvstatements.h"
#include "platform/context/appcontext.h"
#include "platform/data/fileuse.h"
#include "platform/data/password.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/messagebox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QWidget>

#include <array>
#include <map>
#include <optional>

namespace lists {

namespace {

using enum CsvExportId;
using enum GridMode;

using enum ReadFrom;

const std::array<CsvExport, 11> kExports = {{
    {InPts, u"frmInPts", u"mnuToolDataExCsv", u"入院中の患者", u"ExportInPtsCsv", sql::exportInPtsCsv, A,
     Database},
    {Discharged, u"frmInPts", u"mnuToolDataAllExCsv", u"退院済みの患者", u"ExportDischargedCsv",
     sql::exportDischargedCsv, A, Database},
    {AllPts, u"frmAllPts", u"mnuToolDataExCsv", u"すべての患者", u"ExportAllPtsCsv", sql::exportAllPtsCsv, A,
     Copy},
    {RawData, u"frmAllPts", u"mnuToolDataRawCsv", u"すべての生データ", u"ExportRawDataCsv",
     sql::exportRawDataCsv, B, Copy},
    {OutPts, u"frmOutPts", u"mnuToolDataExCsv", u"通院（他科入院）中の患者", u"ExportOutPtsCsv",
     sql::exportOutPtsCsv, C, Database},
    {LiaisonNow, u"frmOutPts", u"mnuToolDataLiaisonNow", u"進行中のコンサルテーションリエゾンケース",
     u"ExportLiaisonNowCsv", sql::exportLiaisonNowCsv, C, Database},
    {LiaisonAll, u"frmOutPts", u"mnuToolDataLiaisonAll", u"すべてのコンサルテーションリエゾンケース",
     u"ExportLiaisonAllCsv", sql::exportLiaisonAllCsv, C, Database},
    {KanwaNow, u"frmOutPts", u"mnuToolDataKanwaNow", u"進行中の緩和ケアケース", u"ExportKanwaNowCsv",
     sql::exportKanwaNowCsv, C, Database},
    {KanwaNowKeitai, u"frmOutPts", u"mnuToolDataKanwaNowKeitai", u"進行中の緩和ケアケース（携帯用）",
     u"ExportKanwaNowKeitaiCsv", sql::exportKanwaNowKeitaiCsv, C, Database},
    {KanwaAll, u"frmOutPts", u"mnuToolDataKanwaAll", u"すべての緩和ケアケース", u"ExportKanwaAllCsv",
     sql::exportKanwaAllCsv, C, Database},
    {ResearchConsult, u"frmOutPts", u"mnuToolDataResearchConsultCsv", u"コンサルテーションリエゾン新患調査票",
     u"ExportResearchConsultCsv", sql::exportResearchConsultCsv, C, Database},
}};

SaveDialog& saveDialogOverride() {
    static SaveDialog d;
    return d;
}

// "description|pattern|..." as the platform dialog takes it; "*.*" means every file there.
QString qtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        out << parts[i] + QStringLiteral(" (") + pattern.replace(u';', u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

QString showSaveDialog(QWidget* parent, const CommonDialog& dialog) {
    if (const SaveDialog& d = saveDialogOverride())
        return d(parent, dialog.filter, dialog.fileName);
    // Nothing but the filter is set: no title, no overwrite prompt, no default extension.
    return QFileDialog::getSaveFileName(parent, QString(), dialog.fileName, qtFilter(dialog.filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

db::TextColumn columnOf(const QString& name, const schema::Column* c) {
    db::TextColumn t{name, db::TextField::Auto, 255};
    if (!c)
        return t;
    switch (c->type) {
    case schema::Type::AutoNumber:
    case schema::Type::Key:
    case schema::Type::Long:
        t.kind = db::TextField::Number;
        break;
    case schema::Type::YesNo:
        t.kind = db::TextField::YesNo;
        break;
    case schema::Type::Date:
        t.kind = db::TextField::DateTime;
        break;
    case schema::Type::Text:
        t.kind = db::TextField::Text;
        t.width = c->size;
        break;
    case schema::Type::Memo:
        t.kind = db::TextField::Memo;
        break;
    }
    return t;
}

// The driver's "cannot open the file" (the CSV file held by another program, or the database
// file) and "permission denied"; a busy database file is held by another in the same way.
bool isFileInUse(long long number) {
    return number == db::kCannotOpenFile || number == db::kPermissionDenied || number == db::kLocked;
}

// A map, not a hash: the reference an export holds across its dialog must stay valid.
std::map<const QObject*, CommonDialog>& windowDialogs() {
    static std::map<const QObject*, CommonDialog> dialogs;
    return dialogs;
}

} // namespace

std::span<const CsvExport> csvExports() {
    return kExports;
}

const CsvExport& csvExport(CsvExportId id) {
    return kExports[static_cast<std::size_t>(id)];
}

void setSaveDialog(SaveDialog dialog) {
    saveDialogOverride() = std::move(dialog);
}

CsvExportFile csvExportFile(const QString& chosen) {
    const QString path = QDir::fromNativeSeparators(chosen);
    const qsizetype slash = path.lastIndexOf(u'/');
    CsvExportFile f;
    f.folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    f.base = dot < 0 ? name : name.left(dot);
    return f;
}

QList<db::TextColumn> csvColumns(const db::Statement& statement) {
    const int n = statement.columnCount();
    QHash<QString, int> uses;
    for (int i = 0; i < n; ++i)
        ++uses[statement.columnName(i)];
    QList<db::TextColumn> columns;
    for (int i = 0; i < n; ++i) {
        const QString name = statement.columnName(i);
        const QString table = statement.tableName(i);
        const QString origin = statement.originName(i);
        const schema::Column* c = table.isEmpty() ? nullptr : schema::findColumn(table, origin);
        db::TextColumn column = columnOf(name, c);
        // The raw export reads whole tables: the keys twice, and each stored ID beside its master
        // text of the same name. The IDs are told apart by their tables; the texts keep the name.
        if (uses.value(name) > 1 && column.kind == db::TextField::Number)
            column.name = table + u'.' + origin;
        columns.append(column);
    }
    return columns;
}

long long writeCsvExport(const db::Connection& c, CsvExportId id, const QString& filePath,
                         db::RowReading reading) {
    db::Statement s = c.prepare(csvExport(id).statement());
    return db::writeDelimitedText(s, csvColumns(s), filePath, reading);
}

long long exportCsv(CsvExportId id, const QString& filePath) {
    // The rows are written into a work file in the export's folder: should the export be killed,
    // the note beside the database sends the next start there to remove it.
    const db::WorkTrace trace(QFileInfo(core::ReadDatabasePath()).absolutePath(),
                              QFileInfo(db::fileBehindLinks(filePath)).absolutePath());
    // A long read goes to a copy taken a few pages at a time: another PC's save waits at most one
    // step of the copy, never the whole read. A program folder without room for the copy (or one
    // this user may not write) leaves the export to read the database itself, as it always could.
    std::optional<core::DatabaseCopy> copy;
    if (csvExport(id).source == ReadFrom::Copy) {
        try {
            copy.emplace(core::ReadDatabasePath(), db::installationPassword(app::programFolder()),
                         app::programFolder());
        } catch (const db::Error& e) {
            if (e.number() != db::kDiskFull && e.number() != db::kPermissionDenied)
                throw;
        }
    }
    if (copy) // no one else waits for the copy: its rows go to the file as they are read
        return writeCsvExport(copy->connection(), id, filePath, db::RowReading::Streaming);
    const db::Connection c = core::OpenOwnConnection();
    return writeCsvExport(c, id, filePath);
}

void ExportCsv(CsvExportId id, QWidget* grid, CommonDialog& dialog) {
    const GridMode mode = csvExport(id).mode;
    auto hideGrid = [grid] {
        if (grid)
            grid->hide();
    };
    if (mode == A)
        hideGrid();
    if (mode == A || mode == C)
        forms::setBusy(true);

    dialog.filter = QString::fromUtf16(csvtexts::kFilter);
    const QString chosen = showSaveDialog(grid ? grid->window() : nullptr, dialog);
    if (!chosen.isEmpty()) {
        dialog.fileName = chosen;
        if (mode == B) {
            hideGrid();
            forms::setBusy(true);
        }
        const CsvExportFile file = csvExportFile(chosen);
        try {
            exportCsv(id, file.path());
            forms::msgBox(QString::fromUtf16(csvtexts::kSavedBefore) + QDir::toNativeSeparators(file.folder) +
                          file.base + QString::fromUtf16(csvtexts::kSavedAfter));
        } catch (const db::Error& e) {
            if (e.number() == db::kDiskFull)
                forms::msgBox(QString::fromUtf16(csvtexts::kDiskFull), forms::vbCritical);
            else if (isFileInUse(e.number()))
                forms::msgBox(QString::fromUtf16(csvtexts::kFileInUse), forms::vbCritical);
            else
                core::FatalErrorExit();
        }
    }
    forms::setBusy(false);
    if (mode != C && grid)
        grid->show();
}

CommonDialog& commonDialogOf(QWidget* window) {
    std::map<const QObject*, CommonDialog>& dialogs = windowDialogs();
    if (window && !dialogs.contains(window))
        QObject::connect(window, &QObject::destroyed, [](QObject* gone) { windowDialogs().erase(gone); });
    return dialogs[window];
}

void ExportCsv(CsvExportId id, QWidget* grid) {
    ExportCsv(id, grid, commonDialogOf(grid ? grid->window() : nullptr));
}

} // namespace lists
