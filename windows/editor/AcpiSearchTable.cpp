/*
 * Translates the label picked in a Locate popup into the text to look for in ACPI source. Two
 * separate static lists do the work: rows() pairs labels with terms, and popupRows() arranges the
 * same 31 labels for display. A picked row goes through termFor(), which searches rows() only, so
 * the two lists are tied by label text alone. A label added or renamed in one has to be changed in
 * the other too, or it is shown without finding anything or can't be picked.
 */
#include "windows/editor/AcpiSearchTable.h"

const QList<AcpiSearchTable::Row> &AcpiSearchTable::rows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Blanks and case in a term count: "Device (SATA)" does not find "Device(SATA)".
    static const QList<Row> table = {
        {QStringLiteral("CPU"), QStringLiteral("Processor")},
        {QStringLiteral("Battery"), QStringLiteral("PNP0C0A")},
        {QStringLiteral("HPET"), QStringLiteral("PNP0103")},
        {QStringLiteral("RTC"), QStringLiteral("PNP0B00")},
        {QStringLiteral("BUS PCI (_HID)"), QStringLiteral("PNP0A08")},
        {QStringLiteral("BUS PCI (_CID)"), QStringLiteral("PNP0A03")},
        {QStringLiteral("Sound HDEF"), QStringLiteral("Device (HDEF)")},
        {QStringLiteral("Sound AZALIA"), QStringLiteral("Device (AZAL)")},
        {QStringLiteral("IDE"), QStringLiteral("0x001F0001")},
        {QStringLiteral("SATA"), QStringLiteral("Device (SATA)")},
        {QStringLiteral("USB/UHCI"), QStringLiteral("0x001D0000")},
        {QStringLiteral("EHCI"), QStringLiteral("Device (EHCI)")},
        {QStringLiteral("PEGP"), QStringLiteral("Device (PEGP)")},
        {QStringLiteral("IGP"), QStringLiteral("Device (IGP)")},
        {QStringLiteral("AGP"), QStringLiteral("Device (AGP)")},
        // The head of the wake method's declaration, open so that arguments may follow.
        {QStringLiteral("_WAK"), QStringLiteral("Method (_WAK")},
        {QStringLiteral("JMICRON"), QStringLiteral("Device (PEX3.JMB0)")},
        {QStringLiteral("JMICRON Asus"), QStringLiteral("Device (JM0)")},
        {QStringLiteral("LID"), QStringLiteral("PNP0C0D")},
        {QStringLiteral("FAN"), QStringLiteral("PNP0C0B")},
        {QStringLiteral("Powerbutton"), QStringLiteral("PNP0C0C")},
        {QStringLiteral("SystemBus (_SB)"), QStringLiteral("Scope (_SB)")},
        {QStringLiteral("Network"), QStringLiteral("Device (RP03)")},
        {QStringLiteral("GFX0"), QStringLiteral("Device (GFX0)")},
        {QStringLiteral("Device (TIMR)"), QStringLiteral("Device (TIMR)")},
        {QStringLiteral("AC adapter"), QStringLiteral("Device (ADP1)")},
        {QStringLiteral("AC adapter B model"), QStringLiteral("ACPI0003")},
        {QStringLiteral("Device (IPIC/PIC)"), QStringLiteral("PNP0000")},
        {QStringLiteral("Device (LPCB)"), QStringLiteral("Device (LPCB)")},
        {QStringLiteral("Device (SBRG)"), QStringLiteral("Device (SBRG)")},
        {QStringLiteral("Device (SBUS)"), QStringLiteral("0x001F0003")},
    };
    return table;
}

std::optional<QString> AcpiSearchTable::termFor(const QString &label)
{
    // The whole label has to match, case aside: "cpu" gives "Processor", and "JMICRON" does not
    // pick the "JMICRON Asus" row.
    for (const Row &row : rows()) {
        if (row.label.compare(label, Qt::CaseInsensitive) == 0)
            return row.term;
    }
    return std::nullopt;
}

const QStringList &AcpiSearchTable::popupRows()
{
    // The list is put together once: 2 leading rows, 31 labels and 12 separators make 45 rows.
    static const QStringList popup = [] {
        const QList<QStringList> groups = {
            {"CPU", "_WAK"},
            {"HPET", "RTC"},
            {"SystemBus (_SB)"},
            {"BUS PCI (_HID)", "BUS PCI (_CID)"},
            {"Sound HDEF", "Sound AZALIA"},
            {"Battery", "AC adapter", "AC adapter B model", "LID", "FAN", "Powerbutton"},
            {"Device (TIMR)", "Device (IPIC/PIC)"},
            {"Device (SBUS)", "Device (LPCB)", "Device (SBRG)"},
            {"IDE", "SATA", "JMICRON", "JMICRON Asus"},
            {"USB/UHCI", "EHCI"},
            {"Network"},
            {"AGP", "IGP", "PEGP", "GFX0"},
        };
        QStringList rows = {QStringLiteral("Select..."), QString()};
        for (const QStringList &group : groups)
            rows << group << QStringLiteral("------------------");
        return rows;
    }();
    return popup;
}
