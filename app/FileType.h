#pragma once

#include <QString>
#include <QStringList>

// A document type: what open and save dialogs filter by.
struct FileType {
    QString name; // display name, shown as it is ("Acpicode/dsl")
    QStringList extensions; // with the leading point (".dsl")
    QString macType; // four characters, blank-padded ("dsl ")
    QString macCreator; // four characters ("DSDT")

    // The name filter for a file dialog: "Acpicode/dsl (*.dsl)".
    QString dialogFilter() const;
};
