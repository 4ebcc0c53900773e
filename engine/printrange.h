#pragma once
// The print-range dialog D_INSATU: opened by the preview's print button, it prints a range of
// the recorded pages of the preview's job on the job's printer.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavrin {

// What OK does with the two boxes' texts.
struct PrintRangeChoice {
    enum Action { Print, FocusFirst, FocusLast };
    Action action = Print;
    int first = 0;
    int last = 0;
};
PrintRangeChoice choosePrintRange(const QString& firstText, const QString& lastText, int pageCount);

// The unsigned number a box holds: its digits, blanks around them allowed; 0 when it holds
// anything else or a number beyond 32 bits.
unsigned int boxNumber(const QString& text);

class PrintRangeDialog : public QDialog {
public:
    // The slot is found again through the preview window that owns the dialog.
    explicit PrintRangeDialog(QWidget* preview);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void accept() override;

    int slot_ = -1;
    QRadioButton* all_ = nullptr;   // 101
    QRadioButton* some_ = nullptr;  // 102
    QLineEdit* first_ = nullptr;    // 103
    QLineEdit* last_ = nullptr;     // 104
    QPushButton* ok_ = nullptr;     // 1
    QPushButton* cancel_ = nullptr; // 2
};

} // namespace tavrin
