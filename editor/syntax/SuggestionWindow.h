#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QListWidget;
class Message;

// The popup list from which the user picks a completion. It never holds its
// editor: it talks to it only through messages with itself as type and sender
// (key 1 the kind): 1 cancelled (key 2: give the focus back), 2 options request
// (the receiver answers under key 3 before the send returns), 3 a key typed in
// the popup (key 2), 4 option chosen (key 2). At most one of kinds 1 and 4 is
// sent; 10 ms later the popup closes itself.
class SuggestionWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int RowHeight = 14;

    explicit SuggestionWindow(QWidget *parent = nullptr);

    // Asks for the options, fills the list and shows the popup with its
    // top-left corner at the screen position (x, y), focused.
    void show(int x, int y);

    // Handlers of the list's events.
    bool optionList_CellClick(int row, int column, int x, int y);
    bool optionList_KeyDown(const QString &key);
    void optionList_LostFocus();
    void Timer1_Action();

    QListWidget *optionList = nullptr;
    QTimer Timer1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void submit(const QString &text);
    void cancel(bool focusBack);
    void loadSuggestions(const QStringList &options);
    void StartTimer();
    void send(Message &m);
    QStringList requestOptions(bool &answered);

    bool optionSubmitted = false;
};
