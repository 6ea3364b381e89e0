#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QScrollBar;
class QTimer;
class QWidget;

// Builds a window's form. Every control is named after its member and placed
// at client-area coordinates; one made inside a box (any parent other than the
// client) is placed relative to that box. In the system look controls take
// the system font and fields and popups the strong focus; in the platform look
// they keep the toolkit's own font and focus.
class FormBuilder
{
public:
    enum class Look { System, Platform };
    enum class FontSize { Regular, Small };

    explicit FormBuilder(QWidget *client, Look look = Look::System);

    QWidget *client() const { return m_client; }

    // Names `w` and gives it its client-area place.
    template <typename W> W *place(W *w, const char *name, const QRect &place) const
    {
        placeWidget(w, name, place);
        return w;
    }

    // No default button; only a button that takes focus is reached by Tab or a click.
    QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &place, bool takesFocus,
        bool bold = false) const;
    // Vertically centred unless `alignment` says otherwise.
    QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &place, bool bold,
        Qt::Alignment alignment, FontSize size = FontSize::Regular) const;
    QLineEdit *field(QWidget *parent, const char *name, const QRect &place) const;
    QCheckBox *check(QWidget *parent, const char *name, const QString &caption, const QRect &place) const;
    QComboBox *popup(QWidget *parent, const char *name, const QStringList &rows, const QRect &place,
        FontSize size = FontSize::Regular) const;
    // The same for a list of a class of the window's own, made with its parent.
    QComboBox *popup(QComboBox *made, const char *name, const QStringList &rows, const QRect &place,
        FontSize size = FontSize::Regular) const;
    // The sunken frame of a group of controls; it never takes the focus.
    QFrame *well(QWidget *parent, const char *name, const QRect &place) const;
    // Empty, a step of 1 and a page of 20, following the thumb while dragged.
    QScrollBar *scrollBar(QWidget *parent, const char *name, Qt::Orientation orientation, const QRect &place,
        Qt::FocusPolicy focus) const;
    static QTimer *timer(QObject *owner, const char *name, int period, bool singleShot);

    static QFont systemFont(bool bold = false, FontSize size = FontSize::Regular);
    static void setTextColour(QWidget *w, const QColor &colour);
    // A field black on white, whatever the desktop's colours.
    static void setBlackOnWhite(QLineEdit *field);
    // A box light inside, for black labels on a dark backdrop.
    static void fillLight(QWidget *box);
    // Help texts break their lines with carriage returns; a tooltip breaks on line feeds.
    static void setHelpTag(QWidget *w, const QString &text);
    static void setHelpTag(QWidget *w, const char *utf8) { setHelpTag(w, QString::fromUtf8(utf8)); }

private:
    void placeWidget(QWidget *w, const char *name, const QRect &place) const;
    void setFont(QWidget *w, bool bold, FontSize size) const;
    void setStrongFocus(QWidget *w) const;

    QWidget *m_client;
    Look m_look;
};
