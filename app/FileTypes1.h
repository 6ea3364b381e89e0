#pragma once

#include "app/FileType.h"

#include <memory>

// The two document types the program knows: ACPI source and compiled ACPI
// machine code. They exist from _Initialize until the process ends; before
// that, both accessors give nothing.
class FileTypes1
{
public:
    static void _Initialize();

    // The shared type, or nullptr before _Initialize.
    static std::shared_ptr<const FileType> Acpicodedsl();
    static std::shared_ptr<const FileType> Acpicodeaml();

    // The open dialogs' last filter: tables written by other tools often carry
    // another extension, and are recognised by their contents.
    static QString allFilesFilter();

    // Drops both types again (process exit; tests).
    static void release();
};
