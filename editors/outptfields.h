#pragma once
// The fields of the outpatient forms by what they show, not by the control of one editor: each is
// read from the control bound to a column of the joined record, or from a display every record
// editor has without a column (today's date, the hidden boxes of the hospital's data, the age).
// The outpatient and the palliative-care editor send the same eighty in the same order; the
// palliative-care editor puts its own between the caution fields and the summary's. Each editor
// resolves the list against its own controls table once.

#include "editors/formtable.h"
#include "editors/reportfields.h"

#include <QList>

namespace editors {

enum class FieldSource {
    Today,
    Hospital, // one of the five hidden boxes of the hospital's data
    Age,      // the unbound age box beside the birth date
    Column,   // the control bound to a column
};

struct ColumnField {
    const char16_t* name;
    FieldRule rule;
    FieldSource source;
    const char16_t* column = nullptr; // Column: as the editor's controls table writes it
    int item = 0;                     // Hospital: which of HospitalData's five texts (0 the name)
};

// An editor's boxes without a column that its fields read.
struct UnboundBoxes {
    const char* const* hospital; // five: name, department, postal code, address, telephone
    const char* age;
};

// The eighty fields of the outpatient forms, in the order they are sent.
const QList<ColumnField>& outptFields();
// How many of them come before the summary's six (転帰 to 退院サービス): the first 74.
inline constexpr qsizetype kOutptFieldsBeforeSummary = 74;

// The fields with each source resolved to the one control that shows it. Throws std::logic_error
// for a column that no control of `controls`, or more than one, is bound to.
QList<ReportField> resolveFields(const QList<ColumnField>& fields, const QList<ControlSpec>& controls,
                                 const UnboundBoxes& boxes);

} // namespace editors
