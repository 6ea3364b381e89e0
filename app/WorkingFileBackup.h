#pragma once

#include <QString>

// Backup .dsl and Backup .aml: a working file of DSDTFiles copied into its
// backup folder, under its own name the first time and under a name the user
// types once that is taken. Every window that backs up calls this one tool with
// its own texts; every message is a caution dialog with one OK button.
class WorkingFileBackup
{
public:
    struct Kind {
        QString folder; // "DSLBackup", inside DSDTFiles
        QString file; // "dsdt.dsl", in DSDTFiles and in the backup folder
        QString missing; // the working file does not exist
        QString missingExplanation;
        QString taken; // the backup folder holds the file's name already
        QString takenExplanation;
        QString nameDialog; // the class of the dialog that asks for a new name
        QString savedExplanation; // after the copy; empty for none
    };

    // The application's Backup .dsl and Backup .aml.
    static Kind dsl();
    static Kind aml();

    // Makes the backup folder where missing, then copies or asks for a name.
    static void make(const Kind &kind);
};
