#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace orvane::test {

// Presses Tab (or Shift+Tab) `presses` times where the keyboard focus is, as
// a person would, and names the control the focus lands on after each press,
// blank-separated.
inline QString walkFocus(bool forward, int presses)
{
    QStringList landed;
    for (int i = 0; i < presses; ++i) {
        QWidget *at = QApplication::focusWidget();
        if (!at)
            break;
        if (forward)
            QTest::keyClick(at, Qt::Key_Tab);
        else
            QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier);
        landed << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("-"));
    }
    return landed.join(QLatin1Char(' '));
}

// Whether some of `control` lies inside `client`'s rectangle.
inline bool liesInside(const QWidget *client, const QWidget *control)
{
    return QRect(control->mapTo(client, QPoint(0, 0)), control->size()).intersects(client->rect());
}

// `round` (one turn of Tab stops) as Tab meets it `turns` times from
// round[0], or as Shift+Tab does; blank-separated.
inline QString turn(const QStringList &round, bool forward, int turns = 1)
{
    QStringList order;
    for (qsizetype i = 1; i <= round.size() * turns; ++i)
        order << round[forward ? i % round.size() : (round.size() - i % round.size()) % round.size()];
    return order.join(QLatin1Char(' '));
}

} // namespace orvane::test
