// The action bar: its buttons, number box and drop-down panels with their
// fixed geometry and pictures, what the controller asks of them in the
// operator's words, the hints, names and Tab order, and the voice-mail blink.
#include "ActionBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <exception>

#include "Artwork.h"
#include "Catalogue.h"
#include "ImageList.h"
#include "Log.h"
#include "NumberBox.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "UiStyle.h"

namespace
{

// Pictures of the dial/hang-up button.
constexpr int kDialPicture = 31;
// The reject button is built with this same picture; ShowDialOrHangUp swaps the dial/hang-up
// button between this picture and kDialPicture.
constexpr int kHangupPicture = 33;
// Voice-mail pictures of the action bar.
constexpr int kVoiceMailNormal = 20;
// The blink alternates between kVoiceMailNormal and this picture. kVoiceMailNormal is also the
// picture the voice-mail button gets at construction.
constexpr int kVoiceMailHover = 21;

// Gives the catalogue text read as the accessible description of each toggle and of the microphone
// mute.
QString OnOff(bool on)
{
    return CatalogueText(on ? Cat::UI_A11Y_ON : Cat::UI_A11Y_OFF);
}

// Besides showing as a hint, the tooltip becomes the button's accessible name in
// applyAccessibleNames, so hints must be set first.
void SetHint(QWidget *control, const TCatalogueEntry &entry)
{
    control->setToolTip(CatalogueText(entry));
}

}  // namespace

// Order matters: the two drop-down panels take their x from the audio-control and dial-pad
// buttons, so createButtons runs first. The toggle table holds pointers to those buttons, and
// connectInput runs last, once every control and the table exist.
ActionBar::ActionBar(QWidget *page) : QObject(page)
{
    setObjectName(QStringLiteral("ActionBar"));
    createButtons(page);
    createAudioControlPanel(page);
    createDialPadPanel(page);
    // Each entry holds the image, its normal, hover and on pictures, the TTelephonyInfo flag it
    // follows, and whether hover needs the button enabled. The normal pictures 0, 2, 4 and 6 are
    // the ones createButtons gave. Hold is the only entry with true in the last field.
    m_toggles = {{
        {imgTelephonyAutoAnswer, 0, 1, 1, &TTelephonyInfo::bInAutoAnswer, false},
        {imgTelephonyDND, 2, 3, 3, &TTelephonyInfo::bInDND, false},
        {imgTelephonyHold, 4, 5, 5, &TTelephonyInfo::bInHold, true},
        {imgTelephonyRecord, 6, 7, 7, &TTelephonyInfo::bInRec, false},
    }};
    connectInput();
}

// The number box gets the same pointer, so typed input and button clicks reach one target.
void ActionBar::setCommands(TelephonyCommands *commands)
{
    m_commands = commands;
    m_numberBox->setCommands(commands);
}

// ---------------------------------------------------------------- construction

void ActionBar::createButtons(QWidget *page)
{
    pnlTelephonyActions =
        new NuoPanel(page, QStringLiteral("pnlTelephonyActions"), UiColor::ActionBar);
    // A strip across the page, 1024 pixels wide and kHeight (44) high; the drop-downs open at y =
    // kHeight, just below it.
    pnlTelephonyActions->setGeometry(0, 0, 1024, kHeight);
    const ImageList &actions = Artwork::imlImages44x47();
    // Each button sits at y -1 in the bar and dims when disabled.
    auto image = [&](const char *name, int picture, int left) {
        auto *control =
            new NuoImage(pnlTelephonyActions, QString::fromLatin1(name), &actions, picture);
        control->move(left, -1);
        control->setDimmedWhenDisabled(true);
        return control;
    };
    // The first six buttons stand edge to edge, each one button-width w to the right of the last.
    // With a = 0, DND is at w, Hold at 2w, and so on to audio control at 5w.
    imgTelephonyAutoAnswer = image("imgTelephonyAutoAnswer", 0, 0);
    const int a = imgTelephonyAutoAnswer->x();
    const int w = imgTelephonyAutoAnswer->width();
    imgTelephonyDND = image("imgTelephonyDND", 2, a + w);
    imgTelephonyHold = image("imgTelephonyHold", 4, a + 2 * w);
    imgTelephonyRecord = image("imgTelephonyRecord", 6, a + 3 * w);
    imgTelephonyVoiceMail = image("imgTelephonyVoiceMail", 20, a + 4 * w);
    imgTelephonyAudioControl = image("imgTelephonyAudioControl", 22, a + 5 * w);

    // The box starts 5 pixels after the sixth button, at a + 6w + 5. A click in it closes any open
    // drop-down.
    m_numberBox = new NumberBox(pnlTelephonyActions, QRect(a + 6 * w + 5, 9, 190, 26));
    m_numberBox->onClicked = [this] { closeDropDowns(); };
    const QComboBox *box = m_numberBox->box();

    // Dial pad, dial/hang-up and mute follow 5 pixels after the combo box. Reject shares mute's x
    // and starts hidden; ShowRinging shows one or the other.
    imgTelephonyDialPad = image("imgTelephonyDialPad", 28, box->x() + box->width() + 5);
    imgTelephonyDialHangup = image("imgTelephonyDialHangup", 31, imgTelephonyDialPad->x() + w);
    imgTelephonyMicMute = image("imgTelephonyMicMute", 138, imgTelephonyDialPad->x() + 2 * w);
    imgTelephonyCallRingingReject =
        image("imgTelephonyCallRingingReject", 33, imgTelephonyMicMute->x());
    imgTelephonyCallRingingReject->hide();

    // Kept in their places and never shown: transfers are made by dragging
    // the current call onto a card.
    imgTelephonyBlindTransfer = image("imgTelephonyBlindTransfer", 8, 176);
    imgTelephonyAttendedTransfer = image("imgTelephonyAttendedTransfer", 11, 220);
    imgTelephonySwappedTransfer = image("imgTelephonySwappedTransfer", 14, 264);
    imgTelephonyConference = image("imgTelephonyConference", 17, 308);
    imgTelephonyRoute = image("imgTelephonyRoute", 25, 440);
    for (NuoImage *hidden :
         {imgTelephonyBlindTransfer, imgTelephonyAttendedTransfer, imgTelephonySwappedTransfer,
          imgTelephonyConference, imgTelephonyRoute})
        hidden->hide();
    // Reject was created after mute at the same place and would otherwise stack above it; raising
    // mute puts it on top.
    imgTelephonyMicMute->raise();
}

void ActionBar::createAudioControlPanel(QWidget *page)
{
    pnlTelephonyAudioControl =
        new NuoPanel(page, QStringLiteral("pnlTelephonyAudioControl"), UiColor::DropDown);
    // Opens under its own button, below the bar; hidden until toggled.
    pnlTelephonyAudioControl->setGeometry(imgTelephonyAudioControl->x(), kHeight, 260, 245);
    pnlTelephonyAudioControl->hide();
    struct TAudioRowControls {
        const char *name;
        int muteLeft;
        int top;
        int picture;
    };
    // Read by row index up to AUDIO_ROW_COUNT, so the entries follow TAudioRow order. The name
    // goes into the object names, for example "imgTelephonyACMic" and "imgTelephonyACMicDown".
    const TAudioRowControls rows[] = {
        {"Mic", 15, 25, 2},
        {"Spk", 13, 80, 4},
        {"DTMF", 15, 135, 6},
        {"Ring", 15, 190, 8},
    };
    const ImageList &pictures = Artwork::imlImages26x26();
    for (int i = 0; i < AUDIO_ROW_COUNT; ++i) {
        const TAudioRowControls &row = rows[i];
        const QString name = QString::fromLatin1(row.name);
        auto *mute = new NuoImage(pnlTelephonyAudioControl, QStringLiteral("imgTelephonyAC") + name,
                                  &pictures, row.picture);
        mute->move(row.muteLeft, row.top);
        mute->setDimmedWhenDisabled(true);
        imgTelephonyACMute[i] = mute;
        auto *down = new NuoImage(pnlTelephonyAudioControl,
                                  QStringLiteral("imgTelephonyAC") + name + QStringLiteral("Down"),
                                  &pictures, 0);
        down->move(45, row.top);
        down->setDimmedWhenDisabled(true);
        auto *slider = new QSlider(Qt::Horizontal, pnlTelephonyAudioControl);
        slider->setObjectName(QStringLiteral("barTelephonyAC") + name);
        slider->setGeometry(70, row.top + 4, 155, 25);
        // Levels run 0 to 10 and start mid-way at 5. With no focus, arrow keys never land on a
        // slider.
        slider->setRange(0, 10);
        slider->setValue(5);
        slider->setFocusPolicy(Qt::NoFocus);
        slider->setTickPosition(QSlider::NoTicks);
        barTelephonyAC[i] = slider;
        auto *up = new NuoImage(pnlTelephonyAudioControl,
                                QStringLiteral("imgTelephonyAC") + name + QStringLiteral("Up"),
                                &pictures, 1);
        up->move(220, row.top);
        up->setDimmedWhenDisabled(true);
        // Down and up are stored only after the slider, but under the same index i as the mute and
        // the slider of that row.
        imgTelephonyACDown[i] = down;
        imgTelephonyACUp[i] = up;
    }
}

void ActionBar::createDialPadPanel(QWidget *page)
{
    pnlTelephonyDialPad =
        new NuoPanel(page, QStringLiteral("pnlTelephonyDialPad"), UiColor::DropDown);
    // Opens under the dial-pad button, like the audio panel under its own.
    pnlTelephonyDialPad->setGeometry(imgTelephonyDialPad->x(), kHeight, 220, 190);
    pnlTelephonyDialPad->hide();
    struct TKey {
        const char *name;
        const char *digit;
        int left;
        int top;
        const ImageList &(*list)();
        int picture;
    };
    // A 3 by 4 grid: columns at x 0, 74 and 146, rows at y 0, 48, 95 and 143. Each key uses the
    // picture list that fits its cell size.
    const TKey keys[] = {
        {"imgTelephonyDPD1", "1", 0, 0, Artwork::imlImages74x48, 0},
        {"imgTelephonyDPD2", "2", 74, 0, Artwork::imlImages72x48, 2},
        {"imgTelephonyDPD3", "3", 146, 0, Artwork::imlImages73x48, 0},
        {"imgTelephonyDPD4", "4", 0, 48, Artwork::imlImages74x47, 0},
        {"imgTelephonyDPD5", "5", 74, 48, Artwork::imlImages72x47, 0},
        {"imgTelephonyDPD6", "6", 146, 48, Artwork::imlImages73x47, 0},
        {"imgTelephonyDPD7", "7", 0, 95, Artwork::imlImages74x48, 2},
        {"imgTelephonyDPD8", "8", 74, 95, Artwork::imlImages72x48, 4},
        {"imgTelephonyDPD9", "9", 146, 95, Artwork::imlImages73x48, 2},
        {"imgTelephonyDPDStar", "*", 0, 143, Artwork::imlImages74x48, 4},
        {"imgTelephonyDPD0", "0", 74, 143, Artwork::imlImages72x48, 0},
        {"imgTelephonyDPDPoundKey", "#", 146, 143, Artwork::imlImages73x48, 4},
    };
    // m_dialPadKeys has 12 slots, one per table entry. The "digit" property carries the key's
    // character for the handlers.
    for (size_t i = 0; i < m_dialPadKeys.size(); ++i) {
        const TKey &key = keys[i];
        auto *image = new NuoImage(pnlTelephonyDialPad, QString::fromLatin1(key.name), &key.list(),
                                   key.picture);
        image->move(key.left, key.top);
        image->setDimmedWhenDisabled(true);
        image->setProperty("digit", QString::fromLatin1(key.digit));
        // Pressed is the normal picture + 1.
        image->setProperty("normalPicture", key.picture);
        m_dialPadKeys[i] = image;
    }
}

// ---------------------------------------------------------------- what the controller asks

// The conference and route lists of the controller are not built: the
// bar has nothing to enable or lock for them.
void ActionBar::EnableCallButtons()
{
    // Only enables. Nothing in this file disables these buttons, and all the microphone, speaker,
    // DTMF and ring mute buttons are enabled with them.
    for (QWidget *button : {imgTelephonyAutoAnswer, imgTelephonyDND, imgTelephonyHold,
                            imgTelephonyConference, imgTelephonyVoiceMail})
        button->setEnabled(true);
    for (NuoImage *mute : imgTelephonyACMute)
        mute->setEnabled(true);
}

void ActionBar::EnableTransferButtons(bool bEnabled)
{
    // These three buttons stay hidden, so this changes only their enabled state.
    for (QWidget *button :
         {imgTelephonyBlindTransfer, imgTelephonyAttendedTransfer, imgTelephonySwappedTransfer})
        button->setEnabled(bEnabled);
}

void ActionBar::EnableBlindTransfer(bool bEnabled)
{
    imgTelephonyBlindTransfer->setEnabled(bEnabled);
}

void ActionBar::EnableConferenceList(bool) {}

void ActionBar::LockRouteList(bool) {}

void ActionBar::EnableDialHangUp(bool bEnabled)
{
    imgTelephonyDialHangup->setEnabled(bEnabled);
}

void ActionBar::ShowDialOrHangUp(bool bHangUp)
{
    // Only the picture changes; whether the button can be pressed is EnableDialHangUp's.
    imgTelephonyDialHangup->setItem(bHangUp ? kHangupPicture : kDialPicture);
}

void ActionBar::ShowMicMute(bool bShown)
{
    imgTelephonyMicMute->setVisible(bShown);
}

void ActionBar::ShowRinging(bool bRinging)
{
    // Mute and reject share one place, so exactly one of them shows.
    imgTelephonyMicMute->setVisible(!bRinging);
    imgTelephonyCallRingingReject->setVisible(bRinging);
}

void ActionBar::EnableAudioLevels(bool bEnabled)
{
    for (int row = 0; row < AUDIO_ROW_COUNT; ++row) {
        barTelephonyAC[row]->setEnabled(bEnabled);
        imgTelephonyACUp[row]->setEnabled(bEnabled);
        imgTelephonyACDown[row]->setEnabled(bEnabled);
    }
}

void ActionBar::EnableDialPad(bool bEnabled)
{
    for (NuoImage *key : m_dialPadKeys)
        key->setEnabled(bEnabled);
}

void ActionBar::LockNumberBox(bool bLocked)
{
    // Read-only stops editing, but the text can still be selected and copied.
    m_numberBox->box()->lineEdit()->setReadOnly(bLocked);
}

void ActionBar::StartVoiceMailBlink()
{
    // Created once, the first time, and owned by the bar as its parent. A later call restarts the
    // same timer.
    if (!tmrVoicemailBlink) {
        tmrVoicemailBlink = new QTimer(this);
        tmrVoicemailBlink->setObjectName(QStringLiteral("tmrVoicemailBlink"));
        tmrVoicemailBlink->setInterval(1000);
        connect(tmrVoicemailBlink, &QTimer::timeout, this, &ActionBar::tmrVoicemailBlinkTimer);
    }
    tmrVoicemailBlink->start();
}

void ActionBar::tmrVoicemailBlinkTimer()
{
    try {
        // While a message waits, each one-second tick flips nBlinkState. From 0 it becomes 1 and
        // shows kVoiceMailHover; the next tick returns it to 0 and kVoiceMailNormal. The waiting
        // hint is set again on each tick.
        if (MyVoiceMailInfo.bIsMsgWaiting) {
            imgTelephonyVoiceMail->setToolTip(
                CatalogueText(Cat::UI_imgTelephonyVoiceMail_HintWaiting));
            MyVoiceMailInfo.nBlinkState = MyVoiceMailInfo.nBlinkState == 0 ? 1 : 0;
            imgTelephonyVoiceMail->setItem(MyVoiceMailInfo.nBlinkState == 1 ? kVoiceMailHover
                                                                            : kVoiceMailNormal);
            return;
        }
        // No message waits: the picture, state and hint go back to normal and the timer stops
        // until StartVoiceMailBlink is called again.
        MyVoiceMailInfo.nBlinkState = 0;
        imgTelephonyVoiceMail->setItem(kVoiceMailNormal);
        imgTelephonyVoiceMail->setToolTip(CatalogueText(Cat::UI_imgTelephonyVoiceMail_Hint));
        if (tmrVoicemailBlink)
            tmrVoicemailBlink->stop();
    } catch (const std::exception &e) {
        // On an error the timer is left running, so the next tick tries again.
        imgTelephonyVoiceMail->setItem(kVoiceMailNormal);
        LogOperationError(QStringLiteral("TfrmPrincipal.tmrVoicemailBlinkTimer"), LOG_APP,
                          QString::fromLocal8Bit(e.what()),
                          QStringLiteral("tmrVoicemailBlinkTimer"));
    }
}

// ---------------------------------------------------------------- start-up

void ActionBar::applyCaptions()
{
    m_numberBox->applyCaptions();
    SetHint(imgTelephonyAutoAnswer, Cat::UI_imgTelephonyAutoAnswer_Hint);
    SetHint(imgTelephonyDND, Cat::UI_imgTelephonyDND_Hint);
    SetHint(imgTelephonyHold, Cat::UI_imgTelephonyHold_Hint);
    SetHint(imgTelephonyRecord, Cat::UI_imgTelephonyRecord_Hint);
    SetHint(imgTelephonyBlindTransfer, Cat::UI_imgTelephonyBlindTransfer_Hint);
    SetHint(imgTelephonyAttendedTransfer, Cat::UI_imgTelephonyAttendedTransfer_Hint);
    SetHint(imgTelephonySwappedTransfer, Cat::UI_imgTelephonySwappedTransfer_Hint);
    SetHint(imgTelephonyConference, Cat::UI_imgTelephonyConference_Hint);
    SetHint(imgTelephonyVoiceMail, Cat::UI_imgTelephonyVoiceMail_Hint);
    SetHint(imgTelephonyAudioControl, Cat::UI_imgTelephonyAudioControl_Hint);
    SetHint(imgTelephonyRoute, Cat::UI_imgTelephonyRoute_Hint);
    SetHint(imgTelephonyDialPad, Cat::UI_imgTelephonyDialPad_Hint);
    SetHint(imgTelephonyDialHangup, Cat::UI_imgTelephonyDialHangup_Hint);
    SetHint(imgTelephonyMicMute, Cat::UI_imgTelephonyMicMute_Hint);
    SetHint(imgTelephonyCallRingingReject, Cat::UI_imgTelephonyCallRingingReject_Hint);
    // Last, so the panels start closed once the hints are in place.
    closeDropDowns();
}

void ActionBar::applyAccessibleNames()
{
    m_numberBox->applyAccessibleNames();
    // Only the buttons listed by buttons() get names; the hidden transfer, conference and route
    // buttons keep their hints alone.
    pnlTelephonyActions->setAccessibleName(CatalogueText(Cat::UI_A11Y_ACTION_BAR));
    for (NuoImage *button : buttons())
        button->setAccessibleName(button->toolTip());
}

// This one list drives both the accessible names and the Tab order.
QList<NuoImage *> ActionBar::buttons() const
{
    // Left to right as they stand, after the number box.
    return {imgTelephonyDialPad,   imgTelephonyDialHangup, imgTelephonyCallRingingReject,
            imgTelephonyMicMute,   imgTelephonyAutoAnswer, imgTelephonyDND,
            imgTelephonyHold,      imgTelephonyRecord,     imgTelephonyVoiceMail,
            imgTelephonyAudioControl};
}

void ActionBar::setupTabOrder()
{
    // The number box comes first in the Tab chain; each button is marked as a keyboard button and
    // then chained after the one before it.
    m_numberBox->takeTabFocus();
    QWidget *previous = m_numberBox->box();
    for (NuoImage *button : buttons()) {
        button->setKeyboardButton(true);
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
}

void ActionBar::raiseDropDowns()
{
    // Raised in this order, the dial pad ends above the audio panel wherever the two overlap.
    pnlTelephonyAudioControl->raise();
    pnlTelephonyDialPad->raise();
}

void ActionBar::showCallFlags()
{
    // A toggle's picture changes only when its flag is on or it shows its on picture, so an off
    // toggle's hover picture is left alone. Auto-answer's hover and on are both 1, so an off
    // auto-answer showing 1 goes back to 0. The description is set every time.
    for (const TToggleButton &toggle : m_toggles) {
        const bool bOn = MyAppControl.MyTelephonyInfo.*(toggle.flag);
        if (bOn || toggle.image->item() == toggle.on)
            toggle.image->setItem(bOn ? toggle.on : toggle.normal);
        toggle.image->setAccessibleDescription(OnOff(bOn));
    }
    // Mute gets only its description here; its picture is not touched.
    imgTelephonyMicMute->setAccessibleDescription(OnOff(MyAppControl.MyTelephonyInfo.bInMicMute));
}
