#include "link/ReadOperatingConfig.h"

#include "core/ErrorText.h"
#include "core/Logging.h"
#include "link/ByteFields.h"
#include "link/OperatingConfigFields.h"

#include <typeinfo>

namespace Payloads::Read {

using namespace ByteFields;

OperatingConfig OperatingConfig::CopySettings(const OperatingConfig &Config)
{
    OperatingConfig copy = Config;
    OperatingConfigFields::ForEach([&copy](const auto &field) {
        if (field.Kind == OperatingConfigFields::Role::RobotReading)
            field.SetNumber(copy, 0);
    });
    return copy;
}

OperatingConfig OperatingConfig::ReadFromByteArray(QByteArrayView InputArray)
{
    RequireIndex(InputArray, PayloadLength - 1);
    OperatingConfig config;
    OperatingConfigFields::ForEach([&](const auto &field) {
        field.SetNumber(config,
            field.Size == 1 ? ByteAt(InputArray, field.AnswerOffset)
                            : UInt16At(InputArray, field.AnswerOffset));
    });
    return config;
}

bool OperatingConfig::Equals(const OperatingConfig *obj) const
{
    if (!obj) {
        Logging::WriteToLogs(QStringLiteral("OperatingConfig.Equals argument is null"));
        return false;
    }
    if (typeid(*this) != typeid(*obj)) {
        Logging::WriteToLogs(
            QStringLiteral("OperaingConfig.Equals: Type mismatch. Our type is %1. Argument type is %2")
                .arg(ErrorText::ClassName(typeid(*this)), ErrorText::ClassName(typeid(*obj))));
        return false;
    }
    // Every setting is compared and every difference logged; the mode and the readings take no part.
    bool equal = true;
    OperatingConfigFields::ForEach([&](const auto &field) {
        if (field.Kind != OperatingConfigFields::Role::Setting)
            return;
        const int64_t ours = field.Number(*this);
        const int64_t theirs = field.Number(*obj);
        if (ours == theirs)
            return;
        equal = false;
        Logging::WriteToLogs(QStringLiteral("OperatingConfig.Equals: Our %1 is %2. Argument %1 is %3")
                                 .arg(QLatin1String(field.Name.data(), qsizetype(field.Name.size())))
                                 .arg(ours)
                                 .arg(theirs));
    });
    return equal;
}

void OperatingConfig::OnPropertyChanged(const QString &propertyName)
{
    PropertyChanged.raise(*this, propertyName);
}

} // namespace Payloads::Read
