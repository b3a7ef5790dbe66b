/*
 * Connects the rows of the configure table to the shared configuration model and runs the page's
 * actions as coroutines. Typed text goes through writeEntry into the edited view, and model
 * changes come back through the handler set up in follow, which redraws one column. The invokable
 * actions that wait for the robot, the database or a dialog are started inside reportingFailure,
 * which turns an exception into a log entry and a toast. Row index and parameter index are the
 * same number throughout, and the checks depend on that. Loading and resetting put the new record
 * in place first and show its mode afterwards.
 */
#include "screens/ConfigurePage.h"

#include "core/ErrorText.h"
#include "core/IDialogs.h"
#include "core/Logging.h"
#include "core/OutsideText.h"
#include "core/ServiceRegistry.h"
#include "core/Toast.h"
#include "screens/App.h"
#include "screens/ConfigViewModel.h"
#include "screens/EntryNumbers.h"
#include "screens/RobotAction.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "storage/WEXADatabase.h"

#include <QLocale>
#include <algorithm>

namespace Pages {
namespace {

IDialogs &dialogs()
{
    return ServiceRegistry::Get<IDialogs>();
}

// GlobalValues::Settings must be set before the page is built or any of its actions run.
QString depthUnit()
{
    return GlobalValues::Settings->DepthUnit();
}

// A handler whose database or robot failed: the user is told what did not happen and why, the log
// keeps the whole error, and the columns stay as the handler left them before the failure.
QCoro::Task<void> reportingFailure(QCoro::Task<void> handler, QString whatFailed)
{
    try {
        // The task and the text are parameters taken by value, so they live in this coroutine's
        // frame for as long as the handler is suspended.
        co_await std::move(handler);
    } catch (const PageGone &) {
        // Kept ahead of the general handler so that a page that has gone is not logged and shown
        // as a failed action.
        throw;
    } catch (const std::exception &error) {
        Logging::WriteToLogs(whatFailed + QStringLiteral(".\n") + ErrorText::Full(error));
        Toast::ShowToast(
            QStringLiteral("failure"), whatFailed + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
}

} // namespace

ConfigurePage::ConfigurePage(QObject *parent)
    : PageObject(parent)
    , editingEnabled(!GlobalValues::firmwareUpdate)
{
    // The rows are created in table order, which makes a row's position the parameter index used
    // by failingRows. They have to exist before follow runs, since it fills them at once.
    for (const ConfigViewModel::Field &field : ConfigViewModel::GetListOfFields()) {
        const QString propertyName = field.Property;
        // The callback copies the property name because the loop's field is gone by the time the
        // user types.
        rows << new ConfigureRow(
            field.Label, propertyName,
            [this, propertyName](const QString &text) { writeEntry(propertyName, text); }, this);
    }
    follow(GlobalValues::Config);
    // The handler takes the model from GlobalValues::Config and not from the event, so Config must
    // already point to the new model when the event is raised.
    Subscribe<GlobalValues::ConfigReplacedEventArgs>(
        GlobalValues::ConfigReplaced, [this](QObject *, const auto &) { follow(GlobalValues::Config); });
}

ConfigurePage::~ConfigurePage() = default;

void ConfigurePage::follow(ConfigViewModel *model)
{
    // Ends the link to the previous model, so its changes no longer redraw the columns. On the
    // first call the connection is still empty and disconnect does nothing.
    disconnect(followed);
    viewModel = model;
    // The show methods dereference both views, so absent ones are filled with defaults. This
    // happens before the connection is made; the two explicit calls below then draw each column.
    if (!viewModel->OldOptConfig())
        viewModel->setOldOptConfig(std::make_unique<OperatingConfigView>(depthUnit()));
    if (!viewModel->NewOptConfig())
        viewModel->setNewOptConfig(std::make_unique<OperatingConfigView>(depthUnit()));
    // The texts compared are the names the model's setters announce. Other names, such as
    // SelectedItem, redraw nothing. With the page as context object, Qt drops the connection when
    // the page is destroyed.
    followed = connect(
        viewModel, &BaseViewModel::PropertyChanged, this, [this](QObject *, const QString &propertyName) {
            if (propertyName == QLatin1String("OldOptConfig"))
                showCurrentConfig();
            else if (propertyName == QLatin1String("NewOptConfig"))
                showNewConfig();
        });
    showCurrentConfig();
    showNewConfig();
    emit ViewModelChanged();
}

void ConfigurePage::showCurrentConfig()
{
    for (ConfigureRow *parameter : std::as_const(rows)) {
        // The view is read by property name. An unknown name gives an invalid QVariant, which
        // toFloat() turns into 0, so a misspelled name shows as a zero and not as an error.
        parameter->ShowCurrent(
            ShownNumber(viewModel->OldOptConfig()->property(parameter->PropertyName().toLatin1()).toFloat()));
    }
}

void ConfigurePage::showNewConfig()
{
    for (ConfigureRow *parameter : std::as_const(rows)) {
        parameter->ShowEntry(
            ShownNumber(viewModel->NewOptConfig()->property(parameter->PropertyName().toLatin1()).toFloat()));
    }
}

// Stores the typed number in the edited view. It does not announce NewOptConfig itself, which
// would make showNewConfig rewrite the entry being typed.
void ConfigurePage::writeEntry(const QString &propertyName, const QString &text)
{
    // Text that is no number leaves the value as it was; the check then refuses the entry.
    if (const std::optional<float> value = ReadNumber(text))
        viewModel->NewOptConfig()->setProperty(propertyName.toLatin1(), *value);
}

void ConfigurePage::OnUpdateClick()
{
    // The failure text has no full stop because reportingFailure adds ": " and the reason for the
    // toast, and ".\n" and the whole error for the log.
    Start(
        reportingFailure(ReadOperationConfig(), QStringLiteral("Could not read the robot's configuration")));
}

void ConfigurePage::LoadSavedConfig()
{
    Start(reportingFailure(loadSavedConfig(), QStringLiteral("Could not load a saved configuration")));
}

void ConfigurePage::SaveConfiguration()
{
    Start(reportingFailure(saveConfiguration(), QStringLiteral("Could not save the configuration")));
}

void ConfigurePage::ResetConfiguration()
{
    Start(reportingFailure(resetConfiguration(), QStringLiteral("Could not load the last configuration")));
}

void ConfigurePage::UploadConfiguration()
{
    Start(reportingFailure(uploadConfiguration(), QStringLiteral("Could not upload the configuration")));
}

QCoro::Task<void> ConfigurePage::ReadOperationConfig()
{
    // The action and the busy display are locals, so they are held until the coroutine ends,
    // whichever way it is left. Without an action nothing is requested from the robot.
    const auto action = RobotAction::TryBegin();
    if (!action)
        co_return;
    const auto busy = dialogs().ShowBusy(QStringLiteral("Reading from WEXA..."));
    const auto read = co_await Step(ConfigViewModel::GetConfigViewModel());
    if (!read) {
        Toast::ShowToast(QStringLiteral("failure"), QStringLiteral("The Robot isn't responding."));
        Logging::WriteToLogs(QStringLiteral("Failed to retrieve operating configuration from robot."));
        co_return;
    }
    // The model just read serves as a carrier: its robot record is shared into a new view, and its
    // edited half is dropped. The user's unsaved entries in the other column therefore stay as
    // they are.
    viewModel->setOldOptConfig(
        std::make_unique<OperatingConfigView>(read->OldOptConfig()->OptConfig(), depthUnit()));
    viewModel->OldOptConfigChanged();
    // GlobalValues::Config is this page's view model already: the page follows every replacement.
    Toast::ShowToast(QStringLiteral("info"), QStringLiteral("Success"));
    Logging::WriteToLogs(QStringLiteral("Retrieved operating configuration from robot."));
}

QCoro::Task<void> ConfigurePage::loadSavedConfig()
{
    const QList<DatabaseOperatingConfig> stored = co_await Step(App::Database().GetConfigsAsync());
    if (stored.isEmpty()) {
        Toast::ShowToast(QStringLiteral("info"), QStringLiteral("No saved configurations found."));
        co_return;
    }
    // The sheet shows each name as text, escaped; the answer is matched back the same way.
    QStringList names;
    for (const DatabaseOperatingConfig &config : stored)
        names << OutsideText::Escaped(config.Name);
    const QString SelectedConfigName = co_await Step(dialogs().DisplayActionSheet(
        QStringLiteral("Please select configuration: "), QStringLiteral("Cancel"), QString(), names));
    // A blank answer or the caption of the Cancel button, in any letter case, leaves the edited
    // configuration unchanged.
    if (SelectedConfigName.trimmed().isEmpty()
        || SelectedConfigName.compare(QLatin1String("cancel"), Qt::CaseInsensitive) == 0)
        co_return;
    // The iterator points into the local list, which stays in the coroutine frame. If two names
    // read the same once escaped, the first in the list is taken.
    const auto chosen = std::find_if(
        stored.begin(), stored.end(), [&SelectedConfigName](const DatabaseOperatingConfig &config) {
            return OutsideText::Escaped(config.Name) == SelectedConfigName;
        });
    if (chosen == stored.end())
        co_return;
    viewModel->NewOptConfig()->setOptConfig(
        std::make_shared<Payloads::Read::OperatingConfig>(chosen->GetBase()));
    // Giving the existing view another record does not pass through the model's setter, so the
    // change is announced by hand to redraw the column.
    viewModel->NewOptConfigChanged();
    // Follows the record's replacement, as a named mode is written into whatever record the edited
    // view holds at this moment.
    viewModel->ShowMode(chosen->OperationModeCurrent);
    Logging::WriteToLogs(
        QStringLiteral("Set current configuration to \"%1\" from database.").arg(SelectedConfigName));
}

QCoro::Task<void> ConfigurePage::saveConfiguration()
{
    // Checked before the name is asked for, so the user does not name a configuration that is then
    // refused.
    if (co_await Step(UserInputHasErrors()))
        co_return;
    const std::optional<QString> name = co_await Step(dialogs().DisplayPrompt(QStringLiteral("Name"),
        QStringLiteral("Please assign a name to the configuration:"), QStringLiteral("OK"),
        QStringLiteral("Cancel"), QString(), false));
    if (!name || name->isEmpty())
        co_return;
    const QString shownName = OutsideText::Escaped(*name);
    // The database is searched with the name as typed; the escaped form is for the dialog and the
    // log.
    const std::optional<DatabaseOperatingConfig> existing
        = co_await Step(App::Database().GetConfigByNameAsync(*name));
    // The values are copied here, before the overwrite question, so the entry holds what was
    // edited at this point.
    DatabaseOperatingConfig ToSave(*viewModel->NewOptConfig()->OptConfig());
    ToSave.Name = *name;
    ToSave.Id = 0;
    // Taking over the stored Id makes the save address the entry that already has this name; a new
    // name keeps 0.
    if (existing) {
        ToSave.Id = existing->Id;
        const bool overwrite = co_await Step(dialogs().DisplayConfirm(QString(),
            shownName + QStringLiteral(" already exists. Do you want to override this configuration?"),
            QStringLiteral("Yes"), QStringLiteral("No")));
        if (!overwrite) {
            Logging::WriteToLogs(
                QStringLiteral("User will not overwrite configuration \"%1\"in database with new data.")
                    .arg(shownName));
            co_return;
        }
        Logging::WriteToLogs(
            QStringLiteral("User will overwrite configuration \"%1\"in database with new data.")
                .arg(shownName));
    }
    // A result of 1 counts as saved, and any other number is reported as a failure.
    if (co_await Step(App::Database().SaveConfigAsync(ToSave)) == 1) {
        Toast::ShowToast(QStringLiteral("success"), QStringLiteral("Configuration Saved"));
        Logging::WriteToLogs(QStringLiteral("Saved current configuration to database as ") + shownName);
    } else {
        Toast::ShowToast(QStringLiteral("failure"), QStringLiteral("Failed to save Configuration"));
        Logging::WriteToLogs(
            QStringLiteral("Failed to save current configuration to database as ") + shownName);
    }
}

QCoro::Task<void> ConfigurePage::resetConfiguration()
{
    const QList<DatabaseOperatingConfig> stored = co_await Step(App::Database().GetConfigsAsync());
    const QString notFound = QStringLiteral("Last configuration not found.");
    if (stored.isEmpty()) {
        Toast::ShowToast(QStringLiteral("info"), notFound);
        co_return;
    }
    // The upload keeps what it sent under "Latest". The search is case-sensitive, accepts the word
    // anywhere in a name and takes the first hit in stored order.
    const auto latest = std::find_if(stored.begin(), stored.end(),
        [](const DatabaseOperatingConfig &config) { return config.Name.contains(QLatin1String("Latest")); });
    if (latest == stored.end()) {
        Toast::ShowToast(QStringLiteral("info"), notFound);
        Logging::WriteToLogs(QStringLiteral("Could not retrieve \"Latest\" configuration from database."));
        co_return;
    }
    // A whole new view is set, so the setter carries the change and the current depth unit is
    // picked up. The mode is shown afterwards because it may write into this new record.
    viewModel->setNewOptConfig(std::make_unique<OperatingConfigView>(
        std::make_shared<Payloads::Read::OperatingConfig>(latest->GetBase()), depthUnit()));
    viewModel->ShowMode(latest->OperationModeCurrent);
    Logging::WriteToLogs(QStringLiteral("Set current configuration to latest that was uploaded to robot."));
}

// Replaces the edited column alone; the robot and the column with its configuration are not
// touched.
void ConfigurePage::DefaultConfiguration()
{
    viewModel->setNewOptConfig(std::make_unique<OperatingConfigView>(depthUnit()));
    viewModel->NewOptConfigChanged();
    Logging::WriteToLogs(QStringLiteral("Reset configuration to default."));
}

QList<int32_t> ConfigurePage::failingRows() const
{
    QList<int32_t> errors = viewModel->CheckNewConfig();
    // Unreadable text leaves the old number in the record, so the limit check cannot see it. If
    // the lower depth was a valid 10 and its entry is cleared, the record still holds 10 and
    // passes; this loop adds index 1. An index already listed is not added again.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!ReadNumber(Row(i)->EntryText()) && !errors.contains(static_cast<int32_t>(i)))
            errors << static_cast<int32_t>(i);
    return errors;
}

QCoro::Task<bool> ConfigurePage::UserInputHasErrors()
{
    const QList<int32_t> errors = failingRows();
    if (errors.isEmpty()) {
        // Clears the marks left by an earlier check that failed.
        for (qsizetype i = 0; i < rows.size(); ++i)
            Row(i)->SetFailing(false);
        co_return false;
    }
    const QString message = errors.size() == 1
        ? QStringLiteral(
            "A parameter outside the robot operating scope was defined. Please enter a valid parameter.")
        : QStringLiteral(
            "Parameters outside the robot operating scope was defined. Please enter valid parameters.");
    QString logText = QStringLiteral("Tries to set bad robot parameters:");
    // Walks the rows and not the error list: an index listed twice is then logged once, and rows
    // that are now valid lose their mark.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const bool failing = errors.contains(static_cast<int32_t>(i));
        Row(i)->SetFailing(failing);
        if (failing)
            logText += QStringLiteral("\t\t ") + Row(i)->EntryText() + QLatin1Char('\n');
    }
    Logging::WriteToLogs(logText);
    // The rows are marked before the wait, so the user sees them behind the alert; the caller
    // resumes after the alert is answered.
    co_await Step(dialogs().DisplayAlert(QStringLiteral("Parameter error"), message, QStringLiteral("Ok")));
    co_return true;
}

} // namespace Pages
