/*
 * Gathers what the program's windows share. FatalErrorExit and ReportUnhandledError both show a
 * message and leave through the context's terminator, with _Exit behind it, so neither returns;
 * TellMendableRefusal and TellFileBusy pick out the database errors that have words of their own.
 * The rest builds captions, turns dates into era years and ages, and opens the web pages and the
 * about box. Both web pages start from siteAddress, which reads the settings file anew at each
 * call.
 */
#include "core/conventions.h"

#include "core/frmabout.h"
#include "core/texts.h"
#include "platform/context/appcontext.h"
#include "platform/data/error.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/messagebox.h"
#include "platform/forms/owner.h"
#include "platform/print/reportformat.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

#include <cstdlib>

namespace core {

// ---- Ending the program -----------------------------------------------------------------------

void unloadWindow(QWidget* w) {
    if (w != nullptr)
        w->close();
}

// The outer loop over `names` gives the result its order. Two windows of one name are both found,
// hidden ones too, and a name without a window adds nothing. The QPointers turn null when their
// window is deleted, so closing one entry cannot leave another dangling.
QList<QPointer<QWidget>> loadedWindows(const QStringList& names) {
    QList<QPointer<QWidget>> found;
    const QWidgetList all = QApplication::topLevelWidgets();
    for (const QString& name : names)
        for (QWidget* w : all)
            if (w->objectName() == name)
                found.append(w);
    return found;
}

// Rethrows the stored exception to get its type back and swallows those it has no words for, since
// FatalErrorExit must still reach its own message. A null pointer is turned away first, because
// rethrowing one is undefined.
void TellMendableRefusal(std::exception_ptr error) {
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const db::Error& e) {
        if (e.number() == db::kNoPassword || e.number() == db::kLockFile)
            forms::msgBox(e.message(), forms::vbCritical);
        else if (e.number() == db::kCannotOpenFile)
            forms::msgBox(texts::kFileInUse, forms::vbCritical);
    } catch (...) {
    }
}

bool TellFileBusy(const std::exception& error, BusyOutcome outcome) {
    const auto* e = dynamic_cast<const db::Error*>(&error);
    if (e == nullptr || e->number() != db::kLocked)
        return false;
    // The hourglass goes before the box opens, or the user would answer it under a busy pointer.
    // It is not set again afterwards.
    forms::setBusy(false);
    switch (outcome) {
    case BusyOutcome::EditsKept:
        forms::msgBox(texts::kFileBusy, forms::vbExclamation);
        break;
    case BusyOutcome::NothingChanged:
        forms::msgBox(texts::kFileBusyNothingChanged, forms::vbExclamation);
        break;
    case BusyOutcome::NotOpened:
        forms::msgBox(texts::kFileBusyNotOpened, forms::vbExclamation);
        break;
    case BusyOutcome::NewRecordNotOpened:
        forms::msgBox(texts::kFileBusyNewRecordNotOpened, forms::vbExclamation);
        break;
    }
    return true;
}

// For callers that hold only an exception_ptr: unwraps it and leaves the decision to the overload
// above. Null, or something that is not a std::exception, counts as not busy.
bool TellFileBusy(std::exception_ptr error, BusyOutcome outcome) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return TellFileBusy(e, outcome);
    } catch (...) {
    }
    return false;
}

void FatalErrorExit(const QList<QPointer<QWidget>>& unload) {
    // Outside a catch block current_exception() is null, and only the fatal message shows.
    TellMendableRefusal(std::current_exception());
    forms::msgBox(texts::kFatalLine1 + u'\r' + texts::kFatalLine2, forms::vbCritical);
    // A close handler may delete a window further down the list; its QPointer then yields null and
    // unloadWindow passes over it.
    for (const QPointer<QWidget>& w : unload)
        unloadWindow(w.data());
    app::context().terminator(1);
    std::_Exit(1); // a terminator that returns must not let the failed handler go on
}

QString unhandledErrorText(long long number, const QString& message) {
    // Provider numbers above 0x7FFFFFFF are shown as the signed 32-bit value with its hex form.
    QString shown = QString::number(number);
    // For example 2147500037 is shown as "-2147467259 (80004005)". Numbers outside this range stay
    // plain decimals.
    if (number > 0x7FFFFFFFLL && number <= 0xFFFFFFFFLL)
        shown = QStringLiteral("%1 (%2)")
                    .arg(static_cast<qint32>(static_cast<quint32>(number)))
                    .arg(static_cast<quint32>(number), 8, 16, QChar(u'0'))
                    .toUpper();
    // The message is joined on after arg() has run, so a "%1" inside it stays as written.
    return texts::kUnhandledError.arg(shown) + u'\r' + u'\r' + message;
}

// `error` must not be null, as it is rethrown unchecked. Only a db::Error brings its own number;
// everything else is reported under kUnspecified.
void ReportUnhandledError(std::exception_ptr error) {
    long long number = db::kUnspecified;
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const db::Error& e) {
        number = e.number();
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("不明なエラーです。");
    }
    forms::msgBox(unhandledErrorText(number, message), forms::vbCritical);
    app::context().terminator(1);
    std::_Exit(1);
}

// ---- Captions ---------------------------------------------------------------------------------

QString toolCaption(const QString& function) {
    return function + texts::kCaptionSuffix;
}

QString listCaption(const QString& hospitalName, const QString& mode) {
    return hospitalName + texts::kCaptionSuffix + QStringLiteral(" （") + mode + u'）';
}

QString editorCaption(const QString& patientName, const QString& kind) {
    return patientName + texts::kCaptionSuffix + QStringLiteral(" （") + kind + u'）';
}

QString certificateCaption(const QString& patientName, const QString& title) {
    return patientName + QStringLiteral(" - ") + title;
}

// ---- Dates ------------------------------------------------------------------------------------

QString EraYearLabel(const QDate& d) {
    const auto era = print::japaneseEra(d);
    if (!era)
        return {};
    // ICU would write the first year as "元年"; the system writes the number.
    return u'(' + era->name + QString::number(era->year) + u'年' + u')';
}

QString EraDate(const QDate& d) {
    const auto era = print::japaneseEra(d);
    if (!era)
        return {};
    return era->name + QString::number(era->year) + u'年' + QString::number(d.month()) + u'月' +
           QString::number(d.day()) + u'日';
}

void EraYearLabel(const forms::DTPicker* picker, QLabel* label) {
    label->setText(picker->hasDate() ? EraYearLabel(picker->date()) : QString());
}

// The two texts compare in calendar order only because "MM/dd" pads with zeros. Born 1980-10-05,
// on 2024-09-30: 2024 - 1980 = 44, "10/05" > "09/30", so 43. An `on` before `birth` gives a
// negative age or 0; ageText keeps invalid birth dates out.
int AgeRule(const QDate& birth, const QDate& on) {
    const int years = on.year() - birth.year();
    const QString birthday = birth.toString(QStringLiteral("MM/dd"));
    const QString today = on.toString(QStringLiteral("MM/dd"));
    return birthday > today ? years - 1 : years;
}

QString ageText(const std::optional<QDate>& birth) {
    if (!birth || !birth->isValid())
        return {};
    return QString::number(AgeRule(*birth, app::now().date()));
}

void showAge(const forms::DTPicker* birthPicker, QLineEdit* ageBox) {
    ageBox->setText(birthPicker->hasDate() ? ageText(birthPicker->date()) : QString());
}

// ---- Version ----------------------------------------------------------------------------------

Version programVersionNumbers() {
    return {KOVLU_VERSION_MAJOR, KOVLU_VERSION_MINOR, KOVLU_VERSION_REVISION};
}

QString ProgramVersion() {
    const Version v = programVersionNumbers();
    return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

// ---- Help menu --------------------------------------------------------------------------------

QUrl siteAddress() {
    QSettings conf(app::programFile(QString::fromUtf16(kConfFileName)), QSettings::IniFormat);
    QString site = conf.value(QString::fromUtf16(kSiteKey)).toString().trimmed();
    if (site.isEmpty())
        return {};
    // A bare host gets https. A value that names another scheme keeps it and is refused by the
    // check below.
    if (!site.contains(QStringLiteral("://")))
        site = QStringLiteral("https://") + site;
    QUrl url(site, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http")))
        return {};
    // Relative addresses replace whatever follows the last slash: without this, a site at "/app"
    // would lose "app" when onlineHelpAddress resolves a relative help page against it.
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    // A null QString removes the query and the fragment together with their "?" and "#".
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl onlineHelpAddress() {
    const QUrl site = siteAddress();
    if (site.isEmpty())
        return {};
    return site.resolved(QUrl(texts::kHelpPage));
}

void OpenOnlineHelp(QWidget*) {
    const QUrl url = onlineHelpAddress();
    if (!url.isEmpty())
        QDesktopServices::openUrl(url);
}

void OpenSiteTopPage(QWidget*) {
    const QUrl url = siteAddress();
    if (!url.isEmpty())
        QDesktopServices::openUrl(url);
}

void ShowAboutBox(QWidget* owner) {
    // The constructor already reads the database, so a failed load ends the program before
    // anything is shown. The box lives on the stack and is gone when this returns.
    frmAbout box;
    forms::execOver(&box, owner);
}

} // namespace core
