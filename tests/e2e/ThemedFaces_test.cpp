// Every face of every page and every dialog, in each theme, once its transitions have ended: each text
// must read on what is drawn behind it. The colours are measured in the rendered window: the
// background is the colour most of the text's place shows, the text's colour is its own at its
// opacity over that background, and its glyphs must show in that colour there. A theme the settings
// do not know is rendered as well. The renders stay in the build folder, in screenshots/faces, to be
// looked at.

#include "link/GlobalEvent.h"
#include "link/IConnectionNotifier.h"
#include "screens/ConfigurePage.h"
#include "screens/Contrast.h"
#include "screens/DiagnosticsPage.h"
#include "screens/DiagnosticsViewModel.h"
#include "screens/InfoViewModel.h"
#include "screens/MainPage.h"
#include "screens/ScreensFixtures.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "screens/Theme.h"
#include "screens/Themes.h"
#include "support/Await.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QSet>
#include <cmath>
#include <numeric>
#include <qcoro/qcorotask.h>

namespace {

using namespace ScreensTest;

// A text as it shows on a face.
struct ShownText {
    QString owner; // the objectName of the text, or else of its nearest named ancestor
    QString text;
    QColor colour; // its colour at its opacity over its background
    QColor background;
    double coverage = 0; // how near a pixel in its place comes to that colour, 0 to 1

    double contrast() const { return Contrast::Ratio(colour, background); }
    std::string describe() const
    {
        return QStringLiteral("%1 \"%2\": %3 on %4, %5:1, drawn %6")
            .arg(owner, text.left(40), colour.name(), background.name())
            .arg(contrast(), 0, 'f', 2)
            .arg(coverage, 0, 'f', 2)
            .toStdString();
    }
};

// The texts for which the pages' descriptions fix both the text colour and what is behind it; these
// keep their colours even where they read badly.
const QSet<QString> FixedPairs {
    QStringLiteral("masterPage"), // "WEXA Application": white on white at 20 % over the menu gradient
    QStringLiteral("menuEntry_Connect"), // the menu entries: white on the menu gradient
    QStringLiteral("menuEntry_Configure"),
    QStringLiteral("menuEntry_Evaluate"),
    QStringLiteral("menuEntry_Settings"),
    QStringLiteral("disconnectButton"), // "x": white on FailColor
    QStringLiteral("reloadButton"), // TextColor on SuccessColor
    QStringLiteral("updateFirmwareButton"), // TextColor on SuccessColor
    QStringLiteral("uploadConfigButton"), // TextColor on SuccessColor
    QStringLiteral("loadConfigButton"), // the other five configure buttons: #05394A on LightColor
    QStringLiteral("saveConfigButton"),
    QStringLiteral("defaultConfigButton"),
    QStringLiteral("resetConfigButton"),
    QStringLiteral("readConfigButton"),
};

bool IsText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput")
        || item->inherits("QQuickTextEdit");
}

QString TextOf(const QQuickItem *item)
{
    return item->property(item->inherits("QQuickTextInput") ? "displayText" : "text").toString();
}

QString OwnerOf(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem())
        if (!at->objectName().isEmpty())
            return at->objectName();
    return {};
}

bool InOverlay(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem())
        if (at->inherits("QQuickOverlay"))
            return true;
    return false;
}

double OpacityOf(const QQuickItem *item)
{
    double opacity = 1;
    for (const QQuickItem *at = item; at; at = at->parentItem())
        opacity *= at->opacity();
    return opacity;
}

QRectF SceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The part of the item that shows: inside the window and inside every ancestor that clips.
QRect ShownRect(const QQuickItem *item, const QSize &window)
{
    QRectF shown = SceneRect(item) & QRectF(QPointF(0, 0), QSizeF(window));
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem())
        if (at->clip())
            shown &= SceneRect(at);
    return shown.toAlignedRect() & QRect(QPoint(0, 0), window);
}

// The colour most of the place shows: the commonest colour of the commonest bin of nearby colours, so
// that a control's gradient counts as one background rather than many.
QColor MostFrequentColour(const QImage &shot, const QRect &rect)
{
    QHash<int, QHash<QRgb, int>> bins;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y) | 0xFF000000U;
            ++bins[(qRed(pixel) >> 4) << 8 | (qGreen(pixel) >> 4) << 4 | qBlue(pixel) >> 4][pixel];
        }
    const auto total
        = [](const QHash<QRgb, int> &bin) { return std::accumulate(bin.cbegin(), bin.cend(), 0); };
    QHash<QRgb, int> most;
    for (const QHash<QRgb, int> &bin : std::as_const(bins))
        if (total(bin) > total(most))
            most = bin;
    const auto commonest = std::max_element(most.cbegin(), most.cend());
    return commonest == most.cend() ? QColor() : QColor::fromRgb(commonest.key());
}

bool Near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// How far the most covered pixel of the place goes from the background toward the text's colour, 0 to
// 1: glyphs are drawn with smoothed edges, and the thin strokes of small digits cover no pixel whole.
double Coverage(const QImage &shot, const QRect &rect, const QColor &colour, const QColor &background)
{
    const int dr = colour.red() - background.red();
    const int dg = colour.green() - background.green();
    const int db = colour.blue() - background.blue();
    const double length = dr * dr + dg * dg + db * db;
    if (length < 3 * 16 * 16)
        return 1; // a text in about the background's colour shows as that
    double best = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            const double t = std::clamp(
                ((pixel.red() - background.red()) * dr + (pixel.green() - background.green()) * dg
                    + (pixel.blue() - background.blue()) * db)
                    / length,
                0.0, 1.0);
            const QColor expected = Contrast::Composite(colour, t, background);
            if (t > best && Near(pixel, expected, 24))
                best = t;
        }
    return best;
}

// A text scrolled for the most part out of its view is not read there.
bool MostlyShown(const QQuickItem *item, const QSize &window)
{
    return ShownRect(item, window).height() >= item->height() / 2;
}

// The texts that show: those of the open dialogs when a dialog is open, else those of the window.
QList<ShownText> ShownTexts(QQuickWindow *window, const QImage &shot)
{
    QList<QQuickItem *> texts;
    for (QObject *object : Descendants(window->contentItem()))
        if (auto *item = qobject_cast<QQuickItem *>(object); item && IsText(item) && item->isVisible()
            && !TextOf(item).trimmed().isEmpty() && OpacityOf(item) > 0 && MostlyShown(item, shot.size()))
            texts << item;
    const bool dialogOpen = std::any_of(texts.begin(), texts.end(), InOverlay);
    QList<ShownText> shown;
    for (QQuickItem *item : texts) {
        if (InOverlay(item) != dialogOpen)
            continue;
        const QRect rect = ShownRect(item, shot.size());
        ShownText text { OwnerOf(item), TextOf(item), {}, MostFrequentColour(shot, rect) };
        text.colour
            = Contrast::Composite(item->property("color").value<QColor>(), OpacityOf(item), text.background);
        text.coverage = Coverage(shot, rect, text.colour, text.background);
        shown << text;
    }
    return shown;
}

// Generous enough for a loaded machine: every wait ends as soon as its condition holds.
constexpr int WaitLimit = 30000;

class ThemedFaces : public AppFixture<DialogHost>, public testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        GlobalValues::IsConnected = false;
        GlobalValues::firmwareUpdate = false;
        SettingsViewModel::Instance().setAdvancedConfig(true);
        SettingsViewModel::Instance().setSelectedTheme(QString::fromLatin1(GetParam()));
        app = std::make_unique<App>();
        dialogs->Attach(app->Window());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
        show("ConnectPage");
    }
    void TearDown() override
    {
        GlobalValues::IsConnected = false;
        GlobalValues::firmwareUpdate = false;
        AppFixture::TearDown();
        SettingsViewModel::Instance().setSelectedTheme(QStringLiteral("Default"));
    }

    const Theme &theme() const { return *GlobalValues::CurrentTheme; }
    // The visible element of that name, once it shows.
    QQuickItem *item(const QString &objectName) const
    {
        QQuickItem *found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QObject *object : Descendants(app->Window()->contentItem()))
                    if (auto *shown = qobject_cast<QQuickItem *>(object);
                        shown && shown->objectName() == objectName && shown->isVisible())
                        found = shown;
                return found != nullptr;
            },
            WaitLimit);
        EXPECT_NE(found, nullptr) << "nothing named " << objectName.toStdString() << " shows";
        return found;
    }
    template <class Page> Page &page() const { return *qobject_cast<Page *>(app->MainPage().CurrentPage()); }

    // Shows a new page of that type and waits until it has slid in.
    void show(const QString &type)
    {
        app->MainPage().Show(type);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QQuickItem *root = app->Window()->contentItem();
                const auto *shown = Find<QQuickItem>(root, QStringLiteral("navigationPage"))
                                        ->property("currentPage")
                                        .value<QQuickItem *>();
                return shown && shown->objectName() == type
                    && !Find<QQuickItem>(root, QStringLiteral("pageStack"))->property("busy").toBool();
            },
            WaitLimit));
    }

    // Renders the face once its popups have opened, keeps the render and checks each text.
    QImage check(const QString &face)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (QObject *object : Descendants(app->Window()->contentItem()))
                    if (object->inherits("QQuickPopup") && object->property("visible").toBool()
                        && !object->property("opened").toBool())
                        return false;
                return true;
            },
            WaitLimit))
            << "a dialog still opens";
        QImage shot = app->Window()->grabWindow();
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/faces");
        QDir().mkpath(folder);
        const QString name = QString::fromLatin1(GetParam()).toLower().replace(' ', '-') + '-' + face;
        EXPECT_TRUE(shot.save(folder + '/' + name + QStringLiteral(".png")));

        texts = ShownTexts(app->Window(), shot);
        EXPECT_FALSE(texts.isEmpty()) << face.toStdString();
        for (const ShownText &text : std::as_const(texts)) {
            SCOPED_TRACE(face.toStdString() + ": " + text.describe());
            EXPECT_GE(text.coverage, 0.6) << "not drawn in the colour it has";
            if (!FixedPairs.contains(text.owner)) {
                EXPECT_GE(text.contrast(), Contrast::Readable);
            }
        }
        return shot;
    }

    const ShownText *textOf(const QString &owner) const
    {
        for (const ShownText &text : texts)
            if (text.owner == owner)
                return &text;
        ADD_FAILURE() << "no text of " << owner.toStdString() << " shows";
        return nullptr;
    }

    // A disabled button is drawn in the theme's disabled colours, an enabled one apart from them.
    void expectLooks(const QImage &shot, const QString &button, bool enabled)
    {
        SCOPED_TRACE(button.toStdString());
        QQuickItem *control = item(button);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->isEnabled(), enabled);
        const QColor fill = MostFrequentColour(shot, ShownRect(control, shot.size()));
        const ShownText *text = textOf(button);
        ASSERT_NE(text, nullptr);
        if (enabled) {
            EXPECT_FALSE(Near(fill, theme().DisabledColor(), 16)) << fill.name().toStdString();
            EXPECT_FALSE(Near(text->colour, theme().DisabledTextColor(), 16)) << text->describe();
        } else {
            EXPECT_TRUE(Near(fill, theme().DisabledColor(), 4)) << fill.name().toStdString();
            EXPECT_TRUE(Near(text->colour, theme().DisabledTextColor(), 4)) << text->describe();
        }
    }

    // A dialog's face: its texts read, and the page behind it is masked dark.
    QImage checkDialog(const QString &face, const QColor &unmasked)
    {
        QImage shot = check(face);
        const QPoint corner(shot.width() - 10, shot.height() - 10);
        EXPECT_LE(Contrast::RelativeLuminance(shot.pixelColor(corner)),
            0.35 * Contrast::RelativeLuminance(unmasked))
            << face.toStdString() << ": the mask is " << shot.pixelColor(corner).name().toStdString();
        return shot;
    }

    void clickShown(const QString &objectName)
    {
        QQuickItem *button = item(objectName);
        ASSERT_NE(button, nullptr);
        Click(button);
    }

    QList<ShownText> texts;
};

Payloads::Read::DeviceConfig ReadRobot()
{
    Payloads::Read::DeviceConfig device;
    device.HWVersion = QStringLiteral("12");
    device.SWVersion = QStringLiteral("0.93");
    device.MemorySensor = 100;
    device.BatteryLimitLow = 12000;
    device.BatteryLimitHigh = 16000;
    return device;
}

std::shared_ptr<BluetoothDevice> FoundRobot(const QString &name, bool paired)
{
    auto device = std::make_shared<BluetoothDevice>();
    device->Name = name;
    device->Id = QStringLiteral("id-") + name;
    device->IsPaired = paired;
    return device;
}

TEST_P(ThemedFaces, EveryTextReadsAndDisabledButtonsLookDisabled)
{
    QImage shot = check(QStringLiteral("connect-search"));
    expectLooks(shot, QStringLiteral("searchButton"), true);

    clickShown(QStringLiteral("searchButton"));
    item(QStringLiteral("searchProgress"));
    shot = check(QStringLiteral("connect-searching"));
    expectLooks(shot, QStringLiteral("searchButton"), false);

    const auto found = std::make_shared<BluetoothDeviceList>(BluetoothDeviceList {
        FoundRobot(QStringLiteral("WEXA-12"), true), FoundRobot(QStringLiteral("WEXA-7"), false) });
    GlobalEvent::FireDeviceListUpdatedHandler(nullptr, { found, Operation::Added });
    GlobalEvent::FireDeviceListSearchCompleteHandler(nullptr, { found, Operation::Completed });
    item(QStringLiteral("deviceListCell_WEXA-7"));
    check(QStringLiteral("connect-list"));

    GlobalValues::IsConnected = true;
    GlobalValues::Info->setDeviceInfo(ReadRobot());
    Payloads::Read::Sensor sensor;
    sensor.SensorBattery = 14000;
    GlobalValues::Info->setSensor(sensor);
    GlobalValues::Info->UpdateBatteryPercentage();
    GlobalValues::Notifier->SetConnectedDeviceName(QStringLiteral("WEXA-12"));
    GlobalValues::Notifier->SetIndicatorColor(theme().SuccessColor().name());
    show(QStringLiteral("ConnectPage"));
    item(QStringLiteral("informationGrid"));
    check(QStringLiteral("connect-card"));
    ASSERT_NE(textOf(QStringLiteral("robotName")), nullptr);

    GlobalValues::firmwareUpdate = true;
    show(QStringLiteral("ConnectPage"));
    item(QStringLiteral("updateNotice"));
    check(QStringLiteral("connect-firmware-update"));

    show(QStringLiteral("ConfigurePage"));
    shot = check(QStringLiteral("configure-firmware-update"));
    for (const char *button : { "loadConfigButton", "uploadConfigButton", "saveConfigButton" })
        expectLooks(shot, QString::fromLatin1(button), false);
    for (const char *button : { "resetConfigButton", "defaultConfigButton", "readConfigButton" })
        expectLooks(shot, QString::fromLatin1(button), true);

    const auto plotRecords = [this] {
        QList<Payloads::Read::SensorAndDiagnostics> records(600);
        for (int i = 0; i < records.size(); ++i) {
            records[i].Sample = i;
            records[i].SensorDepth = int32_t(1000 + 800 * std::sin(i / 40.0));
        }
        auto &evaluate = page<Pages::DiagnosticsPage>();
        evaluate.viewModel()->setReadLogs2(records);
        evaluate.viewModel()->setLogsVersion(93);
        evaluate.UpdateGraph(93, QStringLiteral("SensorDepth"));
        // The chart draws its scene in a later frame.
        QQuickItem *chart = item(QStringLiteral("chartView"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage shot = app->Window()->grabWindow();
                const QRect area = ShownRect(chart, shot.size());
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        if (Near(shot.pixelColor(x, y), QColor(5, 57, 74), 8))
                            return true;
                return false;
            },
            WaitLimit))
            << "no line drawn";
    };
    show(QStringLiteral("DiagnosticsPage"));
    plotRecords();
    shot = check(QStringLiteral("evaluate-firmware-update"));
    expectLooks(shot, QStringLiteral("downloadDataButton"), false);

    GlobalValues::firmwareUpdate = false;
    show(QStringLiteral("ConfigurePage"));
    page<Pages::ConfigurePage>().Row(0)->SetEntryText(QString());
    shot = check(QStringLiteral("configure"));
    for (const char *button : { "loadConfigButton", "uploadConfigButton", "saveConfigButton" })
        expectLooks(shot, QString::fromLatin1(button), true);
    ASSERT_NE(textOf(QStringLiteral("newValue0")), nullptr) << "the placeholder";
    EXPECT_EQ(textOf(QStringLiteral("newValue0"))->text, page<Pages::ConfigurePage>().Row(0)->Label());

    show(QStringLiteral("DiagnosticsPage"));
    plotRecords();
    shot = check(QStringLiteral("evaluate"));
    expectLooks(shot, QStringLiteral("downloadDataButton"), true);

    show(QStringLiteral("SettingsPage"));
    const QImage settings = check(QStringLiteral("settings"));
    const QColor unmasked = settings.pixelColor(settings.width() - 10, settings.height() - 10);

    QCoro::Task<void> alert = dialogs->DisplayAlert(QStringLiteral("No WEXA found"),
        QStringLiteral("WEXA was not found. Please make sure robot is powered on."), QStringLiteral("Ok"));
    item(QStringLiteral("dialogMessage"));
    checkDialog(QStringLiteral("alert"), unmasked);
    clickShown(QStringLiteral("dialogCancel"));
    Await(std::move(alert), std::chrono::seconds(5));

    QCoro::Task<bool> confirm = dialogs->DisplayConfirm(QStringLiteral("Partial download"),
        QStringLiteral("The download stopped before the whole file could be retrieved."),
        QStringLiteral("Yes"), QStringLiteral("No"));
    item(QStringLiteral("dialogAccept"));
    checkDialog(QStringLiteral("confirm"), unmasked);
    clickShown(QStringLiteral("dialogCancel"));
    EXPECT_FALSE(Await(std::move(confirm), std::chrono::seconds(5)));

    QCoro::Task<std::optional<QString>> prompt = dialogs->DisplayPrompt(QStringLiteral("Name"),
        QStringLiteral("Please assign a name to the configuration:"), QStringLiteral("OK"),
        QStringLiteral("Cancel"), QStringLiteral("Configuration name"), false);
    item(QStringLiteral("dialogInput"));
    checkDialog(QStringLiteral("prompt"), unmasked);
    clickShown(QStringLiteral("dialogCancel"));
    EXPECT_EQ(Await(std::move(prompt), std::chrono::seconds(5)), std::nullopt);

    QCoro::Task<QString> sheet = dialogs->DisplayActionSheet(QStringLiteral("Please select configuration: "),
        QStringLiteral("Cancel"), QStringLiteral("Erase"),
        { QStringLiteral("Latest"), QStringLiteral("Harbour") });
    item(QStringLiteral("sheetButton_Harbour"));
    checkDialog(QStringLiteral("action-sheet"), unmasked);
    clickShown(QStringLiteral("sheetButton_Harbour"));
    EXPECT_EQ(Await(std::move(sheet), std::chrono::seconds(5)), QStringLiteral("Harbour"));

    {
        const auto busy = dialogs->ShowBusy(QStringLiteral("Reading from WEXA..."));
        item(QStringLiteral("dialogTitle"));
        checkDialog(QStringLiteral("busy"), unmasked);
    }

    auto progress = dialogs->ShowProgress(
        QStringLiteral("Downloading Sensor Data"), QStringLiteral("Cancel Download"), [] {});
    progress->SetPercentage(40);
    item(QStringLiteral("progressCancel"));
    shot = checkDialog(QStringLiteral("progress"), unmasked);
    expectLooks(shot, QStringLiteral("progressCancel"), true);
    clickShown(QStringLiteral("progressCancel"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !item(QStringLiteral("progressCancel"))->isEnabled(); }, WaitLimit));
    shot = checkDialog(QStringLiteral("progress-cancelled"), unmasked);
    expectLooks(shot, QStringLiteral("progressCancel"), false);
    progress.reset();
}

// A settings file naming no known theme: the default theme, and its name in the theme picker.
TEST_P(ThemedFaces, TheThemePickerShowsTheThemeInUse)
{
    show(QStringLiteral("SettingsPage"));
    const QString picked = item(QStringLiteral("themePicker"))->property("displayText").toString();
    const QString named = QString::fromLatin1(GetParam());
    EXPECT_EQ(picked, SettingsViewModel::Instance().AvailableThemes().contains(named) ? named : "Default");
    if (picked == QLatin1String("Default")) {
        EXPECT_NE(dynamic_cast<const DefaultTheme *>(GlobalValues::CurrentTheme), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemedFaces, testing::Values("Default", "Dark", "High Contrast", "Sepia"),
    [](const testing::TestParamInfo<const char *> &info) {
        return QString::fromLatin1(info.param).remove(' ').toStdString();
    });

} // namespace
