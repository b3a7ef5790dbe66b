#pragma once

#include <QString>
#include <optional>

// The numbers of the configure table as text: shown in the shortest form that reads back as the same
// single-precision value, and read with a decimal point, which the numeric entry behaviour leaves.
QString ShownNumber(float value);
// None for a text that is no finite number (an empty text, a lone point).
std::optional<float> ReadNumber(const QString &text);
