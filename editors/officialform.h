#pragma once
// Official forms, printed the same way from every editor: start a job in the engine, load the
// item's layout from rpts/ in the program folder, let the editor's fill routine set the layout's
// named text objects, play the layout onto the page and end the job, which shows the engine's
// preview (the user prints from there). Items differ only in their layout, editors only in their
// fill routine.

#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace editors {

struct EngineFunctions;

// Where a fill routine sends its texts: the loaded layout's text objects by name. Names and texts
// go to the engine in CP932; a name the layout lacks is ignored by the engine.
class ReportTexts {
public:
    explicit ReportTexts(const EngineFunctions& engine) : engine_(engine) {}
    void setText(const QString& name, const QString& text) const;

private:
    const EngineFunctions& engine_;
};

using FillRoutine = std::function<void(const ReportTexts&)>;

// The layout file of a form: <program folder>/rpts/<name>.TVR.
QString layoutPath(const QString& layoutName);

// Prints the form `layoutName` filled by `fill`; `window` owns the engine's boxes and preview.
// Returns when the preview has closed. The engine reports its own errors in its boxes; a missing
// or unusable engine library gets the program's message, and the editor stays as it was.
void PrintOfficialForm(QWidget* window, const QString& layoutName, const FillRoutine& fill);

// A print menu as data: depth 0 the items of the menu, depth 1 the entries of the submenu named
// by the item before them; a caption "-" is a separator. `layout` names the item's form; an item
// without one that opens no submenu is shown disabled.
struct PrintMenuItem {
    int depth;
    const char* name;
    const char16_t* caption;
    const char* layout;
};

// Adds the items to `menu`, each printing its form from `window` through `fill`.
void buildPrintMenu(QMenu* menu, QWidget* window, const QList<PrintMenuItem>& items, const FillRoutine& fill);

} // namespace editors
