// The headless telephony view: changes of what the operator would see go
// to the APP log (control states only at the intensive level).
#include "LoggingTelephonyView.h"

#include "AppMessage.h"
#include "Catalogue.h"
#include "Log.h"

namespace {

// Every note goes to the APP log under "TelephonyView", at the verbose level unless a level is
// given.
void Note(const QString &text, int level = LOG_VERBOSE)
{
    WriteLog(QStringLiteral("TelephonyView"), LOG_APP, text, level);
}

QString OnOff(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

void LoggingTelephonyView::SetCallNumber(const QString &caption, const QString &hint)
{
    // A caption equal to the last one logs nothing, even if the hint has changed.
    if (caption == m_callCaption)
        return;
    m_callCaption = caption;
    Note(QStringLiteral("Call display: ") + caption + QStringLiteral(" (hint: ") + hint +
         QStringLiteral(")"));
}

void LoggingTelephonyView::SetCallPanelColour(uint32_t rgb)
{
    // The colour is written as uppercase hex without zero padding; for example, 0x00FF00 gives
    // "#FF00".
    Note(QStringLiteral("Call panel colour: #") + QString::number(rgb, 16).toUpper(),
         LOG_INTENSIVE);
}

void LoggingTelephonyView::SetCallDuration(const QString &text)
{
    Note(QStringLiteral("Call duration: ") + text, LOG_INTENSIVE);
}

// Control states are noted at the intensive level, in the operator's words.
void LoggingTelephonyView::EnableCallButtons()
{
    Note(QStringLiteral("Call buttons enabled"), LOG_INTENSIVE);
}

void LoggingTelephonyView::EnableTransferButtons(bool bEnabled)
{
    Note(QStringLiteral("Transfer buttons enabled := ") + OnOff(bEnabled), LOG_INTENSIVE);
}

void LoggingTelephonyView::EnableBlindTransfer(bool bEnabled)
{
    Note(QStringLiteral("Blind transfer enabled := ") + OnOff(bEnabled), LOG_INTENSIVE);
}

void LoggingTelephonyView::EnableConferenceList(bool bEnabled)
{
    Note(QStringLiteral("Conference list enabled := ") + OnOff(bEnabled), LOG_INTENSIVE);
}

void LoggingTelephonyView::LockRouteList(bool bLocked)
{
    Note(QStringLiteral("Route list locked := ") + OnOff(bLocked), LOG_INTENSIVE);
}

void LoggingTelephonyView::EnableDialHangUp(bool bEnabled)
{
    Note(QStringLiteral("Dial/hang-up enabled := ") + OnOff(bEnabled), LOG_INTENSIVE);
}

void LoggingTelephonyView::ShowDialOrHangUp(bool bHangUp)
{
    Note(QStringLiteral("Dial/hang-up shows: ") +
             (bHangUp ? QStringLiteral("hang up") : QStringLiteral("dial")),
         LOG_INTENSIVE);
}

void LoggingTelephonyView::ShowMicMute(bool bShown)
{
    Note(QStringLiteral("Microphone mute shown := ") + OnOff(bShown), LOG_INTENSIVE);
}

void LoggingTelephonyView::ShowRinging(bool bRinging)
{
    Note(QStringLiteral("Ringing buttons shown := ") + OnOff(bRinging), LOG_INTENSIVE);
}

void LoggingTelephonyView::EnableAudioLevels(bool bEnabled)
{
    Note(QStringLiteral("Audio levels enabled := ") + OnOff(bEnabled), LOG_INTENSIVE);
}

void LoggingTelephonyView::EnableDialPad(bool bEnabled)
{
    Note(QStringLiteral("Dial pad enabled := ") + OnOff(bEnabled), LOG_INTENSIVE);
}

void LoggingTelephonyView::LockNumberBox(bool bLocked)
{
    Note(QStringLiteral("Number box locked := ") + OnOff(bLocked), LOG_INTENSIVE);
}

void LoggingTelephonyView::ShowNumber(const QString &number)
{
    m_numberText = number;
    // The caret is placed at the end of the new number; "123" puts it at 3.
    m_numberCaret = static_cast<int>(number.size());
    // An empty number shows the hint, as the window's box does.
    Note(QStringLiteral("Number box: ") +
         (number.isEmpty() ? CatalogueText(Cat::UI_cboTelephonyNumber_Placeholder) : number));
}

int LoggingTelephonyView::NumberCaret()
{
    return m_numberCaret;
}

int LoggingTelephonyView::NumberSelectionLength()
{
    // No selection is kept, so the length is always 0.
    return 0;
}

void LoggingTelephonyView::SetNumberCaret(int position)
{
    // The caret is clamped to 0 .. length. With "123", position 7 gives 3 and position -2 gives 0.
    m_numberCaret = qBound(0, position, static_cast<int>(m_numberText.size()));
}

void LoggingTelephonyView::SetNumberItems(const QStringList &items)
{
    Note(QStringLiteral("Last calls: ") + items.join(QStringLiteral(", ")));
}

void LoggingTelephonyView::SetStatusPanelText(int panel, const QString &text)
{
    // Only panels 0 to 4 are remembered and deduplicated. Any other index is logged every time.
    if (panel >= 0 && panel < 5) {
        if (m_statusText[panel] == text)
            return;
        m_statusText[panel] = text;
    }
    Note(QStringLiteral("Status panel ") + QString::number(panel) + QStringLiteral(": ") + text);
}

void LoggingTelephonyView::ShowTrayIconMessage(TTrayMessages_OPT type, const QString &message,
                                               int timeoutSeconds)
{
    // Blank or whitespace-only messages are dropped before being echoed or logged.
    if (message.trimmed().isEmpty())
        return;
    static const char *const kinds[] = {"balloon-info", "balloon-warning", "balloon-error"};
    // The table is indexed by the type's value; any type above MSG_TRAYERROR uses the
    // MSG_TRAYERROR entry.
    EchoOperatorMessage(QLatin1String(kinds[type <= MSG_TRAYERROR ? type : MSG_TRAYERROR]),
                        message);
    Note(QStringLiteral("Balloon (") + QString::number(timeoutSeconds) + QStringLiteral(" s): ") +
         message);
}

bool LoggingTelephonyView::SetWindowFlash(bool enable)
{
    Note(QStringLiteral("Window flash: ") + OnOff(enable));
    // Reports success every time, since nothing can fail here.
    return true;
}

void LoggingTelephonyView::ForceForegroundNoActivate()
{
    Note(QStringLiteral("Window raised without focus"), LOG_INTENSIVE);
}

void LoggingTelephonyView::ShowFromTray()
{
    Note(QStringLiteral("Window shown from the tray"));
}

void LoggingTelephonyView::SetOperatorName(const QString &text)
{
    Note(QStringLiteral("Operator: ") + text);
}

void LoggingTelephonyView::ShowTelephonyPage()
{
    Note(QStringLiteral("Telephony page shown"), LOG_INTENSIVE);
}

void LoggingTelephonyView::StartVoiceMailBlink()
{
    Note(QStringLiteral("Voice-mail indication blinking"));
}

// There is no cursor here, so nothing is restored.
void LoggingTelephonyView::RestoreCursor()
{
}
