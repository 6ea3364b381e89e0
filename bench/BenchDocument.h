#pragma once

#include <QFile>
#include <QString>

#include <cstdlib>

// A document of bench/run's cache as text; the benchmark stops when it cannot be read.
inline QString readBenchDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// The 600,000-line document of the editor benchmarks: the cached disassembly
// that bench/run passes in, else one generated with the same shape (nested
// Device/Method blocks with trailing comments, as a disassembler writes them).
inline const QString &benchDocument600k()
{
    static const QString text = [] {
        for (const char *name : {"ORVANE_BENCH_DSDT_600K", "ORVANE_BENCH_DSDT"}) {
            if (const char *path = std::getenv(name)) {
                QFile file(QString::fromLocal8Bit(path));
                if (file.open(QIODevice::ReadOnly))
                    return QString::fromUtf8(file.readAll());
            }
        }
        constexpr int kLines = 600000;
        QString generated;
        generated.reserve(kLines * 40);
        int line = 0;
        for (int device = 0; line < kLines; ++device) {
            const QString id = QStringLiteral("D%1").arg(device % 1000, 3, 10, QLatin1Char('0'));
            generated += QStringLiteral("    Device (%1)\n    {\n").arg(id);
            generated
                += QStringLiteral("        Name (_ADR, 0x%1)  // _ADR: Address\n").arg(device, 8, 16, QLatin1Char('0'));
            generated += QStringLiteral("        Method (_STA, 0, NotSerialized)  // _STA: Status\n        {\n");
            generated += QStringLiteral("            If ((OSYS >= 0x07D9))\n            {\n");
            generated += QStringLiteral("                Return (0x0F)\n            }\n\n");
            generated += QStringLiteral("            Return (Zero)\n        }\n    }\n\n");
            line += 15;
        }
        return generated;
    }();
    return text;
}
