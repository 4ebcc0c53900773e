// The menu bar of a list window, built from its table.

#include "lists/listform.h"

#include "core/conventions.h"
#include "core/hospitaldata.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace lists {

// An unknown name yields nullptr, the default of a pointer in QHash::value.
QAction* ListForm::menuItem(const QString& name) const {
    return items_.value(name);
}

// Turns the flat, depth-numbered entry list into nested menus. The first entry must have depth 0,
// and depth may rise by only one from one entry to the next.
void ListForm::buildMenus() {
    const QList<MenuEntry>& entries = table_.menu;
    QList<QMenu*> open; // the menu of each depth above the entry
    for (int i = 0; i < entries.size(); ++i) {
        const MenuEntry& e = entries.at(i);
        const QString name = QString::fromLatin1(e.name);
        if (e.depth == 0) {
            QMenu* menu = menuBar->addMenu(e.caption);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            items_.insert(name, menu->menuAction());
            open = {menu};
            continue;
        }
        // Cuts the path back to the entry's ancestors. After an entry of depth 2, open holds two
        // menus; a following entry of depth 1 shortens it to one, and its parent is open.at(0).
        open.resize(e.depth);
        QMenu* parent = open.at(e.depth - 1);
        if (e.caption == QStringLiteral("-")) {
            QAction* s = parent->addSeparator();
            s->setObjectName(name);
            items_.insert(name, s);
            continue;
        }
        // An entry is a submenu only because the next one lies deeper; its own key and act are not
        // used.
        if (i + 1 < entries.size() && entries.at(i + 1).depth > e.depth) {
            QMenu* sub = parent->addMenu(e.caption);
            sub->setObjectName(name);
            sub->menuAction()->setObjectName(name);
            items_.insert(name, sub->menuAction());
            open.append(sub);
            continue;
        }
        QAction* a = parent->addAction(e.caption);
        a->setObjectName(name);
        items_.insert(name, a);
        if (e.key != 0) {
            const QKeySequence key(Qt::CTRL | Qt::Key(e.key));
            a->setShortcut(key);
            // eventFilter compares pressed keys with this list, so a shortcut missing from it
            // could be taken by the focused control.
            shortcuts_.append(key);
        }
        switch (e.act) {
        case Act::Command:
            // The slot is read once, while the menu is built: commands registered after that leave
            // the item disabled in this window.
            a->setEnabled(*e.command != nullptr);
            break;
        case Act::Launcher:
            a->setEnabled(*e.launcher != nullptr);
            break;
        case Act::Open:
        case Act::Never:
            a->setEnabled(false);
            break;
        case Act::Current:
            a->setCheckable(true);
            a->setChecked(true);
            a->setEnabled(false);
            break;
        default:
            break;
        }
        // Captures the index, and the entry is fetched from the table when the item is triggered.
        connect(a, &QAction::triggered, this, [this, i] { runAction(table_.menu.at(i)); });
    }
}

// The meaning of arg depends on the act: for Mode an index into table_.modes, for Switch the
// numeric value of a Kind.
void ListForm::runAction(const MenuEntry& e) {
    switch (e.act) {
    case Act::Open:
        openRecord();
        break;
    case Act::Command:
        if (*e.command != nullptr)
            (*e.command)(*this);
        break;
    case Act::Launcher:
        if (*e.launcher != nullptr)
            (*e.launcher)();
        break;
    case Act::Close:
        core::unloadWindow(this);
        break;
    case Act::Delete:
        deleteEpisode();
        break;
    case Act::Mode:
        applyListMode(e.arg);
        break;
    case Act::Switch:
        switchListWindow(static_cast<Kind>(e.arg));
        break;
    case Act::Settings:
        core::OpenSettingsWindow(this);
        break;
    case Act::Help:
        core::OpenOnlineHelp(this);
        break;
    case Act::About:
        core::ShowAboutBox(this);
        break;
    case Act::None:
    case Act::Never:
    case Act::Current:
        break;
    }
}

} // namespace lists
