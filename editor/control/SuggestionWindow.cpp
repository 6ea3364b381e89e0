/*
 * Runs a completion popup as a conversation of messages: it asks for options, fills its list, and
 * reports typed keys and the final outcome. Key presses reach the event filter before the list
 * does, become one-character codes, and then move the selection, choose, cancel, or are passed on
 * and followed by a fresh request for options. Choosing and cancelling share one flag, so
 * whichever comes first wins, and both end by starting the timer that closes the window.
 */
#include "editor/control/SuggestionWindow.h"

#include "editor/syntax/AutocompleteOptions.h"

#include "editor/text/Message.h"
#include "editor/text/MessageCenter.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace {

int screenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

// The character code a key stands for, as the popup's key table reads it.
QString keyText(const QKeyEvent &e)
{
    // Keys without useful text get control codes, which optionList_KeyDown switches on. Other keys
    // give their first character, or an empty string when they produce no text, as Shift alone
    // does.
    switch (e.key()) {
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Delete:
        return QString(QChar(127));
    case Qt::Key_Tab:
        return QString(QChar(9));
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    default:
        return e.text().left(1);
    }
}

} // namespace

SuggestionWindow::SuggestionWindow(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(120, 300);
    optionList = new QListWidget(this);
    optionList->setFrameShape(QFrame::NoFrame);
    optionList->setSelectionMode(QAbstractItemView::SingleSelection);
    optionList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    optionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Holds because loadSuggestions gives every item the same size hint.
    optionList->setUniformItemSizes(true);
    optionList->setDragEnabled(false);
    optionList->setFocusPolicy(Qt::StrongFocus);
    QFont font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    font.setPixelSize(11);
    optionList->setFont(font);
    setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(optionList);
    // The list has the focus, so its key presses and focus loss are caught here rather than in
    // this widget's own handlers.
    optionList->installEventFilter(this);
    connect(optionList, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { optionList_CellClick(optionList->row(item), 0, 0, 0); });
    Timer1.setSingleShot(true);
    Timer1.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &SuggestionWindow::Timer1_Action);
}

void SuggestionWindow::send(Message &m)
{
    MessageCenter::sendMessage(m);
}

void SuggestionWindow::answerOptions(Message &m, const std::shared_ptr<AutocompleteOptions> &options)
{
    m.addInfo(3, QVariant::fromValue(options));
}

std::shared_ptr<AutocompleteOptions> SuggestionWindow::answeredOptionsOf(const Message &m)
{
    return m.Info(3).value<std::shared_ptr<AutocompleteOptions>>();
}

// The answer is read from the same message once the send returns, so it must be given during the
// send. `answered` tells an empty list from no answer at all, for which the result is empty too.
QStringList SuggestionWindow::requestOptions(bool &answered)
{
    Message m(this, this);
    m.addInfo(1, int(OptionsWanted));
    send(m);
    const auto options = answeredOptionsOf(m);
    answered = bool(options);
    return options ? options->Options : QStringList();
}

void SuggestionWindow::show(int x, int y)
{
    bool answered = false;
    const QStringList options = requestOptions(answered);
    if (!answered)
        return;
    loadSuggestions(options);
    // Checked after loading, which sets the height. With a 1080 pixel screen and a height of 144,
    // a y of 1000 becomes 936.
    const int screen = screenHeight();
    if (screen < y + height())
        y = screen - height();
    move(x, y);
    QWidget::show();
    activateWindow();
    optionList->setFocus(Qt::PopupFocusReason);
}

void SuggestionWindow::loadSuggestions(const QStringList &options)
{
    optionList->clear();
    const QFontMetrics metrics(font());
    for (const QString &option : options) {
        auto *item = new QListWidgetItem(option, optionList);
        item->setSizeHint(QSize(0, RowHeight));
        const int width = metrics.horizontalAdvance(option);
        // The width only grows, also across reloads: at 120 wide, an option of 150 pixels makes it
        // 160.
        if (this->width() < width)
            resize(width + 10, height());
    }
    if (optionList->count() > 0)
        optionList->setCurrentRow(0);
    // Ten options give 10 * 14 + 4 = 144 pixels. Half the screen is the cap, and the minimum size
    // set in the constructor still applies to short lists.
    const int rowsHeight = optionList->count() * RowHeight + 4;
    resize(width(), qMin(rowsHeight, screenHeight() / 2));
}

bool SuggestionWindow::optionList_CellClick(int row, int, int, int)
{
    if (QListWidgetItem *item = optionList->item(row))
        submit(item->text());
    return false;
}

bool SuggestionWindow::optionList_KeyDown(const QString &key)
{
    const ushort code = key.isEmpty() ? 0 : key.at(0).unicode();
    switch (code) {
    case 27:
    case 8:
    case 127:
        cancel(true);
        return true;
    case 9:
    case 13:
    case 3:
    case 32:
        submit(QString());
        return true;
    // Arrows are left unhandled so that the list itself moves the current row.
    case 28:
    case 29:
    case 30:
    case 31:
        return false;
    default:
        break;
    }
    // The key is reported before the new options are requested, so the receiver can take it into
    // account in its answer.
    Message typed(this, this);
    typed.addInfo(1, int(KeyTyped));
    typed.addInfo(2, key);
    send(typed);
    bool answered = false;
    const QStringList options = requestOptions(answered);
    if (!answered) {
        cancel(true);
        return true;
    }
    loadSuggestions(options);
    if (optionList->count() == 0)
        cancel(true);
    return true;
}

void SuggestionWindow::optionList_LostFocus()
{
    cancel(false);
}

void SuggestionWindow::submit(const QString &text)
{
    // Closing can take the focus from the list and so call cancel; the flag keeps that from
    // sending a second outcome.
    if (optionSubmitted)
        return;
    optionSubmitted = true;
    QString chosen = text;
    // Empty text, as the accepting keys pass, means the current row; with no current row the empty
    // text is sent.
    if (chosen.isEmpty() && optionList->currentItem())
        chosen = optionList->currentItem()->text();
    Message m(this, this);
    m.addInfo(1, int(OptionChosen));
    m.addInfo(2, chosen);
    send(m);
    StartTimer();
}

void SuggestionWindow::cancel(bool focusBack)
{
    if (optionSubmitted)
        return;
    optionSubmitted = true;
    Message m(this, this);
    m.addInfo(1, int(Cancelled));
    m.addInfo(2, focusBack);
    send(m);
    StartTimer();
}

void SuggestionWindow::StartTimer()
{
    // The close waits for the event loop, so the handler that ended the popup returns first.
    Timer1.start();
}

void SuggestionWindow::Timer1_Action()
{
    close();
}

bool SuggestionWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == optionList) {
        if (event->type() == QEvent::KeyPress) {
            const QString key = keyText(*static_cast<QKeyEvent *>(event));
            if (!key.isEmpty() && optionList_KeyDown(key))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            // The event still goes on to the base class, so the list handles its focus loss as
            // usual.
            optionList_LostFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}
