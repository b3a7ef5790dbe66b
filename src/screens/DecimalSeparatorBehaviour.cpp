/*
 * Corrects the text of an attached entry each time that text notifies a change. setEntry moves the
 * connection from the old object to the new one, and the slot writes back what Correct returns,
 * which may run the slot again until the text settles.
 */
#include "screens/DecimalSeparatorBehaviour.h"

#include "core/Toast.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <stdexcept>

// "12a" becomes "12" and counts as refused, "1.2." becomes "1.2", and "3,5" becomes "3.".
DecimalSeparatorBehaviour::Correction DecimalSeparatorBehaviour::Correct(const QString &t)
{
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    Correction result { t };
    if (!t.isEmpty()) {
        const QChar last = t.back();
        if (last == QLatin1Char('.') || last == QLatin1Char(',')) {
            if (t.count(QLatin1Char('.')) >= 2)
                result.text.chop(1);
        } else if (!last.isDigit()) {
            result.text.chop(1);
            result.refusedCharacter = true;
        }
    }
    // Starts again from t, so it overrides a removal made above. "1.2," becomes "1.2." here, and
    // the next pass cuts that to "1.2".
    if (comma >= 0)
        result.text = t.left(comma) + QLatin1Char('.');
    return result;
}

void DecimalSeparatorBehaviour::setEntry(QObject *entry)
{
    // Detaching comes first, so a new entry that is null or rejected leaves nothing attached.
    if (attached)
        OnDetachingFrom(attached);
    try {
        if (entry)
            OnAttachedTo(entry);
    } catch (const std::invalid_argument &error) {
        qWarning("%s", error.what());
    }
    emit entryChanged();
}

void DecimalSeparatorBehaviour::OnAttachedTo(QObject *bindable)
{
    const QMetaObject *type = bindable->metaObject();
    const QMetaProperty text = type->property(type->indexOfProperty("text"));
    if (!text.isValid() || !text.hasNotifySignal())
        throw std::invalid_argument("DecimalSeparatorBehaviour needs an entry with a text");
    // The notify signal is known only at run time, so the slot is looked up as a meta-method too.
    const QMetaMethod handler = metaObject()->method(metaObject()->indexOfMethod("OnEntryTextChanged()"));
    attached = bindable;
    textChanged = connect(bindable, text.notifySignal(), this, handler);
}

void DecimalSeparatorBehaviour::OnDetachingFrom(QObject *bindable)
{
    if (bindable == attached) {
        disconnect(textChanged);
        attached = nullptr;
    }
}

void DecimalSeparatorBehaviour::OnEntryTextChanged()
{
    const Correction correction = Correct(attached->property("text").toString());
    if (correction.refusedCharacter && !hasShownToast) {
        Toast::ShowToast(QStringLiteral("failure"), QStringLiteral("Only numerical input is accepted"));
        hasShownToast = true;
    }
    // Setting the same text raises no change, which ends the chain of corrections.
    attached->setProperty("text", correction.text);
}
