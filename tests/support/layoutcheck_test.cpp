// The layout check finds what a user would see wrong, and only that: the window tests rely on it.

#include "support/layoutcheck.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testing_support::layoutFaults;

// The parent owns the new widget. Plain widgets and tab widgets have no setText, so a text given
// for them is dropped at compile time.
template <typename T> T* named(QWidget* parent, const char* name, const QString& text = {}) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_same_v<T, QGroupBox>)
        w->setTitle(text);
    else if constexpr (!std::is_same_v<T, QWidget> && !std::is_same_v<T, QTabWidget>)
        w->setText(text);
    return w;
}

// Guards against false alarms: every visible control gets its place from a layout, so the list
// must be empty.
TEST(LayoutCheck, AWindowLaidOutByItsLayoutsHasNoFault) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* frame = named<QGroupBox>(&window, "Frame1", QStringLiteral("患者情報（入院時に記入）"));
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(named<QLabel>(frame, "Label1", QStringLiteral("氏名")));
    // A text longer than its line edit is no fault, since the box scrolls it; the walk does not
    // measure line edits.
    inner->addWidget(
        named<QLineEdit>(frame, "Text1", QStringLiteral("とても長い氏名が入力されても欄の中で流れます")));
    inner->addWidget(named<QCheckBox>(frame, "Check1", QStringLiteral("入院患者")));
    column->addWidget(frame);
    auto* tabs = named<QTabWidget>(&window, "SSTab1");
    // The pages start without a parent because addTab takes them over.
    tabs->addTab(named<QLabel>(nullptr, "Label2", QStringLiteral("一枚目")), QStringLiteral("基本情報"));
    tabs->addTab(named<QLabel>(nullptr, "Label3", QStringLiteral("二枚目")), QStringLiteral("診療情報"));
    column->addWidget(tabs);
    column->addWidget(named<QPushButton>(&window, "Command1", QStringLiteral("保存して閉じる(&S)")));
    auto* hidden = named<QPushButton>(&window, "Command2", QStringLiteral("隠れたボタン"));
    // Far too small for its caption, this button would be reported if hidden controls were looked
    // at. The explicit hide() holds when the window is shown.
    hidden->setGeometry(0, 0, 5, 5);
    hidden->hide();
    window.show();
    EXPECT_EQ(layoutFaults(&window), QStringList());
}

// Fixed geometry replaces the layouts, so that each control carries a fault of a known kind.
TEST(LayoutCheck, FindsCutTextsControlsOutsideAndControlsOverOthers) {
    QWidget window;
    window.resize(300, 200);
    named<QLabel>(&window, "Label1", QStringLiteral("既往歴・アレルギー"))->setGeometry(10, 10, 30, 20);
    named<QPushButton>(&window, "Command1", QStringLiteral("保存して閉じる"))->setGeometry(10, 40, 40, 30);
    named<QCheckBox>(&window, "Check1", QStringLiteral("リエゾン"))->setGeometry(10, 80, 30, 20);
    // Its right edge would be at 250 + 100 = 350, in a window 300 wide.
    named<QLineEdit>(&window, "Text1")->setGeometry(250, 10, 100, 20);
    named<QLineEdit>(&window, "Text2")->setGeometry(100, 100, 80, 20);
    // Text2 covers x 100 to 179 and y 100 to 119, so the two boxes share x 150 to 179 and y 110 to
    // 119.
    named<QLineEdit>(&window, "Text3")->setGeometry(150, 110, 80, 20);
    auto* frame = named<QGroupBox>(&window, "Frame1", QStringLiteral("家族構成・家族関係（ジェノグラム）"));
    frame->setGeometry(10, 130, 60, 60);
    // Measured within the frame: 40 + 40 = 80 passes its width of 60, though the label still lies
    // inside the window.
    named<QLabel>(frame, "Label2", QStringLiteral("続柄"))->setGeometry(40, 20, 40, 20);
    auto* wrapped =
        named<QLabel>(&window, "Label3", QStringLiteral("折り返しても三行目が欄の外に出てしまう長い説明"));
    wrapped->setWordWrap(true);
    // The wrapped text has width enough to break its lines, but not the height to hold them all.
    wrapped->setGeometry(200, 40, 90, 30);
    auto* tabs = named<QTabWidget>(&window, "SSTab1");
    for (const char16_t* tab : {u"基本情報", u"患者・家族情報", u"診療情報"})
        tabs->addTab(new QWidget, QString::fromUtf16(tab));
    // Three captions cannot stand side by side in 90 pixels, so at least one tab falls outside the
    // bar.
    tabs->setGeometry(200, 140, 90, 50);
    window.show();

    // Each fault is found, and nothing else.
    const QStringList expected = {
        QStringLiteral("Label1: the text"),
        QStringLiteral("Command1: the text"),
        QStringLiteral("Check1: the text"),
        QStringLiteral("Text1 at (250,10 100x20) reaches outside"),
        QStringLiteral("Text2 at (100,100 80x20) overlaps Text3"),
        QStringLiteral("Frame1: the title"),
        QStringLiteral("Label2 at (40,20 40x20) reaches outside Frame1"),
        QStringLiteral("Label3: the text"),
        QStringLiteral("SSTab1: the tab"),
    };
    const QStringList faults = layoutFaults(&window);
    // Looks for each expected beginning among the faults, in no fixed order, so that a missed
    // fault shows.
    for (const QString& fault : expected)
        EXPECT_FALSE(faults.filter(fault).isEmpty()) << fault.toStdString();
    // The reverse check catches false alarms. One beginning may cover several faults, as when more
    // than one tab is cut off.
    for (const QString& fault : faults)
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const QString& e) {
            return fault.startsWith(e);
        })) << fault.toStdString();
}

} // namespace
