#pragma once
// Message and input boxes with the program's styles and captions. Every box of the program goes
// through here, so tests answer them through the application context instead of a modal loop.

#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QLineEdit;

namespace forms {

// Styles: buttons + icon (+ default button), added together as the program writes them (36 = 4 + 32).
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton2 = 256;

// Answers.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// The program's title, the caption of every box that is given none.
QString productTitle();

// Shows a message box and returns the button pressed. A CR (alone or before LF) breaks the line.
// With app::context().messageAnswerer set, the answerer is asked instead (text with its line
// breaks as shown, the caption actually used, the style).
int msgBox(const QString& text, int style = vbOKOnly, const QString& title = {});

// Shows a text input box; returns the typed text, or the empty text when cancelled. `prepare`,
// when given, sees the box's line before the box is shown (what it does to the input method).
// Tests answer it with setInputAnswerer; failing that, a set messageAnswerer decides between
// OK (the default text) and Cancel (empty), so no test ever waits on a hidden dialog.
QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {},
                 const std::function<void(QLineEdit*)>& prepare = {});

using InputAnswerer =
    std::function<QString(const QString& prompt, const QString& title, const QString& defaultText)>;
void setInputAnswerer(InputAnswerer answerer);

// The box msgBox shows, built but not run: caption, icon, buttons and text by style.
std::unique_ptr<QMessageBox> createMessageBox(const QString& text, int style, const QString& title = {},
                                              QWidget* parent = nullptr);
// The text as the box shows it (CR and CR LF become line breaks).
QString displayText(const QString& text);

// Records every message and input box while it lives and answers them: queued answers first,
// then the default button (OK, or Yes) and, for input boxes, the default text.
class MessageRecorder {
public:
    struct Call {
        QString text;  // as shown
        QString title; // the caption used
        int style = 0;
    };
    struct Input {
        QString prompt;
        QString title;
        QString defaultText;
    };

    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void answer(int code) { answers_.append(code); }
    void answerInput(const QString& text) { inputAnswers_.append(text); }

    const QList<Call>& calls() const { return calls_; }
    const QList<Input>& inputs() const { return inputs_; }
    void clear() {
        calls_.clear();
        inputs_.clear();
    }

private:
    QList<Call> calls_;
    QList<Input> inputs_;
    QList<int> answers_;
    QList<QString> inputAnswers_;
    std::function<int(const QString&, const QString&, int)> previous_;
};

} // namespace forms
