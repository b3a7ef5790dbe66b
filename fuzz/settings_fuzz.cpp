// The settings file's lines from arbitrary text: no line holds a line break, lines written again
// read back the same, and every line reads as a boolean, a whole number or neither without fault.
#include "FuzzSupport.h"
#include "screens/SettingsFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    DiscardApplicationLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList lines = SettingsFile::SplitLines(text);
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            std::abort();
        (void)SettingsFile::ReadBoolean(line);
        if (const std::optional<int32_t> number = SettingsFile::ReadWholeNumber(line))
            if (SettingsFile::ReadWholeNumber(QString::number(*number)) != number)
                std::abort();
    }
    // The file is written with a line feed between lines and none after the last, so only a final
    // empty line cannot come back.
    if (!lines.isEmpty() && !lines.last().isEmpty()
        && SettingsFile::SplitLines(lines.join(QLatin1Char('\n'))) != lines)
        std::abort();
    return 0;
}
