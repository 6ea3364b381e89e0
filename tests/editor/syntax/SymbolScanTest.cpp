#include "editor/syntax/AlternationSearch.h"
#include "editor/syntax/HighlightDefinition.h"

#include <gtest/gtest.h>

namespace {

// The line's symbols by value; empty for none.
QMap<QString, DocumentSymbol> scan(HighlightDefinition &def, const QString &line)
{
    QMap<QString, DocumentSymbol> out;
    const auto table = def.ScanSymbols(line);
    if (table) {
        EXPECT_FALSE(table->isEmpty());
        for (auto it = table->begin(); it != table->end(); ++it)
            out.insert(it.key(), **it);
    }
    return out;
}

std::shared_ptr<SymbolsDefinition> kind(const QString &type, const QString &pattern)
{
    auto k = std::make_shared<SymbolsDefinition>();
    k->setType(type);
    k->setEntryRegex(pattern);
    return k;
}

} // namespace

TEST(SymbolScan, FindsNamedSymbolsWithLineOffsets)
{
    HighlightDefinition def;
    EXPECT_TRUE(scan(def, "Method (FOO)").isEmpty()); // no kinds

    def.addSymbol(kind("Method", R"((?<=Method \()(\w+))"));
    def.addSymbol(kind("Device", R"((?<=Device \()\s*\w+)"));
    EXPECT_EQ(def.symbolIndex(), (QList<int> {1, 3}));
    EXPECT_EQ(def.symbolCount(), 3);

    const auto line = scan(def, "Device ( PCI0) Method (_STA) Method (_STA)\r\n");
    ASSERT_EQ(line.size(), 2);
    EXPECT_EQ(line.value("PCI0"), DocumentSymbol("PCI0", 8, "Device")); // offset of the first blank
    EXPECT_EQ(line.value("_STA"), DocumentSymbol("_STA", 37, "Method")); // the later occurrence

    EXPECT_TRUE(scan(def, "Scope (X)").isEmpty());
    EXPECT_TRUE(scan(def, "Device (   )").isEmpty()); // whitespace-only names record nothing

    // Characters outside the Basic Multilingual Plane count once.
    const auto wide = scan(def, QString::fromUtf8("\xF0\x9F\x98\x80 Method (ABCD)"));
    EXPECT_EQ(wide.value("ABCD").Offset, 10);
}

TEST(SymbolScan, MiscountedGroupsMisattributeOrStop)
{
    HighlightDefinition named;
    named.addSymbol(kind("Named", R"((?<n>X)\d)"));
    named.addSymbol(kind("Word", R"(W\w+)"));
    named.addSymbol(kind("Last", R"(L\w+)"));
    // The named group is not counted: the engine's group 3 ("Word") is taken
    // for "Last", and group 4 ("Last") belongs to no kind and ends the scan.
    const auto a = scan(named, "X1 Wone Lthree Wtwo");
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a.value("X1").Type, "Named");
    EXPECT_EQ(a.value("Wone").Type, "Last");

    HighlightDefinition doubled;
    doubled.addSymbol(kind("Slash", R"(\\(a))"));
    doubled.addSymbol(kind("B", R"(b+)"));
    const auto b = scan(doubled, R"(\a bb)");
    EXPECT_EQ(b.value("\\a").Type, "Slash");
    EXPECT_FALSE(b.contains("bb")); // "B" is the engine's group 3, numbered 2: the scan ends

    HighlightDefinition broken;
    broken.addSymbol(kind("Broken", "("));
    EXPECT_TRUE(scan(broken, "anything").isEmpty());
}

namespace {

// The line's symbols found a stretch of `stretch` units at a time, with no
// budget: each step stops at its first look at the clock.
QMap<QString, DocumentSymbol> scanInSteps(HighlightDefinition &def, const QString &line, qsizetype stretch, int &steps)
{
    HighlightDefinition::SymbolPass pass = def.beginSymbolPass(line);
    pass.stretch = stretch;
    for (steps = 1; !def.continueSymbolPass(pass, 0); ++steps) { }
    QMap<QString, DocumentSymbol> out;
    if (pass.found) {
        for (auto it = pass.found->begin(); it != pass.found->end(); ++it)
            out.insert(it.key(), **it);
    }
    return out;
}

} // namespace

// A long line's symbols are found a stretch per step: the steps find what one
// scan finds, whichever search answers (one alternative at a time or the
// joined pattern), across surrogate pairs, empty matches and patterns that
// must search on to the end (\G, a verb, a text with an unpaired surrogate).
TEST(SymbolScan, FoundInStepsAsInOneGo)
{
    HighlightDefinition asl;
    for (const char *type : {"Device", "Method", "Name"})
        asl.addSymbol(kind(type, QString(R"((?<=\()(?<=\b%1 \(|\b%1\()[\\^\w.]+)").arg(type)));
    HighlightDefinition loose;
    loose.addSymbol(kind("Method", R"((?<=Method \()(\w+))"));
    loose.addSymbol(kind("Run", R"(x*)"));
    loose.addSymbol(kind("Quoted", R"re("(\w+)")re"));
    HighlightDefinition anchored;
    anchored.addSymbol(kind("Next", R"(\G\s*\w+)"));
    HighlightDefinition verb;
    verb.addSymbol(kind("Skip", R"(a+(*SKIP)b|\w+)"));

    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString lone(QChar(0xD800));
    const QStringList texts = {
        "",
        "no symbols at all",
        "Device Method Name ( Device(",
        "Device (PCI0) { Name (_HID, 1) Method (_STA, 0) { Name (X.Y, \"q\") } } Method(\\_SB.FOO)",
        smile + "Method (AB" + smile + ") " + smile + smile + " Name (N" + smile + ")xx Device (D)",
        "Method (A) xxx \"w1\" x \"w2\"" + lone + " Name (B)",
        "aaab aaac   words   Device (Q)",
    };
    for (HighlightDefinition *def : {&asl, &loose, &anchored, &verb}) {
        for (bool alternation : {true, false}) {
            AlternationSearch::setEnabled(alternation);
            for (const QString &text : texts) {
                const auto once = scan(*def, text);
                for (qsizetype stretch : {1, 2, 3, 7}) {
                    int steps = 0;
                    EXPECT_EQ(scanInSteps(*def, text, stretch, steps), once)
                        << def->symbolPattern().toStdString() << " over \"" << text.toStdString() << "\", " << stretch
                        << " units a step" << (alternation ? "" : ", the joined pattern only");
                    if (stretch == 1 && text.size() > 10 && def == &asl) {
                        EXPECT_GT(steps, text.size() / 2) << "a stretch at a time";
                    }
                }
            }
        }
    }
    AlternationSearch::setEnabled(true);
}
