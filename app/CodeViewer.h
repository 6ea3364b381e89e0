#pragma once

#include <QString>

class QWidget;

// Opens a snippet file in a code viewer of its own: a new `hacksfixes` window,
// titled with the file's name and one blank, 730 by 400, its text area holding
// the file's whole text (no declared encoding; CR and CR LF line ends shown as
// line breaks), in front. Every call makes a further viewer. The file is read
// first: one that cannot be read gets "Can´t read the file " + path and no
// viewer. nullptr then, or when no viewer can be made.
class CodeViewer
{
public:
    static QWidget *open(const QString &path);
};
