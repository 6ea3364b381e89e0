/*
 * The makers run a new widget through place for its object name and geometry, then set what its
 * kind needs, such as font, focus or range, and return it for further setup. m_client decides how
 * coordinates are shifted and m_look whether fonts and focus follow the system look; both are
 * given at construction. A widget made with a parent belongs to that parent, as usual in Qt. The
 * static helpers use neither member, so they also serve widgets made elsewhere.
 */
#include "app/FormBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

FormBuilder::FormBuilder(QWidget *client, Look look) : m_client(client), m_look(look) { }

void FormBuilder::placeWidget(QWidget *w, const char *name, const QRect &place) const
{
    w->setObjectName(QLatin1String(name));
    // A control meant for client position (30, 60) in a box at (20, 50) lands at (10, 10) inside
    // the box. The box must have its place before its contents are made, and must lie directly in
    // the client, because pos() counts from the box's own parent.
    QRect r = place;
    if (w->parentWidget() && w->parentWidget() != m_client)
        r.translate(-w->parentWidget()->pos());
    w->setGeometry(r);
}

QFont FormBuilder::systemFont(bool bold, FontSize size)
{
    QFont f = QFontDatabase::systemFont(
        size == FontSize::Regular ? QFontDatabase::GeneralFont : QFontDatabase::SmallestReadableFont);
    f.setBold(bold);
    return f;
}

void FormBuilder::setStrongFocus(QWidget *w) const
{
    if (m_look == Look::System)
        w->setFocusPolicy(Qt::StrongFocus);
}

void FormBuilder::setFont(QWidget *w, bool bold, FontSize size) const
{
    if (m_look == Look::System) {
        w->setFont(systemFont(bold, size));
    } else if (bold) {
        // In the platform look only the weight changes, starting from the widget's own font;
        // `size` has no effect here.
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
    }
}

QPushButton *FormBuilder::button(
    QWidget *parent, const char *name, const QString &caption, const QRect &place, bool takesFocus, bool bold) const
{
    auto *b = this->place(new QPushButton(caption, parent), name, place);
    setFont(b, bold, FontSize::Regular);
    b->setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one.
    b->setAutoDefault(false);
    return b;
}

QLabel *FormBuilder::label(QWidget *parent, const char *name, const QString &text, const QRect &place, bool bold,
    Qt::Alignment alignment, FontSize size) const
{
    auto *l = this->place(new QLabel(text, parent), name, place);
    setFont(l, bold, size);
    // AlignRight alone becomes AlignRight with AlignVCenter; AlignRight with AlignTop stays as it
    // is.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    l->setAlignment(alignment);
    return l;
}

QLineEdit *FormBuilder::field(QWidget *parent, const char *name, const QRect &place) const
{
    auto *f = this->place(new QLineEdit(parent), name, place);
    setFont(f, false, FontSize::Regular);
    setStrongFocus(f);
    return f;
}

QCheckBox *FormBuilder::check(QWidget *parent, const char *name, const QString &caption, const QRect &place) const
{
    auto *c = this->place(new QCheckBox(caption, parent), name, place);
    setFont(c, false, FontSize::Regular);
    setStrongFocus(c);
    return c;
}

QComboBox *FormBuilder::popup(
    QWidget *parent, const char *name, const QStringList &rows, const QRect &place, FontSize size) const
{
    return popup(new QComboBox(parent), name, rows, place, size);
}

QComboBox *FormBuilder::popup(
    QComboBox *made, const char *name, const QStringList &rows, const QRect &place, FontSize size) const
{
    auto *p = this->place(made, name, place);
    setFont(p, false, size);
    setStrongFocus(p);
    // Adding rows to an empty list makes the first row current.
    p->addItems(rows);
    return p;
}

QFrame *FormBuilder::well(QWidget *parent, const char *name, const QRect &place) const
{
    auto *w = this->place(new QFrame(parent), name, place);
    w->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

QScrollBar *FormBuilder::scrollBar(
    QWidget *parent, const char *name, Qt::Orientation orientation, const QRect &place, Qt::FocusPolicy focus) const
{
    auto *s = this->place(new QScrollBar(orientation, parent), name, place);
    // With equal ends the thumb cannot move until the window sets a real range.
    s->setRange(0, 0);
    s->setValue(0);
    s->setSingleStep(1);
    s->setPageStep(20);
    s->setTracking(true);
    s->setFocusPolicy(focus);
    return s;
}

QTimer *FormBuilder::timer(QObject *owner, const char *name, int period, bool singleShot)
{
    // The timer is returned stopped; the owner starts it.
    auto *t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setInterval(period);
    t->setSingleShot(singleShot);
    return t;
}

void FormBuilder::setTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

void FormBuilder::setBlackOnWhite(QLineEdit *field)
{
    field->setFrame(true);
    QPalette p = field->palette();
    // A line edit draws with the Text and Base roles, not with WindowText, which setTextColour
    // changes.
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    field->setPalette(p);
}

void FormBuilder::fillLight(QWidget *box)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Window, QColor(236, 239, 244));
    box->setPalette(p);
    // Without this a child widget lets its parent's background show through, and the Window colour
    // has no effect.
    box->setAutoFillBackground(true);
}

void FormBuilder::setHelpTag(QWidget *w, const QString &text)
{
    w->setToolTip(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}
