/*
 * Builds the editing window for a newly added episode and keeps its rules. The constructor lays
 * out three tabs, sets the opening state and then connects the rules; at load, bindControls ties
 * the controls to their columns and afterCaption fills the era labels. Most controls come from the
 * form tables, while the chart strip and the episode frame are built by hand; both kinds are
 * registered in controls_, where later code finds them by name. Check5 and Check6 mirror each
 * other and choose between admission and outpatient inputs, and Check7 and Check15 show the case
 * group that shares the admission group's grid cells.
 */
#include "editors/frmnewpt.h"

#include "core/conventions.h"
#include "editors/frmnewpt_tables.h"
#include "editors/rules.h"
#include "editors/statements.h"
#include "editors/texts.h"
#include "platform/data/error.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/displayformat.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/messagebox.h"
#include "platform/forms/textbox.h"
#include "platform/ime/inputmethod.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

#include <iterator>

namespace editors {

// buildBody must come first because it fills controls_, from which the member pointers are taken.
// shapeControls and wire use those pointers, so they run after the lookups.
frmNewPt::frmNewPt(QWidget* opener)
    : RecordEditor(opener, {QStringLiteral("frmNewPt"), texts::kKindNewPt, db::CursorType::Static,
                            texts::kMenuFileSaveNewPt}) {
    unloadsSettingsWindow_ = false; // it never reads the hospital data
    QWidget* body = buildBody();
    Text1 = control<forms::TextBox>("Text1");
    Text2 = control<forms::TextBox>("Text2");
    Text4 = control<forms::TextBox>("Text4");
    Text3 = control<forms::TextBox>("Text3");
    Text6 = control<forms::TextBox>("Text6");
    Check5 = control<forms::CheckBox>("Check5");
    Check6 = control<forms::CheckBox>("Check6");
    Check7 = control<forms::CheckBox>("Check7");
    Check15 = control<forms::CheckBox>("Check15");
    DTPicker1 = control<forms::DTPicker>("DTPicker1");
    // Filters run latest-installed first: installed before the name entry's, this one sees the
    // name box's lost focus after the full-width spaces are gone.
    Text2->installEventFilter(this);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    buildFrame(body, {}, StatusBar1);
    mnuFileClose->setShortcut(QKeySequence()); // this window's save-and-close has no key
    shapeControls();
    wire();
    setWindowTitle(texts::kNewPtCaption);
    resize(860, 660);
}

// ---- Layout -----------------------------------------------------------------------------------

QWidget* frmNewPt::buildBody() {
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The tables' form goes first: buildChartStrip needs the first page's rows and
    // buildEpisodeFrame looks up Frame9, and both exist only after this call.
    buildForm(SSTab1, newpt::tabCaptions(), newpt::frames(), newpt::controls(), {}, controls_);
    buildChartStrip();
    buildEpisodeFrame();
    return SSTab1;
}

// Above the frames of the first tab: the chart ID, the registration pair on its light-blue panel,
// and the key box, never shown.
void frmNewPt::buildChartStrip() {
    QWidget* page = SSTab1->widget(0);
    auto* strip = new QWidget(page);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);

    auto* chart = new forms::TextBox(strip);
    chart->setObjectName(QStringLiteral("Text3"));
    controls_.add(chart);
    row->addWidget(chart);

    Shape1 = new QFrame(strip);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // A child widget does not paint its own Window colour unless this is set; without it the blue
    // below would not show.
    Shape1->setAutoFillBackground(true);
    QPalette blue = Shape1->palette();
    blue.setColor(QPalette::Window, QColor(0xC0, 0xE0, 0xFF));
    Shape1->setPalette(blue);
    auto* pair = new QHBoxLayout(Shape1);
    pair->setContentsMargins(12, 4, 12, 4);
    for (const auto& [name, caption] : {std::pair{"Check5", texts::kNewPtOutpatient}, std::pair{"Check6", texts::kNewPtInpatient}}) {
        auto* box = new forms::CheckBox(QString::fromUtf16(caption), Shape1);
        box->setObjectName(QString::fromLatin1(name));
        // Registered by name, so that the constructor can fetch the pair as Check5 and Check6 and
        // the bindings can reach Check5.
        controls_.add(box);
        pair->addWidget(box);
    }
    row->addWidget(Shape1);
    row->addStretch();

    auto* key = new forms::TextBox(strip);
    key->setObjectName(QStringLiteral("Text1"));
    controls_.add(key);
    row->addWidget(key);

    // Index 0 puts the strip above the frames that buildForm has already placed on the page.
    rowsOf(page)->insertWidget(0, strip);
}

// 今回の診療情報: the admission group and the case group share their places, as do the case-type
// boxes with two admission rows; a hidden control leaves its place to the other.
void frmNewPt::buildEpisodeFrame() {
    auto* frame = control<QGroupBox>("Frame9");
    auto* grid = new QGridLayout;
    // A label given a name is registered and can be shown or hidden with its group. One without a
    // name stays on screen in both states and cannot be looked up.
    auto label = [&](const char* name, const char16_t* caption) {
        auto* l = new QLabel(QString::fromUtf16(caption), frame);
        if (name != nullptr) {
            l->setObjectName(QString::fromLatin1(name));
            controls_.add(l);
        }
        return l;
    };
    auto add = [&](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        controls_.add(w);
        return w;
    };
    auto picker = [&](const char* name) {
        auto* p = new forms::DTPicker(frame);
        p->setMinimumWidth(130);
        return add(p, name);
    };
    // The placeholder is set before the width is measured, so the label keeps at least that width
    // when a shorter text replaces it. The null caption passed to label() gives an empty string.
    auto era = [&](const char* name) {
        auto* l = label(name, nullptr);
        l->setText(texts::kEraPlaceholder);
        l->setMinimumWidth(l->sizeHint().width());
        return l;
    };
    auto combo = [&](const char* name) {
        auto* c = new forms::DataCombo(frame);
        c->setMinimumWidth(160);
        return add(c, name);
    };

    grid->addWidget(label(nullptr, texts::kNewPtDoctors), 0, 0);
    grid->addWidget(combo("DataCombo5"), 0, 1);
    grid->addWidget(combo("DataCombo6"), 0, 2);

    // Row 1 holds two sets in the same cells: Label5, DTPicker5 and Label29 for an admission,
    // Label42, DTPicker6 and Label32 for a case. QGridLayout allows this, but the two would be
    // drawn over each other if both were visible, so the rules must hide one set when they show
    // the other.
    grid->addWidget(label("Label5", texts::kNewPtAdmissionDate), 1, 0);
    grid->addWidget(picker("DTPicker5"), 1, 1);
    grid->addWidget(era("Label29"), 1, 2);
    grid->addWidget(label("Label42", texts::kNewPtCaseStart), 1, 0);
    grid->addWidget(picker("DTPicker6"), 1, 1);
    grid->addWidget(era("Label32"), 1, 2);

    grid->addWidget(label("Label7", texts::kNewPtAdmissionForm), 2, 0);
    grid->addWidget(combo("DataCombo1"), 2, 1);
    // Check7 spans columns 0 to 2 over the admission form's label and combo. It is shown when the
    // admission group is hidden; Check15 does the same one row below over the room.
    grid->addWidget(
        add(new forms::CheckBox(QString::fromUtf16(texts::kNewPtLiaisonCase), frame), "Check7"),
        2, 0, 1, 3);

    grid->addWidget(label("Label8", texts::kNewPtRoom), 3, 0);
    grid->addWidget(combo("DataCombo3"), 3, 1);
    grid->addWidget(add(new forms::CheckBox(QString::fromUtf16(texts::kNewPtPalliativeCase), frame), "Check15"), 3, 0,
                    1, 3);

    grid->addWidget(label("Label9", texts::kNewPtBed), 4, 0);
    grid->addWidget(combo("DataCombo4"), 4, 1);
    // The bed and the department share row 4. Label45 and DataCombo12 belong to the case group, so
    // they appear when a case-type box is ticked, not as soon as the outpatient box is.
    grid->addWidget(label("Label45", texts::kNewPtDepartment), 4, 0);
    grid->addWidget(combo("DataCombo12"), 4, 1);

    grid->addWidget(label(nullptr, texts::kNewPtProvisionalDiagnosis), 5, 0);
    grid->addWidget(add(new forms::TextBox(frame), "Text8"), 5, 1, 1, 3);
    grid->setColumnStretch(3, 1);

    // The grid was created without a parent; inserting it here gives it to the frame's layout,
    // which then owns it.
    rowsOf(frame)->insertLayout(0, grid);
}

// What the tables do not say of single controls: formats, fonts, tips, tab stops, input methods.
void frmNewPt::shapeControls() {
    Text3->setReadOnly(true);
    // Click focus keeps the box out of the tab order while its text can still be selected and
    // copied with the mouse.
    Text3->setFocusPolicy(Qt::ClickFocus);
    Text3->setMaximumWidth(220);
    Text3->setDisplayFormat(forms::DisplayFormat::number(texts::kChartIdFormat));
    QFont big = Text3->font();
    big.setPointSize(12);
    Text3->setFont(big);
    QPalette grey = Text3->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    grey.setColor(QPalette::Text, Qt::red);
    Text3->setPalette(grey);
    Text3->setFrame(false);

    Text6->setFocusPolicy(Qt::ClickFocus);
    // Eight characters hold seven digits and a hyphen, as in 123-4567.
    control<forms::TextBox>("Text10")->setMaxLength(8);
    // Boxes named in inputModes() get the mode given there; the last argument is the mode for the
    // others.
    ime::setModes(this, newpt::inputModes(), ime::Mode::On);
    auto* insurance = control<forms::MemoBox>("Text19");
    insurance->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for three lines plus 12 pixels: with a line spacing of 16 the limit is 60. It is a
    // maximum, so the layout may still make the box lower.
    insurance->setMaximumHeight(insurance->fontMetrics().lineSpacing() * 3 + 12);

    // The past history in red, its box light red.
    auto* history = control<forms::MemoBox>("Text17");
    QPalette pink = history->palette();
    pink.setColor(QPalette::Base, QColor(0xFF, 0xE0, 0xE0));
    history->setPalette(pink);
    if (QLabel* l = labelOf(history)) {
        QPalette red = l->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(red);
    }

    // These controls are laid out by hand and have no ControlSpec to carry a tip, so the tips are
    // set here.
    for (const char* name : {"DataCombo1", "DataCombo3", "DataCombo4", "DataCombo5", "DataCombo6"})
        control(name)->setToolTip(QString::fromUtf16(texts::kTipMaster));
    control("Text8")->setToolTip(QString::fromUtf16(texts::kTipProvisionalDiagnosis));
}

// Connecting last matters: with Check6_Click already connected, ticking Check6 here would open its
// message box while the window is still being built.
void frmNewPt::wire() {
    // The state the window opens in, set before the rules are connected.
    Check6->setValue(forms::CheckBox::Ticked);
    Check7->hide();
    Check15->hide();
    showCase(false);
    // Connected before the record is bound, so an application box that loads as ticked enables its
    // inputs through the same rule as a click.
    wireEnablingRules(this, controls_, newpt::applicationPairs());

    connect(Check5, &forms::CheckBox::valueChanged, this, [this] { Check5_Click(); });
    connect(Check6, &forms::CheckBox::valueChanged, this, [this] { Check6_Click(); });
    connect(Check7, &forms::CheckBox::valueChanged, this, [this] { Check7_Click(); });
    connect(Check15, &forms::CheckBox::valueChanged, this, [this] { Check15_Click(); });
    wireEraLabels(this, controls_, newpt::eraPairs(), DTPicker1, Text6);
}

// The length is passed along because an array handed over as a pointer loses it; the two callers
// below take it from the arrays themselves.
void frmNewPt::showGroup(const char* const* names, int count, bool shown) {
    for (int i = 0; i < count; ++i)
        control(names[i])->setVisible(shown);
}

void frmNewPt::showAdmission(bool shown) {
    showGroup(newpt::kAdmissionGroup, int(std::size(newpt::kAdmissionGroup)), shown);
}

void frmNewPt::showCase(bool shown) {
    showGroup(newpt::kCaseGroup, int(std::size(newpt::kCaseGroup)), shown);
}

// ---- Load -------------------------------------------------------------------------------------

QString frmNewPt::recordStatement() const {
    return db::sqlText(sql::kNewEpisodeRecordByKey);
}

QString frmNewPt::loadCaption() const {
    return texts::kNewPtCaption;
}

// The window adds itself last, after the patient lists. QPointer turns null when its window is
// destroyed, so an entry cannot dangle while the others are being unloaded.
QList<QPointer<QWidget>> frmNewPt::windowsUnloadedByFailedLoad() {
    QList<QPointer<QWidget>> windows = core::loadedWindows(
        {QStringLiteral("frmInPts"), QStringLiteral("frmAllPts"), QStringLiteral("frmOutPts")});
    windows.append(this);
    return windows;
}

void frmNewPt::bindControls() {
    // The episode handed over, or its patient, is gone: nothing to fill in.
    if (record()->recordCount() == 0)
        throw db::Error(db::kNoCurrentRecord, QStringLiteral("入退院ID"));
    // The list order is the load order and the rules are already live, so a value that changes a
    // box runs its handler in the middle of this loop. Check5 stands before Check7 and Check15, so
    // the pair is settled before the case boxes receive their own values.
    for (const newpt::Binding& b : newpt::bindings()) {
        const QString column = QString::fromUtf16(b.column);
        // An entry with a lookup is a combo: the record's column holds an ID, and the list
        // translates it into the text shown. The others tie their value straight to the column.
        if (b.lookup != nullptr)
            bindCombo(control<forms::DataCombo>(b.control), QString::fromUtf16(b.lookup),
                      QString::fromUtf16(b.boundColumn), QString::fromUtf16(b.listField), column);
        else
            bind(dynamic_cast<forms::Bindable*>(control(b.control)), column);
        // Text6 has no column of its own; the age is worked out from the birth date as soon as
        // that is bound. The names are C strings, so they are compared by content, not by pointer.
        if (qstrcmp(b.control, "DTPicker1") == 0)
            core::showAge(DTPicker1, Text6);
    }
}

// Fills the six era labels from the loaded dates in one pass; later changes of a date are handled
// by the connections made in wire().
void frmNewPt::afterCaption() {
    setEraLabels(controls_, newpt::eraPairs());
}

// ---- Rules ------------------------------------------------------------------------------------

// Each box sets the other; a box set to the value it has runs nothing, so a click ends with one of
// the two ticked and one message.
void frmNewPt::Check5_Click() {
    if (Check5->isTicked()) {
        // If the user ticks Check5, this clears Check6 and runs Check6_Click at once. Its else
        // branch sets Check5 to the tick it already has, which ends the chain, and shows no
        // message; control then returns here for the remaining steps and the one message.
        Check6->setValue(forms::CheckBox::Clear);
        showAdmission(false);
        Check7->show();
        Check15->show();
        forms::msgBox(texts::kRegisterOutpatient, forms::vbInformation);
    } else {
        Check6->setValue(forms::CheckBox::Ticked);
        showAdmission(true);
        Check7->hide();
        // Clearing a ticked case box runs its own handler, which hides the case group and enables
        // the other box again. Without this, the case inputs would stay visible over the admission
        // inputs.
        Check7->setValue(forms::CheckBox::Clear);
        Check15->hide();
        Check15->setValue(forms::CheckBox::Clear);
    }
}

void frmNewPt::Check6_Click() {
    if (Check6->isTicked()) {
        Check5->setValue(forms::CheckBox::Clear);
        showAdmission(true);
        Check7->hide();
        Check7->setValue(forms::CheckBox::Clear);
        Check15->hide();
        Check15->setValue(forms::CheckBox::Clear);
        forms::msgBox(texts::kRegisterInpatient, forms::vbInformation);
    } else {
        // With both boxes clear the patient would be of neither kind, so unticking this one ticks
        // Check5. The message then comes from Check5_Click, nested inside this call.
        Check5->setValue(forms::CheckBox::Ticked);
        showAdmission(false);
        Check7->show();
        Check15->show();
    }
}

void frmNewPt::Check7_Click() {
    showCase(Check7->isTicked());
    // Disabling the other box keeps a user from ticking both. Unticking this one hides the group
    // and frees the other, so changing from liaison to palliative takes two clicks.
    Check15->setEnabled(!Check7->isTicked());
}

void frmNewPt::Check15_Click() {
    showCase(Check15->isTicked());
    Check7->setEnabled(!Check15->isTicked());
}

bool frmNewPt::eventFilter(QObject* watched, QEvent* event) {
    // The title follows the name when the box loses focus, not at each keystroke. The event is
    // still passed on to the base class, so its normal handling goes ahead.
    if (watched == Text2 && event->type() == QEvent::FocusOut)
        setWindowTitle(core::editorCaption(Text2->text(), texts::kKindNewPt));
    return RecordEditor::eventFilter(watched, event);
}

} // namespace editors
