#pragma once

#include <functional>

class QMenu;
class QWidget;

// The contextual menu of the windows' text fields: a handler fills the base
// menu and answers whether it shows.
class FieldContextMenu
{
public:
    // ConstructContextualMenu: the base menu and the click's position in the
    // field; true shows the menu as filled.
    using Construct = std::function<bool(QMenu *base, int x, int y)>;

    // Routes the field's contextual-menu requests to `construct`. The field
    // takes the focus first, so the menu's Edit items act on it.
    static void install(QWidget *field, Construct construct);
    // The menu of the fields that hold words: the shared menu bar's own Copy,
    // Paste, Cut and Select all, in that order, enabled for the focused field.
    // Always true.
    static bool appendEditItems(QMenu *base);
};
