/*
 * Applies the editors' shared behaviour to whatever controls a window has, by way of tables that
 * link database columns to control names. Rules written by column pass through boundControl to
 * become rules by control name, which the wire functions connect to the controls' change signals.
 * The connected handlers refer to the caller's controls and lists instead of copying them, so
 * these must outlive the connections. Hospital boxes have to be added before they are filled, and
 * the end date's guard relies on the lock set by the start date's guard.
 */
#include "editors/rules.h"

#include "core/conventions.h"
#include "core/hospitaldata.h"
#include "editors/statements.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/messagebox.h"
#include "platform/forms/textbox.h"

#include <QLabel>

#include <algorithm>

#include <stdexcept>

namespace editors {

namespace {

// The master behind each referencing column: its list, the ID stored and the text shown.
struct Master {
    const char16_t* column;
    const char16_t* statement;
    const char16_t* boundColumn;
    const char16_t* listField;
};

// Several columns may share a list, as the three diagnoses do, but a column belongs here once,
// since the first match is taken. A new combo column needs a row here, or comboLookups throws.
constexpr Master kMasters[] = {
    {u"患者情報.性別", sql::kSexes, u"性別ID", u"性別"},
    {u"患者情報.診断名①", sql::kDiagnoses, u"診断ID", u"診断"},
    {u"患者情報.診断名②", sql::kDiagnoses, u"診断ID", u"診断"},
    {u"患者情報.診断名③", sql::kDiagnoses, u"診断ID", u"診断"},
    {u"患者情報.介護度", sql::kCareLevels, u"介護度ID", u"介護度"},
    {u"患者情報.障害者等級", sql::kDisabilityGrades, u"障害者等級ID", u"障害者等級"},
    {u"患者情報.障害年金等級", sql::kDisabilityGrades, u"障害者等級ID", u"障害者等級"},
    {u"入退院情報.入院形態", sql::kAdmissionForms, u"入院形態ID", u"入院形態"},
    {u"入退院情報.病室番号", sql::kRooms, u"病室ID", u"病室番号"},
    {u"入退院情報.ベッド番号", sql::kBeds, u"ベッドID", u"ベッド番号"},
    {u"入退院情報.主治医①", sql::kDoctors, u"主治医ID", u"主治医"},
    {u"入退院情報.主治医②", sql::kDoctors, u"主治医ID", u"主治医"},
    {u"入退院情報.診療科", sql::kDepartments, u"診療科ID", u"診療科"},
    {u"入退院情報.転帰", sql::kOutcomes, u"転帰ID", u"転帰"},
    {u"入退院情報.扱別", sql::kHandlings, u"扱別ID", u"扱別"},
    {u"入退院情報.時間外頻度", sql::kOutOfHours, u"時間外頻度ID", u"時間外頻度"},
};

} // namespace

QList<Lookup> comboLookups(const QList<ControlSpec>& controls) {
    QList<Lookup> out;
    for (const ControlSpec& c : controls) {
        if (c.kind != ControlKind::Combo)
            continue;
        // Compared as strings, because equal char16_t literals may lie at different addresses.
        const QString column = QString::fromUtf16(c.column);
        const auto m = std::find_if(std::begin(kMasters), std::end(kMasters),
                                    [&](const Master& k) { return column == QString::fromUtf16(k.column); });
        if (m == std::end(kMasters))
            throw std::logic_error(std::string("a combo without its master: ") + c.name);
        out.append({c.name, m->statement, m->boundColumn, m->listField});
    }
    return out;
}

// grayedKeeps stays false in all five rules, so a grayed box is not exempt: its inputs follow
// isTicked as in the other states.
const QList<ColumnRule>& applicationRules() {
    static const QList<ColumnRule> r = {
        {u"患者情報.32条申請", {u"患者情報.通院公費申請日"}},
        {u"患者情報.介護保険申請", {u"患者情報.介護度"}},
        {u"患者情報.障害者手帳申請", {u"患者情報.障害者等級", u"患者情報.手帳申請日"}},
        {u"患者情報.特定疾患申請", {u"患者情報.特定疾患内容"}},
        {u"患者情報.障害年金申請", {u"患者情報.障害年金等級", u"患者情報.障害年金種類"}},
    };
    return r;
}

// The first control bound to the column wins, and controls without a column are passed over.
const char* boundControl(const char16_t* column, const QList<ControlSpec>& controls) {
    const QString wanted = QString::fromUtf16(column);
    for (const ControlSpec& c : controls)
        if (c.column != nullptr && wanted == QString::fromUtf16(c.column))
            return c.name;
    throw std::logic_error("no control bound to " + wanted.toStdString());
}

// One column rule gives one control rule, with its inputs in the same order. A single unbound
// column throws and abandons the whole list.
QList<EnablingRule> enablingRulesOf(const QList<ColumnRule>& rules, const QList<ControlSpec>& controls) {
    QList<EnablingRule> out;
    for (const ColumnRule& r : rules) {
        EnablingRule rule{boundControl(r.check, controls), {}, r.grayedKeeps};
        for (const char16_t* input : r.inputs)
            rule.inputs.append(boundControl(input, controls));
        out.append(rule);
    }
    return out;
}

QList<EraPair> eraPairsOf(const QList<ControlSpec>& controls) {
    QList<EraPair> out;
    for (const ControlSpec& c : controls)
        if (c.kind == ControlKind::Date && c.eraLabel != nullptr)
            out.append(EraPair{c.name, c.eraLabel});
    return out;
}

void wireEnablingRules(QObject* context, const FormControls& controls, const QList<EnablingRule>& rules) {
    for (const EnablingRule& rule : rules) {
        // The handler below runs only when the value changes, so a box that stays clear would
        // otherwise leave its inputs enabled.
        for (const char* input : rule.inputs)
            controls.widget(QString::fromLatin1(input))->setEnabled(false);
        auto* check = controls.get<forms::CheckBox>(rule.check);
        // With `context` as the receiver, Qt drops the connection when that object is destroyed.
        QObject::connect(check, &forms::CheckBox::valueChanged, context,
                         [&controls, &rules, check] { runEnablingRules(controls, rules, check); });
    }
}

void runEnablingRules(const FormControls& controls, const QList<EnablingRule>& rules,
                      const forms::CheckBox* check) {
    for (const EnablingRule& rule : rules) {
        // Boxes are matched by identity and the loop goes on after a match, so several rules may
        // hang on one box.
        if (controls.widget(QString::fromLatin1(rule.check)) != check)
            continue;
        // The inputs stay as the previous state left them, enabled or disabled.
        if (check->value() == forms::CheckBox::Grayed && rule.grayedKeeps)
            continue;
        for (const char* input : rule.inputs)
            controls.widget(QString::fromLatin1(input))->setEnabled(check->isTicked());
    }
}

void setEraLabels(const FormControls& controls, const QList<EraPair>& pairs) {
    for (const EraPair& pair : pairs)
        core::EraYearLabel(controls.get<forms::DTPicker>(pair.picker), controls.get<QLabel>(pair.label));
}

// A picker listed in two pairs would have both labels set, as the search does not stop at the
// first.
void setEraLabel(const FormControls& controls, const QList<EraPair>& pairs, const forms::DTPicker* picker) {
    for (const EraPair& pair : pairs)
        if (controls.widget(QString::fromLatin1(pair.picker)) == picker)
            core::EraYearLabel(picker, controls.get<QLabel>(pair.label));
}

void wireEraLabels(QObject* context, const FormControls& controls, const QList<EraPair>& pairs,
                   const forms::DTPicker* birth, forms::TextBox* age) {
    for (const EraPair& pair : pairs) {
        auto* picker = controls.get<forms::DTPicker>(pair.picker);
        QObject::connect(picker, &forms::DTPicker::valueChanged, context,
                         [&controls, &pairs, picker, birth, age] {
                             setEraLabel(controls, pairs, picker);
                             // The age follows the birth date only if that picker is itself among
                             // `pairs`; otherwise no handler here updates it.
                             if (picker == birth)
                                 core::showAge(birth, age);
                         });
    }
}

// The window owns the boxes as their Qt parent. Each is named before it is added, since `add` is
// given nothing but the box.
void addHospitalBoxes(QWidget* window, FormControls& controls, const char* const (&boxes)[5]) {
    for (const char* name : boxes) {
        auto* box = new forms::TextBox(window);
        box->setObjectName(QString::fromLatin1(name));
        box->hide();
        controls.add(box);
    }
}

void fillHospitalBoxes(const FormControls& controls, const char* const (&boxes)[5],
                       const db::Connection& reader) {
    // Read before any box is touched, so a read that throws leaves the old texts in place. The
    // order of `values` must match `boxes`, on which the report fields rely too.
    const core::HospitalInfo h = core::HospitalData(reader);
    const QString values[5] = {h.name, h.department, h.postalCode, h.address, h.phone};
    for (int i = 0; i < 5; ++i)
        controls.get<forms::TextBox>(boxes[i])->setText(values[i]);
}

// With an end date present, the first attempt locks the picker and shows the message; later ones
// stop at the first test without a message. While the end is empty, attempts go through.
bool startDateGuard(forms::DTPicker* start, const forms::DTPicker* end, const QString& message) {
    if (!start->isEnabled())
        return false; // locked already: a disabled picker takes nothing
    if (!end->hasDate())
        return true;
    // Locked before the message appears, so an attempt arriving while it is shown already finds
    // the picker disabled.
    start->setEnabled(false);
    forms::msgBox(message, forms::vbInformation);
    return false;
}

// Looks at the start picker's lock, not at the dates: a period whose end is filled in can still
// have that end edited until startDateGuard has locked the start. The next attempt on the end then
// locks it too.
bool endDateGuard(forms::DTPicker* end, const forms::DTPicker* start) {
    if (!end->isEnabled())
        return false;
    if (start->isEnabled())
        return true;
    end->setEnabled(false);
    return false;
}

} // namespace editors
