// One entry a line, as a table reads best.
// clang-format off
#include "app/Translations.h"

#include "app/TranslationsLongTexts.h"

#include <QCoreApplication>

// "kSearch" gives "Translations.kSearch". The name is read as Latin-1, and lookup() turns the key
// back into Latin-1, so names have to stay within that set.
QString Translations::keyOf(const char *name)
{
    return QStringLiteral("Translations.") + QLatin1String(name);
}

// Asks the installed translators for the key and falls back to the built-in text. Each accessor
// below hands over its own name, so renaming one also means renaming its key in the translation
// tables, or the translation is silently no longer found.
QString Translations::lookup(const char *name, const char *builtIn)
{
    // The program ships no translation tables; an installed QTranslator that
    // knows the key under the context "Translations" wins over the built-in text.
    const QByteArray key = keyOf(name).toLatin1();
    // The key itself is passed as the source text. translate() gives the source text back when no
    // translator knows it, so getting the key back is the sign of a miss.
    const QString found = QCoreApplication::translate("Translations", key.constData());
    if (found == QLatin1String(key))
        return QString::fromUtf8(builtIn);
    // A translator's text is passed on as it is; only the built-in text is decoded from UTF-8.
    return found;
}

// The folder is written out here and not taken from WorkingFolder, so a change of the working
// folder's place has to be repeated by hand in this text.
QString Translations::kYouHaveToSaveTheDsdtdslFileUnder() { return lookup("kYouHaveToSaveTheDsdtdslFileUnder", "You have to save the dsdt.dsl file under the suggested path (~/.local/share/Lumerant/DSDT/DSDTFiles) to avoid compile errors ."); }
QString Translations::kYouMustSaveTheFile() { return lookup("kYouMustSaveTheFile", "You must save the file."); }
QString Translations::kSaveBackup() { return lookup("kSaveBackup", "Save backup"); }
QString Translations::kSelectANameForTheBackupFolder() { return lookup("kSelectANameForTheBackupFolder", "Select a name for the Backup folder"); }
QString Translations::kUntitled() { return lookup("kUntitled", "Untitled"); }
// Also labels the button of the caution dialog that PrivilegedSteps shows when rights are not
// obtained.
QString Translations::kOk() { return lookup("kOk", "Ok"); }
// Speaks of the compiled .aml file; kDsdtdslAlreadyExists is the like message for the .dsl source.
QString Translations::kDsdtamlFileAlreadyExists() { return lookup("kDsdtamlFileAlreadyExists", "Dsdt.aml file already exists"); }
QString Translations::kSelectANewNameForTheFile() { return lookup("kSelectANewNameForTheFile", "Select a new name for the file."); }
// The accent in "doesn´t" lies outside ASCII, so this source file must stay saved as UTF-8 for
// lookup() to decode it rightly.
QString Translations::kDsdtamlDoesntExists() { return lookup("kDsdtamlDoesntExists", "Dsdt.aml doesn´t exists."); }
QString Translations::kCreateADsdtamlFirstExtractingopeningADsdtFileAndCompilingIt() { return lookup("kCreateADsdtamlFirstExtractingopeningADsdtFileAndCompilingIt", "Create a dsdt.aml first extracting/opening a dsdt file and compiling it."); }
QString Translations::kFileSavedAsBackupCopy() { return lookup("kFileSavedAsBackupCopy", "File saved as backup copy.."); }
// Besides a written-out path, this names a menu entry in words. The built-in texts of kTools and
// kDSDTFilesFolder should be changed together with it, or the hint points to an entry the user
// cannot find.
QString Translations::kYouCanFindItUnderLibrarydsdtdsdtfilesamlbackupUseToolsdsdtFilesFolderForAFastFilesLocation() { return lookup("kYouCanFindItUnderLibrarydsdtdsdtfilesamlbackupUseToolsdsdtFilesFolderForAFastFilesLocation", "You can find it under ~/.local/share/Lumerant/DSDT/DSDTFiles/AMLBackup, use Tools>DSDT files folder  for a fast files location."); }
QString Translations::kDsdtdslAlreadyExists() { return lookup("kDsdtdslAlreadyExists", "The file dsdt.dsl already exists."); }
QString Translations::kDsdtdslFileDoesntExists() { return lookup("kDsdtdslFileDoesntExists", "Dsdt.dsl file doesn´t exists."); }
QString Translations::kCreateADsdtFileFirstExtractingYourDsdtOrOpeningADsdtFile() { return lookup("kCreateADsdtFileFirstExtractingYourDsdtOrOpeningADsdtFile", "Create a dsdt file first extracting your DSDT or opening a DSDT file."); }
QString Translations::kACPIsearch() { return lookup("kACPIsearch", "ACPI search"); }
// The text is "Name": what is shown can differ from the key, and the key alone decides which
// translation is found.
QString Translations::kCodename() { return lookup("kCodename", "Name"); }
QString Translations::kEditorstyle() { return lookup("kEditorstyle", "Editor style"); }
QString Translations::kGotoLine() { return lookup("kGotoLine", "Go to line"); }
QString Translations::kInstallDSDT() { return lookup("kInstallDSDT", "Install DSDT"); }
QString Translations::kSearch() { return lookup("kSearch", "Search"); }
QString Translations::kAdd() { return lookup("kAdd", "Add"); }
QString Translations::kNext() { return lookup("kNext", "Next"); }
QString Translations::kCustcodefolder() { return lookup("kCustcodefolder", "Cust. code folder"); }
QString Translations::kReplace() { return lookup("kReplace", "Replace"); }
QString Translations::kCalculate() { return lookup("kCalculate", "Calculate"); }
QString Translations::kBackgroundcolor() { return lookup("kBackgroundcolor", "Background color"); }
QString Translations::kTextcolor() { return lookup("kTextcolor", "Text color"); }
// Shown as "Set colors", so a translation made from the key alone would lose the second word.
QString Translations::kSet() { return lookup("kSet", "Set colors"); }
QString Translations::kLoaddefault() { return lookup("kLoaddefault", "Load default"); }
QString Translations::kNeweditor() { return lookup("kNeweditor", "New editor"); }
QString Translations::kFile() { return lookup("kFile", "File"); }
QString Translations::kOpendsl() { return lookup("kOpendsl", "Open .dsl"); }
QString Translations::kOpenaml() { return lookup("kOpenaml", "Open .aml"); }
QString Translations::kSavedsl() { return lookup("kSavedsl", "Save .dsl"); }
QString Translations::kQuit() { return lookup("kQuit", "Quit"); }
QString Translations::kEdit() { return lookup("kEdit", "Edit"); }
QString Translations::kUndo() { return lookup("kUndo", "Undo"); }
QString Translations::kRedo() { return lookup("kRedo", "Redo"); }
QString Translations::kCut() { return lookup("kCut", "Cut"); }
QString Translations::kCopy() { return lookup("kCopy", "Copy"); }
QString Translations::kPaste() { return lookup("kPaste", "Paste"); }
QString Translations::kSelectall() { return lookup("kSelectall", "Select all"); }
QString Translations::kTools() { return lookup("kTools", "Tools"); }
// Kept apart from kExtractDSDT1, whose text is "Extract table", so that the two can be translated
// separately.
QString Translations::kExtractDSDT() { return lookup("kExtractDSDT", "Extract DSDT"); }
QString Translations::kCompileDSDT() { return lookup("kCompileDSDT", "Compile DSDT"); }
QString Translations::kDSDTFilesFolder() { return lookup("kDSDTFilesFolder", "DSDT files folder"); }
QString Translations::kMainpane() { return lookup("kMainpane", "Main pane"); }
QString Translations::kWindow() { return lookup("kWindow", "Window"); }
QString Translations::kBackupall() { return lookup("kBackupall", "Backup all"); }
QString Translations::kHelp() { return lookup("kHelp", "Help"); }
// The program's name is part of the text here, in kAboutOrvane and in kupdate, so a new name has
// to be entered in each of them.
QString Translations::kOrvanehelp() { return lookup("kOrvanehelp", "Orvane help"); }
QString Translations::kAboutOrvane() { return lookup("kAboutOrvane", "About Orvane"); }
QString Translations::kDSDTFixes() { return lookup("kDSDTFixes", "DSDT fixes"); }
QString Translations::kDSDTHacks() { return lookup("kDSDTHacks", "DSDT hacks"); }
QString Translations::kRegistryinfo() { return lookup("kRegistryinfo", "Registry info"); }
QString Translations::kCustomcode() { return lookup("kCustomcode", "Custom code"); }
// Shown as "Compare", although the key speaks of an editor; a translation has to follow the text.
QString Translations::kOpeneditor() { return lookup("kOpeneditor", "Compare"); }
// The built-in text is a constant from TranslationsLongTexts and goes through the same lookup as
// the short ones, so a single translated entry replaces the whole of it.
QString Translations::khelptext() { return lookup("khelptext", TranslationsLongTexts::khelptext); }
// A label that ends in a colon, unlike kInstallDSDT, which is the plain phrase; a translation
// should keep the colon.
QString Translations::kInstallDSDTon() { return lookup("kInstallDSDTon", "Install DSDT in:"); }
QString Translations::kEFIpartition() { return lookup("kEFIpartition", "EFI partition"); }
QString Translations::kInstall() { return lookup("kInstall", "Install"); }
QString Translations::kRefresh() { return lookup("kRefresh", "Refresh"); }
QString Translations::kMount() { return lookup("kMount", "Mount"); }
QString Translations::kOpen() { return lookup("kOpen", "Open"); }
// Like khelptext, replaced as a whole by a translation and decoded again on each call.
QString Translations::kabouttext() { return lookup("kabouttext", TranslationsLongTexts::kabouttext); }
QString Translations::kCheckforupdates() { return lookup("kCheckforupdates", "Check for updates"); }
QString Translations::kLoad() { return lookup("kLoad", "Load"); }
QString Translations::kHexaconverter() { return lookup("kHexaconverter", "Hexa converter"); }
// The small letter after the k belongs to the key: an entry under "Translations.kLocate" would not
// be found.
QString Translations::klocate() { return lookup("klocate", "Locate"); }
QString Translations::kupdate() { return lookup("kupdate", "Update Orvane"); }
QString Translations::kExtractDSDT1() { return lookup("kExtractDSDT1", "Extract table"); }
QString Translations::kselecttable() { return lookup("kselecttable", "Select a table first."); }
// This, kLoad2 and kLoad are separate keys, so translating "Load" does not change the two numbered
// texts.
QString Translations::kLoad1() { return lookup("kLoad1", "Load 1"); }
QString Translations::kLoad2() { return lookup("kLoad2", "Load 2"); }
// clang-format on
