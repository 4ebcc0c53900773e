#pragma once
// The ten groups of the present condition (③ 現在の病状、状態像等) in the certificate windows: a
// head box, its items, and (but for (10)) an "その他" box with its text. The head enables the rest
// of its group while it is ticked; it never changes a value, so a disabled item keeps its tick and
// text, is saved and printed.

#include "core/conditiongroups.h"
#include "editors/formtable.h"

#include <QList>

class QGroupBox;
class QWidget;

namespace certificates {

// The groups are the one table of core/conditiongroups.h, which the certificate pages print too.
using BoundBox = core::ConditionBox;
using ConditionGroup = core::ConditionGroup;
using core::conditionGroups;

// Where a window puts the groups: the group box, on a tab of its own, and the ten number labels.
struct ConditionFrame {
    int tab;
    const char* name;
    const char16_t* caption;
    QList<const char*> numberLabels;
};

// Builds the group box: one line per head with its number and items, the lines below it; every
// member disabled, as the window opens. The controls go into `out` by their names.
QGroupBox* buildConditionFrame(const ConditionFrame& frame, QWidget* parent, editors::FormControls& out);

// The head rule: the group of `head` enabled when `ticked`, else disabled.
void enableConditionGroup(const editors::FormControls& controls, const QWidget* head, bool ticked);

} // namespace certificates
