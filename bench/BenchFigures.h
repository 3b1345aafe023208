#pragma once

#include <QString>

#include <functional>
#include <vector>

// What the benchmarks share: repeated timing reduced to a median and a range, rows printed
// side by side with their reference, and the process's memory.
struct Figure
{
    double median = 0;
    double min = 0;
    double max = 0;
    double p95 = 0; // the 95th percentile: what a user meets once in twenty
};

// Milliseconds of `work`, run `runs` times.
Figure measure(int runs, const std::function<void()>& work);
// Milliseconds of one run of `work`, for loops whose runs differ.
double timed(const std::function<void()>& work);
Figure figureOf(std::vector<double> samples);

// A heading with the font set (FONTCONFIG_FILE's name) when one is named.
void printHeading(const QString& title);
// One row: `what`, the figure in `unit`, and its ratio to `reference` when given.
void printRow(const QString& what, const Figure& figure, const char* unit = "ms",
              const Figure* reference = nullptr);
void printNote(const QString& note);

// Resident and peak resident set size of this process, in kilobytes.
qint64 residentKb();
qint64 peakResidentKb();
// The part of the resident size that is not mapped files (fonts, fontconfig's caches).
qint64 anonymousResidentKb();
// Bytes the heap holds for live allocations, in kilobytes (the rest of its share of the
// resident size is freed memory that malloc keeps).
qint64 heapInUseKb();

// The name of the font set that FONTCONFIG_FILE points at ("huge" for .../huge.conf).
QString fontSetName();
