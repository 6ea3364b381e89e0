#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "editor/text/Message.h"

class QListWidget;
class AutocompleteOptions;

// The popup list from which the user picks a completion. It never holds its
// editor: it talks to it only through messages with itself as type and sender,
// the kind (Notice) under key 1. At most one of Cancelled and OptionChosen is
// sent; 10 ms later the popup closes itself.
class SuggestionWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 14;

    enum Notice {
        Cancelled = 1, // key 2: give the focus back to the editor
        OptionsWanted = 2, // the receiver answers with answerOptions before the send returns
        KeyTyped = 3, // key 2: the key typed in the popup
        OptionChosen = 4, // key 2: the chosen option
    };
    static Notice noticeOf(const Message &m) { return Notice(m.kind()); }
    static bool focusBackOf(const Message &m) { return m.Info(2).toBool(); }
    static QString typedKeyOf(const Message &m) { return m.Info(2).toString(); }
    static QString chosenOptionOf(const Message &m) { return m.Info(2).toString(); }
    // The answer to OptionsWanted (under key 3); no answer reads as null.
    static void answerOptions(Message &m, const std::shared_ptr<AutocompleteOptions> &options);
    static std::shared_ptr<AutocompleteOptions> answeredOptionsOf(const Message &m);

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
