// nuo-sipua: drives the console's SIP user agent from JSON lines on stdin and
// prints results and events as JSON lines on stdout (for administrators and tests).
#include "CommandLine.h"
#include "SipuaCommands.h"
#include "TSIPUserAgent.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

// Writes one compact JSON object and a newline, then flushes at once, so a program reading the
// pipe sees each result or event when it happens rather than when the stdio buffer fills.
void Print(const QJsonObject &obj)
{
    const QByteArray line = QJsonDocument(obj).toJson(QJsonDocument::Compact) + '\n';
    fwrite(line.constData(), 1, size_t(line.size()), stdout);
    fflush(stdout);
}

QString Description()
{
    QString text = QStringLiteral(
           "Reads one operation of the SIP user agent per line on stdin, as a JSON object\n"
           "whose \"op\" names the operation and whose other members are its parameters:\n\n"
           "  {\"op\":\"InitializeEx\",\"BindToListenIP\":false,\"ListenIP\":\"\",\"ListenPort\":5062,\n"
           "   \"UserName\":\"2001\",\"Login\":\"2001\",\"LoginPwd\":\"pw\",\"DisplayName\":\"Console\",\n"
           "   \"DomainRealm\":\"127.0.0.1\",\"SIPProxy\":\"127.0.0.1:5070\",\"SIPOutBoundProxy\":\"\",\n"
           "   \"UseSoundDevice\":true,\"TotalLine\":2}\n"
           "  {\"op\":\"OpenLine\",\"LineNo\":0,\"BindToRTPRxIP\":false,\"RTPRxIP\":\"\",\"RTPRxPort\":10000}\n"
           "  {\"op\":\"RegisterToProxy\",\"Expire\":1800}\n"
           "  {\"op\":\"Connect\",\"LineNo\":0,\"ToURI\":\"sip:5551234@127.0.0.1:5070\",\n"
           "   \"InputDeviceId\":-1,\"OutputDeviceId\":-1}\n"
           "  {\"op\":\"Quit\"}\n\n"
           "Each operation answers {\"result\":\"<op>\",\"ok\":true|false,\"code\":<last error code>};\n"
           "queries add \"value\". Each event is printed as {\"event\":\"OnIncomingCall\",\"CallId\":...}\n"
           "with its arguments by name (OnMsgNOTIFY carries the whole request in \"Msg\"\n"
           "and the sender's IP address in \"SourceAddress\").\n"
           "A line that is not understood gives {\"error\":\"...\"}. End of input also quits.\n\n"
           "Operations:\n");
    // The list of operations comes from SipuaOperationNames, so --help always shows the same names
    // the protocol accepts.
    for (const QString &s : SipuaOperationNames())
        text += QStringLiteral("  ") + s + QLatin1Char('\n');
    return text;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(Description());
    // A negative code means the program should go on running. Any positional argument is then
    // refused, because operations come only on stdin. A code of zero or more is returned as the
    // exit status.
    int code = ParseCommandLine(parser, app.arguments(), QStringLiteral("nuo-sipua"));
    if (code < 0)
        code = RefuseArguments(parser, QStringLiteral("nuo-sipua"),
                               QStringLiteral("operations come on stdin; see --help"));
    if (code >= 0)
        return code;
    std::unique_ptr<TSIPUserAgent> ua = CreateSIPUserAgent();
    // Events are hooked before any input is read, so no event from the first operation is missed.
    HookSipuaEvents(*ua, Print);

    QByteArray pending;
    bool bQuitting = false;
    // Both end of input and a Quit operation call this. The bQuitting flag makes UnInitialize run
    // only once, and it also stops the loop below from running any line that follows Quit.
    auto quit = [&] {
        if (bQuitting)
            return;
        bQuitting = true;
        ua->UnInitialize();
        app.quit();
    };
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[65536];
        // Reads the descriptor directly rather than through stdio, so no bytes sit in a stdio
        // buffer where the notifier would never report them.
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // Zero means end of input and a negative value means a read error; both quit. The notifier
        // is disabled so it does not fire again on a descriptor that has nothing more to give.
        if (n <= 0) {
            notifier.setEnabled(false);
            quit();
            return;
        }
        pending.append(buf, int(n));
        int nEnd;
        // Runs every complete line in the buffer and keeps the unfinished tail. For example,
        // pending "a\nb" runs "a" and keeps "b" until a later read brings its newline.
        while (!bQuitting && (nEnd = pending.indexOf('\n')) >= 0) {
            // Trimming removes a CR before the LF and any surrounding spaces, so whitespace-only
            // lines are skipped.
            const QByteArray line = pending.left(nEnd).trimmed();
            pending.remove(0, nEnd + 1);
            if (line.isEmpty())
                continue;
            bool bQuit = false;
            Print(RunSipuaLine(*ua, line, bQuit));
            if (bQuit)
                quit();
        }
        // A line without an end that grows past any sane size is dropped.
        if (pending.size() > (1 << 20)) {
            pending.clear();
            Print(QJsonObject{{QStringLiteral("error"), QStringLiteral("line too long")}});
        }
    });
    const int nResult = app.exec();
    // The engine is destroyed here, while the application object and the notifier still exist.
    ua.reset();
    return nResult;
}
