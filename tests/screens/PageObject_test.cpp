#include "../link/RobotLink.h"
#include "ScreensFixtures.h"
#include "core/Logging.h"
#include "link/BluetoothCommunication.h"
#include "link/GlobalEvent.h"
#include "screens/MainPage.h"
#include "screens/PageObject.h"
#include "screens/RobotAction.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <optional>

// Pages replaced while one of their handlers waits or runs inside a raise: nothing of the page is
// touched once it is gone (the debug build runs these under AddressSanitizer).
namespace {

// What the pages did, kept outside them: it outlives every page.
QStringList journal;

// A page that reads the operating configuration and notes each link loss. Its first handler of the
// loss does what the test says, which may replace the page.
class ProbePage : public PageObject {
public:
    explicit ProbePage(QString name)
        : name(std::move(name))
    {
        Subscribe(GlobalEvent::LinkLost, [this](QObject *, const LinkLostEventArgs &) {
            journal << this->name + " lost";
            if (onLost)
                onLost();
        });
        Subscribe(GlobalEvent::LinkLost, [this](QObject *, const LinkLostEventArgs &) {
            journal << this->name + " lost, second handler";
        });
    }

    void Read() { Start(read()); }

    static inline std::function<void()> onLost;

private:
    QCoro::Task<void> read()
    {
        const auto action = RobotAction::TryBegin();
        if (!action)
            co_return;
        answer = co_await Step(BluetoothCommunication::SendPacketAndWaitForReply(
            DataOverhead::WrapDataOverHead(false, MessageType::Operating_Config)));
        journal << name + " read " + QString::number(answer.size()) + " bytes";
    }

    QString name;
    QByteArray answer;
};

class PageLife : public ScreensTest::ServicesFixture<> {
protected:
    PageLife()
    {
        GlobalValues::Settings = &SettingsViewModel::Instance();
        journal.clear();
        ProbePage::onLost = nullptr;
        shell.emplace();
    }
    ~PageLife() override
    {
        shell.reset();
        freeReplacedPages();
        ProbePage::onLost = nullptr;
        GlobalValues::Settings = nullptr;
    }

    // The shell replaces its page with a probe of that name.
    void show(const QString &name) { shell->Replace(name, std::make_unique<ProbePage>(name)); }
    ProbePage *shown() { return static_cast<ProbePage *>(shell->CurrentPage()); }
    // The pages the shell let go of are freed.
    static void freeReplacedPages() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static void raiseLinkLost()
    {
        GlobalEvent::FireLinkLostHandler(nullptr, LinkLostEventArgs { QStringLiteral("test") });
    }

    // Made once the settings are there: the menu reads them.
    std::optional<Pages::MainPage> shell;
};

TEST_F(PageLife, HandlerWaitingOnAnExchangeEndsAtItsStepWhenThePageIsReplaced)
{
    RobotOptions options;
    options.Faults.AnswerDelayMilliseconds = 200;
    RobotLink link(options);
    show("First");
    shown()->Read();
    ASSERT_TRUE(RobotAction::Running());
    show("Second");
    freeReplacedPages();
    ASSERT_TRUE(ProcessEventsUntil([] { return !RobotAction::Running(); }));
    EXPECT_EQ(link.ReceivedPackets().size(), 1) << "the exchange itself runs to its end";
    EXPECT_EQ(journal, QStringList()) << "nothing after the step ran";
    EXPECT_TRUE(link.dialogs->toasts().isEmpty()) << "a page that left ends its handler quietly";

    shown()->Read();
    ASSERT_TRUE(ProcessEventsUntil([] { return !RobotAction::Running(); }));
    EXPECT_EQ(journal, QStringList({ "Second read 38 bytes" }));
}

TEST_F(PageLife, PageReplacedByItsOwnHandlerInARaiseHearsNoMoreOfIt)
{
    show("First");
    ProbePage::onLost = [this] {
        ProbePage::onLost = nullptr;
        show("Second");
    };
    raiseLinkLost();
    EXPECT_EQ(journal, QStringList({ "First lost" }))
        << "neither the first page's second handler nor the page that came during the raise ran";

    freeReplacedPages();
    journal.clear();
    raiseLinkLost();
    EXPECT_EQ(journal, QStringList({ "Second lost", "Second lost, second handler" }));
}

TEST_F(PageLife, ReplacedAndFreedPagesHaveNoSubscriptionsLeft)
{
    show("First");
    show("Second");
    shell->Show("Unknown page");
    EXPECT_EQ(shell->CurrentPage(), nullptr);
    freeReplacedPages();
    raiseLinkLost();
    EXPECT_EQ(journal, QStringList());
}

} // namespace
