// Search, sort and the search box of a list window: they narrow and order the rows already loaded
// (the recordset's filter and sort) and build no SQL; the typed text is only ever a value.

#include "lists/listform.h"

#include "core/conventions.h"
#include "lists/texts.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/messagebox.h"
#include "platform/ime/inputmethod.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRadioButton>

namespace lists {

namespace {

// What a filter the recordset cannot apply raises, as the windows test it.
constexpr long long kBadArgument = 3001;          // a pattern with "*" inside it
constexpr long long kTypeMismatch = 0x80020005LL; // a chart ID that is not a number
constexpr long long kDataOverflow = 0x80040E57LL; // a chart ID beyond a whole number's range
constexpr long long kInvalidArgument = 0x80070057LL;

// "かな氏名 like '<text>*'". A "*" may stand first and last only, as the provider's filters allow.
db::Predicate kanaFilter(const QString& text) {
    const QString pattern = text + u'*';
    if (pattern.mid(1, pattern.size() - 2).contains(u'*'))
        throw db::Error(kBadArgument, QStringLiteral("検索の条件に使えない「*」の位置です。"));
    return {{QStringLiteral("かな氏名"), db::Op::Like, pattern}};
}

// "カルテID = '<text>'": the quoted value is read as the column's whole number.
db::Predicate chartIdFilter(const QString& text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            throw db::Error(kTypeMismatch, QStringLiteral("型が一致しません。"));
    bool ok = false;
    const qint32 id = text.toInt(&ok);
    if (!ok)
        throw db::Error(kDataOverflow, QStringLiteral("数値が範囲を超えています。"));
    return {{QStringLiteral("カルテID"), db::Op::Eq, static_cast<qlonglong>(id)}};
}

} // namespace

SearchBox::SearchBox(QWidget* parent) : QLineEdit(parent) {
    // A kana name in hiragana, the input method's own first mode; a chart ID in plain digits.
    ime::switchAtFocus(this, [this] {
        const auto* chartId = window()->findChild<QRadioButton*>(QStringLiteral("Option1"));
        return chartId != nullptr && chartId->isChecked() ? ime::Mode::Off : ime::Mode::On;
    });
}

void SearchBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT enterPressed();
        // The Enter character itself is refused, like every other character outside the set.
        QApplication::beep();
        event->accept();
        return;
    }
    if (event->text().isEmpty() || event->key() == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A key event may carry several characters (an input method's commit): each passes or is
    // refused on its own, as if typed one by one. Full-width digits are the digits they show.
    const QString text = ime::digitsAsDigits(event->text());
    QString kept;
    for (const QChar c : text) {
        if (searchKeyAccepts(c))
            kept.append(c);
        else
            QApplication::beep();
    }
    if (kept == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!kept.isEmpty()) {
        QKeyEvent filtered(event->type(), Qt::Key_unknown, event->modifiers(), kept);
        QLineEdit::keyPressEvent(&filtered);
    }
    event->accept();
}

void SearchBox::inputMethodEvent(QInputMethodEvent* event) {
    // A chart ID typed while the input method was on arrives in full-width digits: the digits.
    const QString commit = ime::digitsAsDigits(event->commitString());
    QString kept;
    for (const QChar c : commit)
        if (searchKeyAccepts(c) && c.unicode() != 8)
            kept.append(c);
    if (kept == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Each refused character beeps, as its key would.
    for (qsizetype i = kept.size(); i < commit.size(); ++i)
        QApplication::beep();
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->accept();
}

void ListForm::search() {
    const QString text = Text1->text();
    try {
        if (Option2->isChecked()) {
            if (text.isEmpty()) {
                QApplication::beep();
                forms::msgBox(texts::kEnterKana, forms::vbInformation);
                return;
            }
            list().setFilter(kanaFilter(text));
            DataGrid1->refresh();
            if (list().recordCount() > 0)
                return;
            QApplication::beep();
            forms::msgBox(texts::kNoKanaMatch, forms::vbExclamation);
        } else if (Option1->isChecked()) {
            if (text.isEmpty()) {
                QApplication::beep();
                forms::msgBox(table_.chartIdEmpty, forms::vbInformation);
                return;
            }
            list().setFilter(chartIdFilter(text));
            DataGrid1->refresh();
            if (list().recordCount() > 0)
                return;
            QApplication::beep();
            forms::msgBox(texts::kNoChartIdMatch, forms::vbExclamation);
        }
    } catch (const db::Error& e) {
        switch (e.number()) {
        case kBadArgument:
        case kInvalidArgument:
            forms::msgBox(texts::kNoSearchResult, forms::vbExclamation);
            break;
        case kDataOverflow:
        case kTypeMismatch:
            forms::msgBox(texts::kBadNumber, forms::vbExclamation);
            break;
        default:
            core::FatalErrorExit();
        }
    }
}

void ListForm::toggleSort(const QString& field) {
    const db::SortOrder& now = list().sort();
    const bool descending = now.size() == 1 && now.first().column == field && !now.first().descending;
    forms::setBusy(true); // a long list takes a while to sort in Japanese order
    list().setSort({{field, descending}});
    DataGrid1->refresh();
    forms::setBusy(false);
}

} // namespace lists
