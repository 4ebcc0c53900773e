#pragma once
// frmWelfare, the diagnosis certificate for the mental-disability health and welfare handbook,
// on five tabs: the condition groups, the one-of groups of the living-ability tabs (ticking one
// member clears the others, none ticked is allowed), the living environment's texts, the grade
// guides and the first-visit date.

#include "certificates/certificateeditor.h"

class QLabel;

namespace forms {
class MemoBox;
}

namespace certificates {

class frmWelfare : public CertificateEditor {
public:
    explicit frmWelfare(QWidget* opener = nullptr);

    forms::MemoBox* Text20 = nullptr; // the grade guide, never stored
    QLabel* Label47 = nullptr;        // 1級
    QLabel* Label49 = nullptr;        // 2級
    QLabel* Label50 = nullptr;        // 3級

    // A one-of member's change: once ticked, the other members of its group are cleared (and a
    // living-environment box empties the texts of the others).
    void oneOfClick(forms::CheckBox* box);
    // A grade label's click: its guide replaces the guide box's text.
    void gradeClick(const QLabel* grade);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGradeGuide();
    void placeDoctorBoxes();
};

} // namespace certificates
