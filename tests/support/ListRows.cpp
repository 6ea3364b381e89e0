/*
 * Walks the combo box by index, so an empty one gives an empty list.
 */
#include "support/ListRows.h"

#include <QComboBox>

namespace orvane::test {

QStringList rowsOf(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

} // namespace orvane::test
