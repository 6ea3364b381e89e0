#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The devices the Locate popups find: each row pairs a popup label with the
// term searched as a whole word in the ACPI source. Labels are unique, even
// without regard to case; rows are tested in this order.
class AcpiSearchTable
{
public:
    struct Row {
        QString label;
        QString term;
    };

    static const QList<Row> &rows();
    // The rows of a Locate popup: "Select...", an empty row, then every label
    // in twelve groups, each followed by a separator of eighteen hyphens.
    static const QStringList &popupRows();
    // The term of the row whose label equals `label` without regard to case;
    // nothing for "Select...", the empty row and the separators.
    static std::optional<QString> termFor(const QString &label);
};
