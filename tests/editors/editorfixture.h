#pragma once
// A database with hand-made episodes, and record editors loaded on them. Message boxes are
// recorded; the program's end unwinds as core_tests::ProgramEnded.

#include "core/corefixture.h"
#include "editors/frminpt.h"

#include <QPointer>
#include <QTabWidget>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace forms {
class DTPicker;
}

namespace editor_tests {

using core_tests::ProgramEnded;

// A text written out in the test.
inline QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

// How the user reaches a date picker: a mouse press, a key that edits the date, or a whole date
// typed.
enum class Touch { Mouse, Keyboard, Typing };
const char* touchName(Touch how);
void touch(forms::DTPicker* picker, Touch how);

// One tab of `editor`, at the editor's own size, checked as a user sees it
// (testing_support::expectLaidOut); its picture is kept as build/screenshots/<name>_tab<N>.png.
// expectTabsLaidOut does so for every tab.
void expectTabLaidOut(QWidget* editor, QTabWidget* tabs, int tab, const QString& name);
void expectTabsLaidOut(QWidget* editor, QTabWidget* tabs, const QString& name);

// Every control of `names` shown (1), every one hidden (0), or a mix (-1).
template <typename Editor, typename Names> int groupShown(const Editor* editor, const Names& names) {
    int visible = 0, all = 0;
    for (const char* name : names) {
        visible += editor->control(name)->isHidden() ? 0 : 1;
        ++all;
    }
    return visible == 0 ? 0 : visible == all ? 1 : -1;
}

class EditorTest : public ::testing::Test {
protected:
    EditorTest();
    void TearDown() override;

    // A row of `table` with the given columns.
    void insertRow(const QString& table, const QVariantMap& columns);
    // A patient (カルテID `chart`) with the given columns of 患者情報.
    void addPatient(int chart, const QVariantMap& columns = {});
    // An episode of that patient with the given columns of 入退院情報, and its examination row.
    qlonglong addEpisode(int chart, const QVariantMap& columns = {}, bool examination = true);

    // A new frmInPt loaded on the episode and shown (not modally).
    editors::frmInPt* open(qlonglong key) { return openAs<editors::frmInPt>(key); }
    // The same with an editor of another kind; each is deleted at the test's end.
    template <typename Editor> Editor* openAs(qlonglong key) {
        auto* e = new Editor;
        editors_.append(e);
        e->load(key);
        e->show();
        return e;
    }

    // The guards of a finished period, reached as `how` says: the end picker editable while the start
    // picker is not locked; the start picker locked at its first touch with `message`, once, keeping
    // its date; then the end picker locked too, keeping the date it had.
    void expectFinishedPeriodLocks(forms::DTPicker* start, forms::DTPicker* end, Touch how,
                                   const QString& message);

    // A column of the episode's joined row, read on a connection of the test's own.
    QVariant stored(qlonglong key, const QString& column);
    // A column of the first row a statement reads for `key`.
    QVariant storedBy(const QString& statement, const QVariant& key, const QString& column);

    core_tests::CoreFixture fx;
    db::Connection c;
    QList<QPointer<editors::RecordEditor>> editors_;
};

} // namespace editor_tests
