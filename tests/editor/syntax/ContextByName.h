#pragma once

#include "editor/syntax/HighlightDefinition.h"

// The definition's top-level context of that name, or null.
inline HighlightContext::Ptr named(const HighlightDefinition &def, const QString &name)
{
    for (const auto &c : def.subContextList())
        if (c->Name() == name)
            return c;
    return nullptr;
}
