#pragma once

#include <QString>

// Short outcomes for the user: a coloured toast whose colour follows a kind text.
class Toast {
public:
    static inline QString SuccessColor = QStringLiteral("#53A653");
    static inline QString WarningColor = QStringLiteral("#FFC107");
    static inline QString FailColor = QStringLiteral("#DC3545");
    static inline QString InfoColor = QStringLiteral("#007BFF");
    static inline QString TextColor = QStringLiteral("#FFFFFF");
    static inline int Duration = 2;

    // Kinds "success", "failure" and "warning" in any letter case; anything else shows as information.
    static void ShowToast(const QString &Type, const QString &Msg);

    // The background colour text for a kind.
    static QString ColorForKind(const QString &Type);
};
