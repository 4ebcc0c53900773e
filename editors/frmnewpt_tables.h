#pragma once
// frmNewPt as data: tabs, frames, the controls the form builder lays out, the bound controls in
// their load order with their columns and lookups, the era labels, the application pairs and the
// groups of the frame 今回の診療情報 (which the window lays out itself, as its groups share places).

#include "editors/formtable.h"
#include "platform/ime/inputmethod.h"

#include <QList>
#include <QString>

namespace editors::newpt {

const QList<QString>& tabCaptions();
const QList<FrameSpec>& frames();
const QList<ControlSpec>& controls();

// A bound control, in load order. Columns are named as the two-table join names them: bare, but
// for the chart ID that both tables hold.
struct Binding {
    const char* control;
    const char16_t* column;
    const char16_t* lookup = nullptr;      // data combos: the list's statement,
    const char16_t* boundColumn = nullptr; // its ID column
    const char16_t* listField = nullptr;   // and its display column
};
const QList<Binding>& bindings();

using editors::EraPair;
const QList<EraPair>& eraPairs();

// An application box and the inputs it enables while ticked.
using ApplicationPair = editors::EnablingRule;
const QList<ApplicationPair>& applicationPairs();

// The groups of 今回の診療情報: shown in the admission state, and while a case-type box is ticked.
inline constexpr const char* kAdmissionGroup[] = {
    "Label5", "DTPicker5", "Label29", "Label7", "DataCombo1", "Label8", "DataCombo3", "Label9", "DataCombo4"};
inline constexpr const char* kCaseGroup[] = {"Label42", "DTPicker6", "Label32", "Label45", "DataCombo12"};

// What the text boxes do to the input method at their focus, where they do not switch it on: the
// boxes every record editor has (rows::inputModes), then this editor's own.
const QList<ime::BoxMode>& inputModes();

} // namespace editors::newpt
