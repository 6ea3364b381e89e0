/*
 * Compiles a definition's patterns one at a time and returns the first one QRegularExpression
 * refuses, with its error text. Each context is walked depth first: its own patterns, then its
 * sub-contexts, then the patterns joined from them, so the small broken piece is reported before
 * any larger one built from it. A returned empty pattern means that nothing was refused.
 */
#include "HighlightDefinition.h"

#include <QRegularExpression>

namespace {

using Rejected = HighlightDefinition::RejectedPattern;

bool rejects(const QString &pattern, Rejected &out)
{
    // Empty means unset and passes, so a reported pattern is never empty.
    if (pattern.isEmpty())
        return false;
    const QRegularExpression re(pattern);
    if (re.isValid())
        return false;
    out = {pattern, re.errorString()};
    return true;
}

bool rejectsAny(const HighlightContext::Ptr &context, Rejected &out)
{
    for (const QString &own : {context->StartRegEx(), context->EndRegEx(), context->EntryRegEx()})
        if (rejects(own, out))
            return true;
    for (const QString &own : context->regexList())
        if (rejects(own, out))
            return true;
    for (const HighlightContext::Ptr &sub : context->subContextList())
        if (rejectsAny(sub, out))
            return true;
    // Keywords join into a pattern of their own, and each context's parts into its search.
    return rejects(context->contextRegEx(), out) || rejects(context->searchPattern(), out);
}

} // namespace

HighlightDefinition::RejectedPattern HighlightDefinition::rejectedPattern()
{
    Rejected out;
    for (const ContextPtr &context : std::as_const(m_subContexts))
        if (rejectsAny(context, out))
            return out;
    // Just the first marker is tested, the same one toXml() writes.
    if (!m_blockStartDef.isEmpty() && rejects(m_blockStartDef.first().first, out))
        return out;
    if (!m_blockEndDef.isEmpty() && rejects(m_blockEndDef.first(), out))
        return out;
    for (const SymbolKind &kind : std::as_const(m_symbols))
        if (rejects(kind->EntryRegex(), out))
            return out;
    if (rejects(m_symbolPattern, out) || rejects(m_searchPattern, out))
        return out;
    return {};
}
