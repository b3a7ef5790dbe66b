#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <optional>

// A tooltip text and where it shows, carried by the view it explains.
class Tooltip : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Both enumerations name Left, Right, Top and Bottom: QML reaches them by their own names only.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    Q_PROPERTY(QString text READ Text WRITE SetText NOTIFY textChanged)
    Q_PROPERTY(TooltipPosition position READ Position WRITE SetPosition NOTIFY positionChanged)
    // False while there is no text: then no tooltip is attached.
    Q_PROPERTY(bool attaches READ Attaches NOTIFY textChanged)
    Q_PROPERTY(PlacementMode placement READ Placement NOTIFY positionChanged)

public:
    enum class TooltipPosition : int32_t { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    Q_ENUM(TooltipPosition)
    // The side of the target where the tooltip appears.
    enum class PlacementMode { Bottom, Left, Right, Top };
    Q_ENUM(PlacementMode)

    // Top for a position without a value.
    static PlacementMode GetPlacementMode(std::optional<TooltipPosition> Position);

    QString Text() const { return m_Text; }
    void SetText(const QString &value);
    TooltipPosition Position() const { return m_Position; }
    void SetPosition(TooltipPosition value);
    bool Attaches() const { return !m_Text.isEmpty(); }
    PlacementMode Placement() const { return GetPlacementMode(m_Position); }

signals:
    void textChanged();
    void positionChanged();

private:
    QString m_Text;
    TooltipPosition m_Position = TooltipPosition::Bottom;
};
