// The tool panel's handlers: device search, find and replace, go to line, the
// hex converter, colours and snippets.
#include "windows/editor/Window1.h"

void Window1::connectTools()
{
}
