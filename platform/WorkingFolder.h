#pragma once

#include <QString>

// The places every outside tool works in:
//   A  the user's application-data folder (on Linux ~/.local/share, or $XDG_DATA_HOME);
//   W  the working folder A/Lumerant/DSDT, with DSDTFiles, DraggedTEMP, Acpitables, iasl, dump.sh;
//   B  the bundle's resources: the folder "Resources" beside the executable's folder.
// Names below A and B are matched without regard to case: when a folder already
// holds an entry that differs only in case ("Dsdt_Hacks" for "Dsdt_hacks"), that
// entry is the one meant. Names that exist in no case are returned as written.
class WorkingFolder
{
public:
    static QString applicationSupport();
    static QString makerFolder();
    static QString path();
    static QString file(const QString &relative);

    static QString bundleResources();
    static QString resource(const QString &relative);
    // Tools and tests that do not run from the bundle's bin folder point B elsewhere;
    // an empty path restores the default.
    static void setBundleResources(const QString &path);

    // `relative` ("DSDTFiles/dsdt.dsl") resolved below `base`, one name at a time.
    static QString lookup(const QString &base, const QString &relative);
};
