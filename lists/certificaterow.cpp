#include "lists/certificaterow.h"

#include "core/conventions.h"
#include "lists/listform.h"
#include "lists/statements.h"
#include "platform/data/error.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/datagrid.h"

namespace lists {

void OpenCertificateEditor(ListForm& list, certificates::CertificateKind kind) {
    list.DataGrid1->hide();
    forms::setBusy(true);
    qlonglong chartId = 0;
    try {
        bool number = false;
        chartId = list.currentValue(QStringLiteral("カルテID")).toLongLong(&number);
        if (!number)
            throw db::Error(db::kUnspecified, QStringLiteral("カルテID"));
        // Added on the list's own connection and written at once, before the window reads it; a
        // row that is there is only read (an insert takes the file for writing even when it adds
        // nothing).
        if (list.connection().scalar(db::sqlText(sql::kCertificateRowCount), {chartId}).toLongLong() == 0)
            list.connection().execute(db::sqlText(sql::kAddMissingCertificate), {chartId, chartId});
    } catch (const db::Error& e) {
        if (core::TellFileBusy(e, core::BusyOutcome::NotOpened)) { // the row could not be added now: the list stays for another try
            list.DataGrid1->show();
            return;
        }
        list.currentRowFailed(e);
        return;
    }
    certificates::OpenCertificateEditor(kind, chartId, &list);
    forms::setBusy(false);
    list.DataGrid1->show();
}

} // namespace lists
