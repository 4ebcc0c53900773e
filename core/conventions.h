#pragma once
// What every window shares: how an unexpected error ends the program, how captions are built,
// how an era year and an age are shown, the program's version, and the help menu's two items.

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <exception>
#include <optional>

class QLabel;
class QLineEdit;

namespace forms {
class DTPicker;
}

namespace core {

// ---- Ending the program -----------------------------------------------------------------------

// The last branch of every error handler: the critical message (two lines, caption "ソルメア"),
// then the listed windows are unloaded in order (their unload handlers run; a null pointer is a
// window that is not loaded), then the program ends through the context's terminator: no other
// window's unload handler runs and nothing else is saved.
// Called while an error is being handled, it first tells a refusal the user can mend
// (TellMendableRefusal).
[[noreturn]] void FatalErrorExit(const QList<QPointer<QWidget>>& unload = {});

// A refusal the user can mend, told in a critical box in its own words: no usable database
// password (a key file that others may read is named, with the fix "chmod 600"), a lock file
// beside the database that cannot be made or used (named, with what to do), or a database
// another copy holds for maintenance (the file-in-use message). Any other error: nothing.
void TellMendableRefusal(std::exception_ptr error);

// A write the user started (a save, a deletion, a new record, the settings, maintenance) that could
// not get the database file within the busy timeout, because another PC reads or writes it: told
// in the program's own words (the file is busy on another PC; try again), and true, so that the
// caller keeps its window and the typed edits for another try. Any other error: false, nothing
// shown.
// What the message says is left: the typed edits, nothing changed (nothing was typed), a window
// that could not open, or a new record written whose editor could not open.
enum class BusyOutcome { EditsKept, NothingChanged, NotOpened, NewRecordNotOpened };
bool TellFileBusy(std::exception_ptr error, BusyOutcome outcome = BusyOutcome::EditsKept);
bool TellFileBusy(const std::exception& error, BusyOutcome outcome = BusyOutcome::EditsKept);

// The report of an error that reached no handler: its number and text in a box under the
// program's title; then the program ends. Called at the event loop's boundary.
[[noreturn]] void ReportUnhandledError(std::exception_ptr error);
// The text of that box for an error number and message.
QString unhandledErrorText(long long number, const QString& message);

// Unloading a window: its close event runs (the unload handler), and a window that deletes itself
// on close is gone afterwards.
void unloadWindow(QWidget* w);

// The loaded windows whose objectName is one of `names`, in the order of `names`.
QList<QPointer<QWidget>> loadedWindows(const QStringList& names);

// ---- Captions ---------------------------------------------------------------------------------

// A tool window: "<function> - ソルメア".
QString toolCaption(const QString& function);
// A list window: hospital name + " - ソルメア （" + mode + "）".
QString listCaption(const QString& hospitalName, const QString& mode);
// A record editor: patient name + " - ソルメア （" + kind + "）".
QString editorCaption(const QString& patientName, const QString& kind);
// A certificate editor: patient name + " - " + the certificate's title.
QString certificateCaption(const QString& patientName, const QString& title);

// ---- Dates ------------------------------------------------------------------------------------

// "(平成19年)": the full era name and the era year without leading zero; the first year of an
// era is "1年". An invalid date gives an empty text.
QString EraYearLabel(const QDate& d);
// "令和6年5月8日" (Format's "ggge年m月d日"): era name, era year, month and day, no leading zeros,
// the first year of an era "1年". An invalid date gives an empty text.
QString EraDate(const QDate& d);

// The label beside a date picker, set when the editor loads and at the picker's focus events:
// the era year of its date, or empty when it holds none.
void EraYearLabel(const forms::DTPicker* picker, QLabel* label);

// Whole years from `birth` to `on`: the difference of the calendar years, less one while the
// birthday's "mm/dd" is still ahead of the day's "mm/dd" (so 29 February turns on 1 March).
int AgeRule(const QDate& birth, const QDate& on);
// The text of an age box: the age on today's date, or empty when there is no birth date.
QString ageText(const std::optional<QDate>& birth);
// The age box beside the birth-date picker (when the editor loads and at the picker's focus events).
void showAge(const forms::DTPicker* birthPicker, QLineEdit* ageBox);

// ---- Version ----------------------------------------------------------------------------------

struct Version {
    int major;
    int minor;
    int revision;
};
Version programVersionNumbers();
// "3.1.111": major, minor and revision joined with ".".
QString ProgramVersion();

// ---- Help menu --------------------------------------------------------------------------------

// The name of the installation-settings file in the program folder, and its key for the site.
inline constexpr auto kConfFileName = u"kovlu.conf";
inline constexpr auto kSiteKey = u"web/site";

// The product's web site from kovlu.conf ("https://host/" or a bare host); empty when unset or not
// an http(s) address.
QUrl siteAddress();
QUrl onlineHelpAddress();

// Opens the help page in the browser. The result is not used, as nothing can be done about it.
void OpenOnlineHelp(QWidget* owner);
// Opens the site's top page (the main menu's update link).
void OpenSiteTopPage(QWidget* owner);

// Shows the about box modally over `owner` and returns when it closes.
void ShowAboutBox(QWidget* owner);

// ---- Windows built in code ---------------------------------------------------------------------

// Gives a control made in code the name its window's tables, handlers and tests know it by.
template <typename T>
T* named(T* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
template <typename T>
T* named(T* w, const char* name) {
    return named(w, QString::fromLatin1(name));
}

} // namespace core
