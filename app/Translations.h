#pragma once

#include <QString>

// The user-interface texts that can be translated. Each text is looked up under
// "Translations." followed by its name, case for case, and falls back to its
// built-in English text. Nothing is cached: every call looks it up again.
// The two long texts keep carriage returns (code 13) as their line breaks.
class Translations
{
public:
    static QString kYouHaveToSaveTheDsdtdslFileUnder();
    static QString kYouMustSaveTheFile();
    static QString kSaveBackup();
    static QString kSelectANameForTheBackupFolder();
    static QString kUntitled();
    static QString kOk();
    static QString kDsdtamlFileAlreadyExists();
    static QString kSelectANewNameForTheFile();
    static QString kDsdtamlDoesntExists();
    static QString kCreateADsdtamlFirstExtractingopeningADsdtFileAndCompilingIt();
    static QString kFileSavedAsBackupCopy();
    static QString kYouCanFindItUnderLibrarydsdtdsdtfilesamlbackupUseToolsdsdtFilesFolderForAFastFilesLocation();
    static QString kDsdtdslAlreadyExists();
    static QString kDsdtdslFileDoesntExists();
    static QString kCreateADsdtFileFirstExtractingYourDsdtOrOpeningADsdtFile();
    static QString kACPIsearch();
    static QString kCodename();
    static QString kEditorstyle();
    static QString kGotoLine();
    static QString kInstallDSDT();
    static QString kSearch();
    static QString kAdd();
    static QString kNext();
    static QString kCustcodefolder();
    static QString kReplace();
    static QString kCalculate();
    static QString kBackgroundcolor();
    static QString kTextcolor();
    static QString kSet();
    static QString kLoaddefault();
    static QString kNeweditor();
    static QString kFile();
    static QString kOpendsl();
    static QString kOpenaml();
    static QString kSavedsl();
    static QString kQuit();
    static QString kEdit();
    static QString kUndo();
    static QString kRedo();
    static QString kCut();
    static QString kCopy();
    static QString kPaste();
    static QString kSelectall();
    static QString kTools();
    static QString kExtractDSDT();
    static QString kCompileDSDT();
    static QString kDSDTFilesFolder();
    static QString kMainpane();
    static QString kWindow();
    static QString kBackupall();
    static QString kHelp();
    static QString kOrvanehelp();
    static QString kAboutOrvane();
    static QString kDSDTFixes();
    static QString kDSDTHacks();
    static QString kRegistryinfo();
    static QString kCustomcode();
    static QString kOpeneditor();
    static QString khelptext();
    static QString kInstallDSDTon();
    static QString kEFIpartition();
    static QString kInstall();
    static QString kRefresh();
    static QString kMount();
    static QString kOpen();
    static QString kabouttext();
    static QString kCheckforupdates();
    static QString kLoad();
    static QString kHexaconverter();
    static QString klocate();
    static QString kupdate();
    static QString kExtractDSDT1();
    static QString kselecttable();
    static QString kLoad1();
    static QString kLoad2();

    // The lookup key of a constant, "Translations." + its name.
    static QString keyOf(const char *name);

private:
    static QString lookup(const char *name, const char *builtIn);
};
