#pragma once

#include "screens/SensorChart.h"

#include <QString>
#include <cstdint>
#include <optional>

class DiagnosticsViewModel;

// The charts of the evaluate page, built from the records of its view model.
namespace SensorGraph {

// Records of software versions below this one have the older layout.
inline constexpr int32_t FirstDiagnosticsVersion = 7;

// What the user's settings add: records per second and the depth unit.
struct PlotSettings {
    double LoggingFrequency = 5;
    QString DepthUnit;
};

// The empty chart a new page starts with.
SensorChart InitGraph();

// The chart of one record property. The version chooses the layout and so the list: the older
// records over their sample number, the newer ones over time. An absent property, or one the
// layout lacks, plots the depth; an absent or empty list gives a chart without points and axes.
SensorChart BuildGraph(const DiagnosticsViewModel &viewModel, int32_t SWVersion,
    const std::optional<QString> &GraphAttribute, const PlotSettings &settings);

// The settings' values for a chart.
PlotSettings CurrentSettings();

// Builds the chart with the settings' values and hands it to the view model's chart view.
void UpdateGraph(
    DiagnosticsViewModel &viewModel, int32_t SWVersion, const std::optional<QString> &GraphAttribute);

// The layout's label table: the property the label plots in records of that version.
std::optional<QString> PropertyFor(
    const DiagnosticsViewModel &viewModel, int32_t SWVersion, const QString &label);

} // namespace SensorGraph
