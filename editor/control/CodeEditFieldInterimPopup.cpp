// Interim: the suggestion popup is not built yet, so manual completion opens
// nothing. Delete this file when the popup lands and define openSuggestionWindow
// beside the rest of autocompletion.
#include "editor/control/CodeEditField.h"

void CodeEditField::openSuggestionWindow(int, int) {}
