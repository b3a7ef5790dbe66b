#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Keeps a text entry numeric: drops a last character that is neither a digit nor a decimal
// separator (with a failure toast the first time in the run), refuses a second decimal point and
// turns a comma into a decimal point. Attach it by setting entry to any object with a text property.
class DecimalSeparatorBehaviour : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *entry READ entry WRITE setEntry NOTIFY entryChanged)

public:
    struct Correction {
        QString text;
        bool refusedCharacter = false;
    };
    // The text that the entry should hold instead of t. Only the last character is tested; everything
    // from the first comma on becomes one decimal point.
    static Correction Correct(const QString &t);

    QObject *entry() const { return attached; }
    void setEntry(QObject *entry);

    // Throws std::invalid_argument for an object without a text property.
    void OnAttachedTo(QObject *bindable);
    void OnDetachingFrom(QObject *bindable);

signals:
    void entryChanged();

private slots:
    void OnEntryTextChanged();

private:
    static inline bool hasShownToast = false;
    QPointer<QObject> attached;
    QMetaObject::Connection textChanged;
};
