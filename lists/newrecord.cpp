#include "lists/newrecord.h"

#include "core/conventions.h"
#include "editors/launch.h"
#include "lists/listform.h"
#include "lists/statements.h"
#include "lists/texts.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/messagebox.h"
#include "platform/ime/inputmethod.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <limits>

namespace lists {

ChartIdConversion ConvertChartId(const QString& typed) {
    using R = ChartIdConversion::Result;
    static const QRegularExpression number(QStringLiteral("^[ \\t]*([+-]?)([0-9]*)(?:\\.([0-9]*))?[ \\t]*$"));
    const QRegularExpressionMatch m = number.match(typed);
    if (!m.hasMatch())
        return {R::NotANumber, 0};
    QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return {R::NotANumber, 0};
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() > 10)
        return {R::OutOfRange, 0};
    qint64 v = whole.isEmpty() ? 0 : whole.toLongLong();
    // Rounded on the digits themselves, so that no binary fraction moves a half.
    if (!fraction.isEmpty()) {
        const int first = fraction.at(0).digitValue();
        bool restNonZero = false;
        for (qsizetype i = 1; i < fraction.size(); ++i)
            restNonZero = restNonZero || fraction.at(i) != u'0';
        if (first > 5 || (first == 5 && (restNonZero || v % 2 == 1)))
            ++v;
    }
    if (m.captured(1) == u"-")
        v = -v;
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return {R::OutOfRange, 0};
    return {R::Number, static_cast<qint32>(v)};
}

QString newRecordPrompt(Kind kind) {
    return kind == Kind::InPts ? texts::kNewRecordPromptInPts : texts::kNewRecordPrompt;
}

void CreateNewRecord(ListForm& list) {
    qlonglong episodeKey = 0;
    QString typed; // the chart ID, kept for another try when the file was busy
    for (bool written = false; !written;) {
        forms::setBusy(true);
        try {
            // Opened before the question, as the command always did.
            db::Recordset patients(list.connection(), db::sqlText(sql::kPatientRows));
            db::Recordset episodes(list.connection(), db::sqlText(sql::kEpisodeRows));
            // A chart ID: the input method off, full-width digits taken as digits.
            typed = forms::inputBox(newRecordPrompt(list.kind()), {}, typed, [](QLineEdit* box) {
                ime::switchOffAtFocus(box);
                ime::takeDigitsAsDigits(box);
            });
            if (typed.isEmpty()) {
                forms::setBusy(false);
                return;
            }
            const ChartIdConversion chart = ConvertChartId(ime::digitsAsDigits(typed));
            if (chart.result == ChartIdConversion::Result::NotANumber) {
                forms::msgBox(texts::kHalfWidthDigits, forms::vbExclamation);
                forms::setBusy(false);
                return;
            }
            if (chart.result == ChartIdConversion::Result::OutOfRange)
                core::FatalErrorExit(); // nothing has been written
            const QString chartColumn = QStringLiteral("カルテID");
            const bool known = patients.find({{chartColumn, db::Op::Eq, chart.value}});
            if (!known) {
                patients.addNew();
                patients.setValue(chartColumn, chart.value);
                patients.update();
            }
            episodes.addNew();
            episodes.setValue(chartColumn, chart.value);
            episodes.update();
            // The key of the row just written, read back by the update: the editor binds this
            // episode and no other, whatever another PC adds meanwhile.
            episodeKey = episodes.value(QStringLiteral("入退院ID")).toLongLong();
            if (!known)
                patients.requery();
            episodes.requery();
            written = true;
        } catch (const db::Error& e) {
            // The file is busy on another PC: the message says the input is kept, and so it is —
            // the box comes back with the chart ID typed, to be sent again or cancelled. A patient
            // row already written is found then, and only the episode is added.
            if (!core::TellFileBusy(e))
                core::FatalErrorExit();
            if (typed.isEmpty())
                return; // met before anything was typed: the list stays for another try
        }
    }
    editors::OpenNewRecordEditor(episodeKey, &list);
    forms::setBusy(false);
}

} // namespace lists
