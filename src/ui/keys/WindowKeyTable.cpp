// The main window's key table.
//
//   key                 when                             does
//   Enter               ringing                          answer (anywhere, find field too)
//   Escape              ringing                          reject
//   Ctrl+F              always                           find an extension
//   Up / Down           find field, or matches shown     move the selection
//   Escape              find field                       clear the find, close the panels
//   Enter               find field                       dial / transfer to the selection
//   other keys          find field                       the field's own (text)
//   digits, Backspace,  typing a transfer target         the target; Enter transfers,
//   Enter, Escape        (Ctrl+T)                         Escape leaves
//   Ctrl+1..9, Ctrl+0   telephony page                   park in slot 1..10
//   Ctrl+T              telephony page                   type a transfer target
//   Escape              a park being set up              give the park up
//   Enter               in a call, a card focused        transfer to / park in the card
//   F4                  dialling, in a call,             hang up, cancel, give up
//                       a consultation                    the consultation
//   F2                  in a call                        hold / resume
//   F3, F5-F9           telephony page                   mute, record, do not disturb,
//                                                        auto-answer, dial pad, audio panel
//   F1                  dial keys' gate                  the product's web site
//   Ctrl+C, Ctrl+V      dial keys' gate                  copy, paste the number
//   Escape              dial keys' gate                  close the panels and the find
//   Enter               dial keys' gate                  dial (idle)
//   digits * #          dial keys' gate                  into the number / key tones
//   Backspace, Delete   dial keys' gate                  edit the number
#include "WindowKeyTable.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "ActionBar.h"
#include "CallButtonChoice.h"
#include "ExtensionFind.h"
#include "KeyDispatcher.h"
#include "MainWindow.h"
#include "NumberKeys.h"
#include "Records.h"
#include "TelephonyCommands.h"
#include "TransferKeys.h"

namespace
{

using K = KeyDispatcher;

const TTelephonyInfo &Tel()
{
    return MyAppControl.MyTelephonyInfo;
}

bool InCall()
{
    return Tel().tSIPState == STATE_INCALL;
}

bool IsEnter(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool IsTab(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
}

bool IsFunctionKey(const QKeyEvent &event)
{
    return event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F35;
}

std::function<K::TKeyResult(QKeyEvent &)> Does(std::function<void()> action)
{
    return [action = std::move(action)](QKeyEvent &) {
        action();
        return K::KEY_USED;
    };
}

void AddPhoneKeys(K &keys, MainWindow &window)
{
    // The green-red button's own choice, wherever the focus is.
    keys.addRow({"answer", K::LAYER_PHONE, K::GATE_TELEPHONY_PAGE, K::EnterKey(),
                 [] { return CallButtonChoice() == CALLBUTTON_ANSWER; },
                 Does([&window] { window.actionBar()->imgTelephonyDialHangupClick(); })});
    keys.addRow({"reject", K::LAYER_PHONE, K::GATE_TELEPHONY_PAGE, K::Key(Qt::Key_Escape),
                 [] { return Tel().tSIPState == STATE_RINGING; }, Does([&window] {
                     window.actionBar()->imgTelephonyCallRingingRejectClick();
                     window.CloseTelephonyDynamicPanels();
                 })});
}

void AddFindKeys(K &keys, MainWindow &window)
{
    ExtensionFind *find = window.extensionFind();
    const auto inField = [&window, find] { return window.focusWidget() == find->field(); };
    keys.addRow({"find", K::LAYER_FIND, K::GATE_WINDOW, K::Key(Qt::Key_F, Qt::ControlModifier),
                 nullptr, Does([find] { find->open(); })});
    keys.addRow({"find: previous match", K::LAYER_FIND, K::GATE_WINDOW, K::Key(Qt::Key_Up),
                 [inField, find] { return inField() || find->isFiltering(); },
                 Does([find] { find->moveSelection(-1); })});
    keys.addRow({"find: next match", K::LAYER_FIND, K::GATE_WINDOW, K::Key(Qt::Key_Down),
                 [inField, find] { return inField() || find->isFiltering(); },
                 Does([find] { find->moveSelection(1); })});
    keys.addRow({"find: close", K::LAYER_FIND, K::GATE_WINDOW, K::Key(Qt::Key_Escape), inField,
                 Does([&window, find] {
                     find->close();
                     window.CloseTelephonyDynamicPanels();
                 })});
    keys.addRow({"find: take the selection", K::LAYER_FIND, K::GATE_WINDOW, K::EnterKey(), inField,
                 Does([find] { find->activateSelection(); })});
    // Letters and digits go into the field, not to the number box; the
    // function keys stay page-wide.
    keys.addRow({"find: the field's own key", K::LAYER_FIND, K::GATE_WINDOW,
                 [](const QKeyEvent &event) { return !IsFunctionKey(event); }, inField,
                 [](QKeyEvent &) { return K::KEY_TO_FOCUS; }});
}

void AddTransferTargetKeys(K &keys, MainWindow &window)
{
    TransferKeys *transfer = window.transferKeys();
    const auto inTargetMode = [transfer] { return transfer->inTargetMode(); };
    keys.addRow(
        {"transfer target", K::LAYER_TARGET, K::GATE_PAGE,
         [](const QKeyEvent &event) { return !K::HasCommandModifier(event) && !IsTab(event); },
         inTargetMode,
         [transfer](QKeyEvent &event) {
             transfer->targetModeKey(event);
             return K::KEY_USED;
         }});
    // A digit typed as a target is not a dial-pad key.
    K::TKeyRow released{
        "transfer target: digit released",
        K::LAYER_TARGET,
        K::GATE_WINDOW,
        [](const QKeyEvent &event) { return event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9; },
        inTargetMode,
        [](QKeyEvent &) { return K::KEY_USED; }};
    released.tEvent = QEvent::KeyRelease;
    keys.addRow(released);
}

void AddPageKeys(K &keys, MainWindow &window)
{
    TransferKeys *transfer = window.transferKeys();
    // Ctrl+1 is slot 1 (card 0) ... Ctrl+9 slot 9, Ctrl+0 slot 10 (card 9).
    for (int digit = 0; digit <= 9; ++digit) {
        const int slot = digit == 0 ? 9 : digit - 1;
        keys.addRow({"park", K::LAYER_PAGE, K::GATE_TELEPHONY_PAGE,
                     K::Key(Qt::Key_0 + digit, Qt::ControlModifier), nullptr,
                     Does([transfer, slot] { transfer->parkInSlot(slot); })});
    }
    keys.addRow({"transfer target mode", K::LAYER_PAGE, K::GATE_TELEPHONY_PAGE,
                 K::Key(Qt::Key_T, Qt::ControlModifier), nullptr,
                 Does([transfer] { transfer->enterTargetMode(); })});
    // The caller is on hold meanwhile and the call button may be disabled.
    keys.addRow({"give up the park", K::LAYER_PAGE, K::GATE_PAGE, K::Key(Qt::Key_Escape),
                 [transfer] { return transfer->canGiveUpPark(); }, Does([&window, transfer] {
                     transfer->giveUpPark();
                     window.CloseTelephonyDynamicPanels();
                 })});
    keys.addRow({"transfer to the card", K::LAYER_PAGE, K::GATE_TELEPHONY_PAGE, K::EnterKey(),
                 [&window] { return window.cardKeyApplies(); },
                 Does([&window] { window.cardEnterInCall(); })});
    keys.addRow({"hang up", K::LAYER_PAGE, K::GATE_TELEPHONY_PAGE, K::Key(Qt::Key_F4),
                 [] { return F4PressesCallButton(CallButtonChoice()); },
                 // The button's own choice: during a consultation line 1 ends
                 // and the held caller comes back, never dropped.
                 Does([&window] { window.actionBar()->imgTelephonyDialHangupClick(); })});
    keys.addRow(
        {"hold", K::LAYER_PAGE, K::GATE_TELEPHONY_PAGE, K::Key(Qt::Key_F2),
         [] { return InCall() && Tel().MyTransferCallInfo.tTransferState == TRANSFER_NONE; },
         Does([&window] { window.actionBar()->imgTelephonyHoldClick(); })});
    struct TButtonKey {
        const char *sAction;
        int nKey;
        void (ActionBar::*click)();
    };
    const TButtonKey buttons[] = {
        {"mute", Qt::Key_F3, &ActionBar::imgTelephonyMicMuteClick},
        {"record", Qt::Key_F5, &ActionBar::imgTelephonyRecordClick},
        {"do not disturb", Qt::Key_F6, &ActionBar::imgTelephonyDNDClick},
        {"auto-answer", Qt::Key_F7, &ActionBar::imgTelephonyAutoAnswerClick},
        {"dial pad", Qt::Key_F8, &ActionBar::imgTelephonyDialPadClick},
        {"audio panel", Qt::Key_F9, &ActionBar::imgTelephonyAudioControlClick},
    };
    for (const TButtonKey &button : buttons)
        keys.addRow({button.sAction, K::LAYER_PAGE, K::GATE_TELEPHONY_PAGE, K::Key(button.nKey),
                     nullptr, Does([&window, click = button.click] { (window.actionBar()->*click)(); })});
}

void AddNumberKeys(K &keys, MainWindow &window)
{
    // Keys that edit the number act in the box, taking the focus there first.
    const auto pulling = [&window](std::function<void(QKeyEvent &)> action) {
        return [&window, action = std::move(action)](QKeyEvent &event) {
            if (!window.isNumberBoxFocused())
                window.focusNumberBoxAtEnd();
            action(event);
            return K::KEY_USED;
        };
    };
    const auto boxFocused = [&window] { return window.isNumberBoxFocused(); };
    keys.addRow({"copy", K::LAYER_NUMBER, K::GATE_DIAL_KEYS, K::Key(Qt::Key_C, Qt::ControlModifier),
                 nullptr, pulling([&window](QKeyEvent &) { NumberKeys::CopyNumber(window); })});
    keys.addRow({"paste", K::LAYER_NUMBER, K::GATE_DIAL_KEYS,
                 K::Key(Qt::Key_V, Qt::ControlModifier), nullptr,
                 pulling([&window](QKeyEvent &) { NumberKeys::PasteDigits(window); })});
    keys.addRow({"help", K::LAYER_NUMBER, K::GATE_DIAL_KEYS,
                 [](const QKeyEvent &event) { return event.key() == Qt::Key_F1; }, nullptr,
                 Does([&keys] { keys.openUrl(K::ProductSite()); })});
    keys.addRow({"close the panels", K::LAYER_NUMBER, K::GATE_DIAL_KEYS,
                 [](const QKeyEvent &event) { return event.key() == Qt::Key_Escape; }, nullptr,
                 Does([&window] {
                     window.CloseTelephonyDynamicPanels();
                     window.extensionFind()->close();
                 })});
    keys.addRow({"delete", K::LAYER_NUMBER, K::GATE_DIAL_KEYS,
                 [](const QKeyEvent &event) { return event.key() == Qt::Key_Delete; }, nullptr,
                 pulling([&window](QKeyEvent &) { window.deleteInNumber(1); })});
    keys.addRow({"backspace", K::LAYER_NUMBER, K::GATE_DIAL_KEYS,
                 [](const QKeyEvent &event) { return event.key() == Qt::Key_Backspace; }, nullptr,
                 pulling([&window](QKeyEvent &) { window.deleteInNumber(0); })});
    // A focused button or card takes its own Enter.
    keys.addRow({"call button", K::LAYER_NUMBER, K::GATE_DIAL_KEYS, IsEnter,
                 [&window] { return !NumberKeys::IsKeyboardButton(window.focusWidget()); },
                 pulling([&window](QKeyEvent &) {
                     if (EnterPressesCallButton(CallButtonChoice()))
                         window.actionBar()->imgTelephonyDialHangupClick();
                 })});
    keys.addRow({"dial character", K::LAYER_NUMBER, K::GATE_DIAL_KEYS,
                 [](const QKeyEvent &event) {
                     return !NumberKeys::DialCharacterOfKey(event).isNull() &&
                            !K::HasCommandModifier(event);
                 },
                 nullptr, pulling([&window](QKeyEvent &event) {
                     window.showDialPadKeyPressed(NumberKeys::DialCharacterOfKey(event), true);
                     if (!NumberKeys::IsDialText(event.text()))
                         return;
                     if (TelephonyCommands *commands = window.telephonyCommands())
                         commands->SendDigit(event.text());
                 })});
    // Every other character is dropped: the number changes only through
    // SendDigit. Keys without one (caret movement, selection) reach the box.
    keys.addRow({"dropped in the number box", K::LAYER_NUMBER, K::GATE_DIAL_KEYS,
                 [](const QKeyEvent &event) { return !event.text().isEmpty() && !IsTab(event); },
                 boxFocused, [](QKeyEvent &) { return K::KEY_USED; }});
    K::TKeyRow released{
        "dial character released",
        K::LAYER_NUMBER,
        K::GATE_DIAL_KEYS,
        [](const QKeyEvent &event) { return !NumberKeys::DialCharacterOfKey(event).isNull(); },
        nullptr,
        [&window](QKeyEvent &event) {
            window.showDialPadKeyPressed(NumberKeys::DialCharacterOfKey(event), false);
            return K::KEY_TO_FOCUS;
        }};
    released.tEvent = QEvent::KeyRelease;
    keys.addRow(released);
}

}  // namespace

void AddWindowKeys(KeyDispatcher &keys, MainWindow &window)
{
    AddPhoneKeys(keys, window);
    AddFindKeys(keys, window);
    AddTransferTargetKeys(keys, window);
    AddPageKeys(keys, window);
    AddNumberKeys(keys, window);
}
