#pragma once

#include <QStringList>

class QComboBox;

namespace orvane::test {

// The texts of a popup's rows, in order.
QStringList rowsOf(const QComboBox *list);

} // namespace orvane::test
