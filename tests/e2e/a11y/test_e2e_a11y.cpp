// What a screen reader sees of the real console: the window under Xvfb on
// the AT-SPI bus of a private D-Bus session (the test runs inside
// dbus-run-session), read by atspi_tree.py through pyatspi. Every action-bar
// control is a focusable push button with a name; an extension card's name
// and state follow the CTI feed; the current-call panel names the caller
// while the phone rings.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <functional>

#include "DesktopSession.h"
#include "SippPeer.h"

namespace
{

struct TNode {
    QString role, name, description, states;
};

// The accessibility tree of the console, one node per line of the script.
QList<TNode> Tree(QString *error)
{
    QProcess script;
    script.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(NUO_A11Y_SCRIPT), QStringLiteral("Nuo Console")});
    if (!script.waitForFinished(30000) || script.exitCode() != 0) {
        *error = QString::fromUtf8(script.readAllStandardError());
        return {};
    }
    QList<TNode> nodes;
    for (const QString &line : QString::fromUtf8(script.readAllStandardOutput()).split('\n')) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 4)
            nodes.append({f[0], f[1], f[2], f[3]});
    }
    return nodes;
}

const TNode *Named(const QList<TNode> &nodes, const QString &name)
{
    for (const TNode &node : nodes) {
        if (node.name == name)
            return &node;
    }
    return nullptr;
}

// Reads the tree until check holds (the bridge and the feed take a moment).
bool WaitForTree(const std::function<bool(const QList<TNode> &)> &check, QString *error,
                 int nTimeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < nTimeoutMs) {
        if (check(Tree(error)))
            return true;
        QThread::msleep(500);
    }
    return false;
}

}  // namespace

TEST(DesktopAccessibility, ScreenReadersSeeButtonsCardsAndTheCaller)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        << "run inside dbus-run-session";
    DesktopSession s;
    s.Sandbox().env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    s.options.ctiScript = QStringLiteral(
        "peer 20001 registered\npeer 20002 registered\npeer 20003 registered\n"
        "peer 20004 registered\nwait 12000\npeer 20002 up\n");
    ASSERT_TRUE(s.Start()) << s.Report();

    QString error;
    // The action bar (Portuguese hints with their keys).
    const QStringList buttons = {
        "Auto Atendimento (F7)", "DND (Não Perturbe) (F6)",  "Colocar em Espera (F2)",
        "Gravar (F5)",           "Correio de Voz",           "Controle de Áudio (F9)",
        "Teclado de Discagem (F8)", "Mute Microfone (F3)",
        "Discar / Atender (Enter), Desligar (F4)"};
    QList<TNode> tree;
    ASSERT_TRUE(WaitForTree(
        [&](const QList<TNode> &nodes) {
            tree = nodes;
            return Named(nodes, buttons.last()) != nullptr;
        },
        &error))
        << error.toStdString() << s.Report();
    for (const QString &name : buttons) {
        const TNode *node = Named(tree, name);
        ASSERT_NE(node, nullptr) << name.toStdString();
        EXPECT_EQ(node->role, QStringLiteral("push button")) << name.toStdString();
        EXPECT_TRUE(node->states.contains(QStringLiteral("focusable"))) << name.toStdString();
    }

    // Extension 20002: available, then busy as the feed says.
    const QString card = QStringLiteral("Ramal 20002");
    const auto cardState = [&](const QList<TNode> &nodes, const QString &state) {
        for (const TNode &node : nodes) {
            if (node.name.startsWith(card) && node.description == state)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(WaitForTree([&](const QList<TNode> &n) { return cardState(n, "disponível"); },
                            &error))
        << error.toStdString();
    EXPECT_TRUE(WaitForTree([&](const QList<TNode> &n) { return cardState(n, "ocupado"); },
                            &error))
        << error.toStdString();

    // A call rings: the current-call panel names the caller.
    QString output;
    ASSERT_TRUE(s.Sandbox().Configure({"get", "main", "NETWORK", "SIPPort"}, &output));
    SippPeer caller(QStringLiteral("uac_call.xml"));
    caller.bRtpEcho = false;
    caller.SetKey(QStringLiteral("outcome"), QStringLiteral("reject"));
    const DesktopMark mark = s.Now();
    ASSERT_TRUE(caller.StartClient(QStringLiteral("127.0.0.1:") + output.trimmed()))
        << caller.Report().toStdString();
    ASSERT_TRUE(s.WaitForLog(QStringLiteral("State: STATE_RINGING"), mark)) << s.Report();
    EXPECT_TRUE(WaitForTree(
        [](const QList<TNode> &nodes) {
            const TNode *panel = Named(nodes, QStringLiteral("Chamada atual"));
            return panel && panel->description.startsWith(QStringLiteral("Chamada de "));
        },
        &error, 10000))
        << error.toStdString();
    ASSERT_TRUE(s.Focus());
    ASSERT_TRUE(s.Key({QStringLiteral("Escape")})) << s.Report();
    EXPECT_TRUE(caller.Finish(20000)) << caller.Report().toStdString();
    EXPECT_EQ(s.StopConsole(), 0) << s.Report();
}
