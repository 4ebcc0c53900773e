#include "lists/listform.h"

#include <QApplication>
#include <QScreen>

namespace lists {

ListForm* loadedListForm(Kind kind) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* list = dynamic_cast<ListForm*>(w);
            list != nullptr && list->kind() == kind && list->isVisible())
            return list;
    return nullptr;
}

namespace {

// Shows a list window modelessly, loading it first when it is not loaded.
template <Kind kind> QWidget* openListForm() {
    if (ListForm* loaded = loadedListForm(kind)) {
        loaded->activateWindow();
        return loaded;
    }
    auto* w = new ListForm(kind);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
    w->show();
    return w;
}

} // namespace

void registerListWindows() {
    core::setListWindowOpener(Kind::InPts, openListForm<Kind::InPts>);
    core::setListWindowOpener(Kind::OutPts, openListForm<Kind::OutPts>);
    core::setListWindowOpener(Kind::AllPts, openListForm<Kind::AllPts>);
}

} // namespace lists
