#pragma once
// The core windows' one way to a message box: the forms layer's helper with the system's styles,
// the caption "ソルメア" and the test answerer.

#include <QString>

namespace core {

inline constexpr int kStyleOk = 0;
inline constexpr int kStyleCritical = 16;
inline constexpr int kStyleExclamation = 48;
inline constexpr int kStyleYesNoQuestion = 36;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

int messageBox(const QString& text, int style);

} // namespace core

namespace core {

// The hourglass pointer: one set/clear state for the whole screen, not a stack.
void setBusyCursor(bool busy);

} // namespace core
