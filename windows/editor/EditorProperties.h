#pragma once

class CodeEditField;

// The saved control properties of the windows' code editors, applied in their
// order before the control opens; the last one lets it paint. Its empty text
// also sets up the line table that typing edits.
void applyEditorProperties(CodeEditField *code);
