#pragma once

// Where an axis puts its ticks: every Interval from Anchor on, inside the axis range, the labels with
// Decimals decimals. Round values read at a glance: the interval is 1, 2 or 5 times a power of ten.
struct AxisTicks {
    double Interval = 1;
    double Anchor = 0;
    int Decimals = 0;
};

// The smallest round interval that puts at most `most` intervals between minimum and maximum, and
// its first multiple inside the range.
AxisTicks RoundTicks(double minimum, double maximum, int most);
