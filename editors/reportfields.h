#pragma once
// The texts the editors' fill routines send to a form: each field is a name (the name of the text
// object a layout gives it) and a source, turned into text by the rules every fill routine shares.
// Each editor's fill routine is its list of fields, sent in order whatever the layout holds: the
// engine ignores the names the loaded layout lacks, so each layout picks the fields it prints.
//
// The lists are data beside their editors' tables, so that the layout checks read what the
// editors send.

#include "editors/formtable.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace editors {

class ReportTexts;

enum class FieldRule {
    Today, // today's date (no control)
    Text,  // a text box: its text as it shows it (the chart ID with its display format)
    Date,  // a date picker: its date, or the empty text
    Combo, // a data combo: the text it shows
    Check, // a check box: "○" ticked, the empty text clear, nothing at all grayed
    Tick,  // a check box printed as a tick in a square: "レ" ticked, otherwise as Check
};

struct ReportField {
    const char16_t* name;
    FieldRule rule;
    const char* control; // objectName of the editor's control; nullptr for Today
    // A check box whose mark goes to another object than its empty text: the name it is sent
    // under while ticked (nullptr: `name` both ways).
    const char16_t* tickedName = nullptr;
};

// The text sent for a field, by its rule: dates as "yyyy年MM月dd日", line ends as CR LF; nullopt:
// no call (a grayed check box keeps the layout's own text). A value beginning "#BMP=" or "#WMF=" would make
// the engine open that file as a picture: it goes with a full-width "＃" in front instead.
std::optional<QString> ReportFieldValueRules(FieldRule rule, const QWidget* control, const QDate& today);

// Sends each field of `fields` in order, the controls found by name through `control`.
void SendReportFields(const QList<ReportField>& fields, const std::function<QWidget*(const char*)>& control,
                      const ReportTexts& out);

// A field of an episode editor's forms by its source, not by control name (the same name means
// different columns in different editors): a bound column as the editors' tables name it
// ("患者情報.氏名"), a column of 病院名 for the hidden hospital box HospitalData fills from it, or
// none for today (Today) and the age box (Text).
struct EpisodeField {
    const char16_t* name;
    FieldRule rule;
    const char16_t* source;
};

// The fields with the editor's controls for their sources: the bound control of each column, its
// hidden hospital boxes (in HospitalData's order) and its age box. An unknown source is a fault
// of the tables (std::logic_error).
QList<ReportField> resolveFields(const QList<EpisodeField>& fields, const QList<ControlSpec>& controls,
                                 const char* const (&hospitalBoxes)[5]);

// Today's date and the five hidden boxes of the hospital's data (Text38, Text44, Text49, Text50,
// Text51), the fields every certificate's form begins with.
const QList<ReportField>& hospitalFields();

namespace inpt {
// The inpatient editor's 89 fields, in the order it sends them.
const QList<ReportField>& reportFields();
} // namespace inpt

namespace outpt {
// The outpatient editor's 80 fields, in the order it sends them.
const QList<ReportField>& reportFields();
} // namespace outpt

namespace kanwa {
// The palliative-care editor's 101: the outpatient editor's 80 with the palliative case's own 21
// between the cautions and the summary.
const QList<ReportField>& reportFields();
} // namespace kanwa

} // namespace editors
