#pragma once
// Runs of control rows that several editors show alike: the same labels, kinds, columns and tips
// in the same order, each editor naming the controls its own way. An editor's table takes a run
// into the frame it gives.

#include "editors/formtable.h"
#include "platform/ime/inputmethod.h"

#include <QList>

namespace editors::rows {

// Whether the run's controls carry their columns: frmNewPt binds through a table of its own.
enum class Columns { Bound, Unbound };

// 社会資源: the five applications (public funding of outpatient care, the handbook with its grade,
// long-term care with its level, a specified disease with its name, the disability pension with
// its kind and grade), each box followed on its row by the inputs it enables.
struct ApplicationNames {
    const char* fundingEra;  // the era label of the public funding's date
    const char* handbookEra; // of the handbook's date
    const char* pension;     // the pension's box
    const char* pensionKind; // and its kind
    bool handbookDateFirst;  // the handbook's date stands before its grade
};
QList<ControlSpec> applications(const char* frame, const ApplicationNames& names, const char16_t* comboTip,
                                Columns columns = Columns::Bound);

// 連絡先 as the all-patients, outpatient and new-record editors order it: postal code, phone,
// address, public-assistance caseworker, care manager, key person, social worker.
struct ContactNames {
    const char* caseworker;
    const char* careManager;
    const char* socialWorker;
    bool phoneBesidePostalCode;
};
QList<ControlSpec> contacts(const char* frame, const ContactNames& names, Columns columns = Columns::Bound);

// 家族構成・家族関係 (the family history first, or the relations first) and 備考.
enum class Family { HistoryFirst, RelationsFirst };
QList<ControlSpec> familyAndRemarks(const char* familyFrame, const char* remarksFrame, Family order,
                                    Columns columns = Columns::Bound);

// 確定診断名: ICD-10, DSM-IV and the spare diagnosis.
QList<ControlSpec> diagnoses(const char* frame);

// 検査結果: the eight examinations, in the order given by their boxes' names (Text22 to Text29).
QList<ControlSpec> examinations(const char* frame, const QList<const char*>& order);
// Blood and urine, EEG, X-ray, CT, MRI, nuclear medicine, psychological tests, others.
const QList<const char*>& examinationOrder();

// 対応に注意を要する患者: the caution list's box, its start date, the visits out of hours, the
// cautions.
struct CautionNames {
    const char* listed;
    const char* startEra;
    const char* visits;
    const char* cautions;
};
QList<ControlSpec> cautions(const char* frame, const CautionNames& names);

// The course of an outpatient or palliative case: the course itself, then on one row counselling
// with its psychologist, medication guidance and nutrition guidance.
struct CourseNames {
    const char* counselling;
    const char* medication;
    const char* nutrition;
};
QList<ControlSpec> caseCourse(const char* frame, const CourseNames& names);

// The summary at a case's end: outcome and handling on one row, then the four plans.
struct SummaryNames {
    const char* plan;
    const char* prescription;
    const char* cautions;
    const char* services;
};
QList<ControlSpec> caseSummary(const char* frame, const SummaryNames& names);

// What the text boxes every record editor has do to the input method at their focus, where they
// do not switch it on: the chart ID, only shown, leaves it alone; the reading switches it on too
// (in hiragana, its first mode); the postal code, the telephone and the number of admissions switch
// it off. Then `own`: the editor's boxes of its own that take no Japanese (the age, a number, a
// time). Every other text box switches it on, every date field off.
QList<ime::BoxMode> inputModes(const QList<ime::BoxMode>& own);

} // namespace editors::rows
