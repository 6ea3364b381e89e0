#pragma once

#include <QComboBox>

#include <functional>

// The main panel's list of tables. Its owner may hold the list closed when the
// user opens it (to fetch what it should show first) and open it later itself.
class TableListPopup : public QComboBox
{
    Q_OBJECT
public:
    explicit TableListPopup(QWidget *parent);

    // Asked each time the user opens the list; false keeps it closed.
    std::function<bool()> beforeOpening;
    void showPopup() override;
    // Opens the list without asking.
    void openNow();
};
