#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

// One parameter row of the configure table: its label, the robot's value, the text of its entry and
// whether the last check found the entry bad. The page fills it from its view model; a text the
// entry gets that differs from the one shown is the user's and goes to onEdited.
class ConfigureRow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the configure page creates its rows")
    Q_PROPERTY(QString Label READ Label CONSTANT)
    Q_PROPERTY(QString CurrentText READ CurrentText NOTIFY CurrentTextChanged)
    Q_PROPERTY(QString EntryText READ EntryText WRITE SetEntryText NOTIFY EntryTextChanged)
    Q_PROPERTY(bool Failing READ Failing NOTIFY FailingChanged)

public:
    ConfigureRow(QString label, QString propertyName, std::function<void(const QString &)> onEdited,
        QObject *parent = nullptr);

    QString Label() const { return label; }
    // The view's property this row shows.
    QString PropertyName() const { return propertyName; }
    QString CurrentText() const { return currentText; }
    QString EntryText() const { return entryText; }
    bool Failing() const { return failing; }

    // The user's text: kept, and handed on when it is new.
    void SetEntryText(const QString &text);
    void ShowCurrent(const QString &text);
    // A text from the view model: shown without being handed back.
    void ShowEntry(const QString &text);
    void SetFailing(bool bad);

signals:
    void CurrentTextChanged();
    void EntryTextChanged();
    void FailingChanged();

private:
    const QString label;
    const QString propertyName;
    const std::function<void(const QString &)> onEdited;
    QString currentText;
    QString entryText;
    bool failing = false;
};
