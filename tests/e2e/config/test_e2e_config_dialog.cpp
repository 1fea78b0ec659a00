// A new operator sets the console up in its configuration dialog: the real
// console starts with no SIP account, says so and opens the dialog; the
// account is typed in with the real keyboard and saved with the mouse.
//
//   operator (xdotool)        console                     sipp PBX
//      |                         |  message 0007, dialog     |
//      |  types user, login,     |                           |
//      |  password, domain,      |                           |
//      |  proxy; clicks Save --> |  settings saved           |
//      |                         |  --- REGISTER 2001 -----> |
//      |                         |  <-- 200 OK ------------- |
//      |                         |  STATE_ONLINE             |
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "DesktopSession.h"
#include "SippPeer.h"

namespace
{

// The stored value of [section] key of Config_Main.ht once it equals
// expected, or the last value read after nTimeoutMs.
QString WaitForStored(DesktopSession &s, const char *section, const char *key,
                      const QString &expected, int nTimeoutMs = 10000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QString value;
    do {
        QString output;
        if (s.Sandbox().Configure({"get", "main", section, key}, &output))
            value = output.trimmed();
        if (value == expected)
            break;
        QThread::msleep(100);
    } while (elapsed.elapsed() < nTimeoutMs);
    return value;
}

struct TTypedField {
    const char *widget;
    QString text;
};

TEST(ConfigurationDialogE2E, NewOperatorTypesTheAccountAndThePhoneRegisters)
{
    DesktopSession s;
    s.options.ctiManager = false;
    s.options.waitOnline = false;
    s.options.waitMainWindow = false;
    // The account the session would configure, emptied again.
    for (const char *key : {"SIPName", "SIPAuthLogin", "SIPAuthPassword", "SIPDomain", "SIPProxy"})
        s.options.settings << QStringList{"set", "main", "SIP", key, ""};
    ASSERT_TRUE(s.Start()) << s.Report();

    ASSERT_TRUE(s.WaitForMessage(QStringLiteral("info"), QStringLiteral("0007"))) << s.Report();
    ASSERT_TRUE(s.WaitForWidget(
        QStringLiteral("frmConfiguration/pgcConfiguration/tabAccount/grpSIPAccount/txtUserName"),
        20000))
        << s.Report();
    const QList<quint64> dialogs = s.Display().FindWindows(QStringLiteral(" - Nuo Console$"));
    ASSERT_EQ(dialogs.size(), 1) << s.Report();
    ASSERT_TRUE(s.Display().Focus(dialogs.first())) << s.Report();
    // Nothing registers before the operator saves.
    EXPECT_TRUE(s.PeerRequests().isEmpty());

    const QString proxy = QStringLiteral("127.0.0.1:") + QString::number(s.Pbx().nPort);
    const TTypedField fields[] = {
        {"txtUserName", QStringLiteral("2001")},
        {"txtAuthLogin", QStringLiteral("2001")},
        {"txtAuthPassword", QStringLiteral("pw2001")},
        {"txtDomain", QStringLiteral("127.0.0.1")},
        {"txtSIPProxy1", proxy},
    };
    for (const TTypedField &field : fields) {
        ASSERT_TRUE(s.ClickWidget(QString::fromLatin1(field.widget))) << s.Report();
        ASSERT_TRUE(s.Type(field.text)) << s.Report();
    }
    const DesktopMark beforeSave = s.Now();
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("cmdAccountSave"))) << s.Report();

    SipRequest registration;
    ASSERT_TRUE(s.WaitForPeerRequest(QStringLiteral("REGISTER"), QString(), beforeSave,
                                     &registration, 20000))
        << s.Report();
    EXPECT_TRUE(registration.sText.contains(QStringLiteral("sip:2001@127.0.0.1")))
        << registration.sText.toStdString();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_ONLINE"), beforeSave, 20000))
        << s.Report();

    // The enciphered file holds what was typed.
    const struct {
        const char *key;
        QString expected;
    } stored[] = {
        {"SIPName", QStringLiteral("2001")},
        {"SIPAuthLogin", QStringLiteral("2001")},
        {"SIPAuthPassword", QStringLiteral("pw2001")},
        {"SIPDomain", QStringLiteral("127.0.0.1")},
        {"SIPProxy", proxy},
    };
    for (const auto &value : stored) {
        QString output;
        ASSERT_TRUE(s.Sandbox().Configure({"get", "main", "SIP", value.key}, &output))
            << value.key << ": " << output.toStdString();
        EXPECT_EQ(output.trimmed(), value.expected) << value.key;
    }
    EXPECT_EQ(s.StopConsole(), 0);
}

// The gear button of a registered console opens the dialog on the sound
// cards; choosing another ringing card is saved at once.
TEST(ConfigurationDialogE2E, GearButtonOpensTheDevicesPageAndSavesTheRingingCard)
{
    DesktopSession s;
    s.options.ctiManager = false;
    ASSERT_TRUE(s.Start()) << s.Report();
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("pnlTelephonyConfig"))) << s.Report();
    // Visible only when the Devices page is the one shown.
    ASSERT_TRUE(s.WaitForWidget(QStringLiteral("tabDevices/grpAudioRing/lstAudioRing")))
        << s.Report();

    // The list opens with the system's default device; the card after it
    // is the headset; the ringer is stored now.
    WidgetPlace ring;
    ASSERT_TRUE(s.FindWidget(QStringLiteral("lstAudioRing"), &ring)) << s.Report();
    // Rows are 15 to 28 pixels high: 28 pixels down is in the second row.
    ASSERT_TRUE(s.Display().Click(ring.rect.topLeft() + QPoint(40, 28))) << s.Report();
    const DesktopMark beforeSave = s.Now();
    ASSERT_TRUE(s.ClickWidget(QStringLiteral("cmdDevicesSave"))) << s.Report();

    EXPECT_EQ(WaitForStored(s, "AUDIO", "DeviceRing",
                            QStringLiteral("PulseAudio Unknown: Headset_Speaker")),
              QStringLiteral("PulseAudio Unknown: Headset_Speaker"))
        << s.Report();
    // Only a sound card changed: the telephone is not restarted.
    EXPECT_FALSE(s.WaitForLog(QStringLiteral("State: STATE_REGISTERING"), beforeSave, 1500))
        << s.Report();
    // The dialog is gone and the console goes on.
    EXPECT_TRUE(s.Display().FindWindows(QStringLiteral(" - Nuo Console$")).isEmpty());
    EXPECT_TRUE(s.ConsoleRunning());
    EXPECT_EQ(s.StopConsole(), 0);
}

}  // namespace
