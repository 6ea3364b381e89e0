#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

// A benchmark's child process reports one run: its figures on a "result"
// line, in the order of `fields`, and a "note" line per note. `Result` has
// those double fields and a QStringList `notes`.
template <class Result> void printChildResult(const Result &r, const std::vector<double Result::*> &fields)
{
    std::printf("result");
    for (double Result::*field : fields)
        std::printf(" %.4f", r.*field);
    std::printf("\n");
    for (const QString &note : r.notes)
        std::printf("note %s\n", qPrintable(note));
}

// Reads what printChildResult wrote into `r`; false when no result line was there.
template <class Result>
bool readChildResult(const QByteArray &out, const std::vector<double Result::*> &fields, Result &r)
{
    bool parsed = false;
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("note "))
            r.notes << QString::fromUtf8(line.mid(5));
        if (!line.startsWith("result "))
            continue;
        const QList<QByteArray> values = line.mid(7).split(' ');
        if (values.size() != qsizetype(fields.size()))
            continue;
        for (size_t i = 0; i < fields.size(); ++i)
            r.*fields[i] = values[qsizetype(i)].toDouble();
        parsed = true;
    }
    return parsed;
}

// The median of the runs' figures for one step; a figure below 0 (a run
// without one) is left out, and -1 stands for none at all.
inline double medianOfRuns(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
