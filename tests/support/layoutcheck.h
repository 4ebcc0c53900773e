#pragma once
// What a user would see wrong in a window as it is shown: a caption, label or button text cut off
// by its control (measured with the control's own font), a control reaching outside the widget
// that holds it, and controls covering one another. Only what is visible is looked at: switch
// tabs and states, then check again.

#include <QString>
#include <QStringList>

class QWidget;

namespace testing_support {

// One line per fault, naming the controls by their objectName (or class and text); empty when
// the window shows every text whole and every control apart and inside.
QStringList layoutFaults(const QWidget* window);

// Where a picture for a person to look at goes: build/screenshots/NAME.png (NAME may hold a
// folder, which is made).
QString screenshotFile(const QString& name);

// Fails the running test with every fault of the window, after saving its picture for a person
// to look at (screenshotFile).
void expectLaidOut(QWidget* window, const QString& name);

} // namespace testing_support
