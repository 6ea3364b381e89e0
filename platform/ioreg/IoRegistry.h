#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The ACPI tables entry of the machine's device registry in the registry
// printer's text form ("-lw0"): one line `"NAME" = <hex bytes>` per table, the
// DSDT first, then the others by name.
class IoRegistry
{
public:
    struct Table {
        QString name;
        QByteArray bytes;
    };
    static QByteArray listing(QList<Table> tables);
};
