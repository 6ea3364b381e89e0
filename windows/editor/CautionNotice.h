#pragma once

#include <QString>

// The editor tools' refusals and reports: a modal caution dialog with a
// message, an explanation and one button.
class CautionNotice
{
public:
    // The button captioned with the localised "Ok".
    static void show(const QString &message, const QString &explanation);
    // The dialog's own default button.
    static void showPlain(const QString &message, const QString &explanation);
};
