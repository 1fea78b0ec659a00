// Parking-lot cards: building, re-layout, events, waiting times and clicks.
#include "ParkingColumn.h"

#include "Artwork.h"
#include "CallerText.h"
#include "CardHeader.h"
#include "Catalogue.h"
#include "DateTime.h"
#include "ImageList.h"
#include "Log.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "NuoScrollBox.h"
#include "PanelHost.h"
#include "TelephonyCommands.h"
#include "TextUtil.h"
#include "UiStyle.h"

#include <QLabel>

#include <exception>

namespace {

// Heights of a free and of a parked card; restackBelow and the bottom filler follow whichever
// height a card has.
constexpr int kCardHeightFree = 32;
constexpr int kCardHeightParked = 55;
// Vertical gap between cards, used both when the cards are built and when they are restacked.
constexpr int kCardGap = 10;

// Card state lives in the shared MyAppControl record; this column stores its widget pointers
// there, and the other methods find them there.
TTelephonyParkinglotInfo &Parking()
{
    return MyAppControl.MyTelephonyParkinglotInfo;
}

QString ErrorText(const std::exception &e)
{
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

ParkingColumn::ParkingColumn(PanelHost &host, NuoScrollBox *column, QLabel *title)
    : QObject(column), m_host(host), m_column(column), m_title(title)
{
}

// Cards are stacked top-down under the title, each placed from the bottom of the one before it.
// Until this has run, updates and layout skip every space, because its control pointers are still
// null.
bool ParkingColumn::createParkingCards()
{
    QWidget *content = m_column->content();
    const int columnWidth = m_column->width();
    const int left = m_title->x();
    QWidget *previous = nullptr;
    // Every card starts at the free height; UpdateParkinglotInfo grows it when a call is parked.
    for (int i = 0; i < PARKING_CARDS; ++i) {
        TTelephonyParkinglotSpaceInfo &space = Parking().MyTelephonyParkinglotSpaceInfo[i];
        auto *card = new NuoPanel(content, QStringLiteral("pnlParkinglotSpace%1").arg(i),
                                  UiColor::CardIdle);
        const int top = previous ? previous->y() + previous->height() + kCardGap
                                 : m_title->y() + m_title->height() + 11;
        card->setGeometry(left, top, columnWidth - 2 * left - 17, kCardHeightFree);
        card->setRounded(true);
        // The tag is the card index; a click reads it back to find the space.
        SetTag(card, i);
        connect(card, &NuoPanel::clicked, this,
                &ParkingColumn::pnlTelephonyParkinglotSpaceGeneralClick);

        // The caption is the PBX number, then the description: a space with nPBXID 701 reads "701
        // - " followed by its description.
        const QString description = QString::number(space.nPBXID) + QStringLiteral(" - ") +
                                    space.sDescription;
        const TCardHeader header = CreateCardHeader(card, description, columnWidth - 17);
        // A Tab stop: Enter picks the parked call up, or parks the current call.
        card->setKeyboardButton(true);
        card->setAccessibleName(CatalogueText(Cat::UI_A11Y_PARKING_SPACE) + description);
        card->setAccessibleDescription(CatalogueText(Cat::UI_A11Y_FREE));
        QLabel *desc = header.lblDesc;
        NuoImage *separator = header.imgSeparator;

        // The info strip sits directly under the separator, at its width, and stays hidden while
        // the space is free.
        auto *info = new NuoPanel(card, QStringLiteral("pnlInfo"), UiColor::CardInfo);
        info->setGeometry(separator->x(), separator->y() + separator->height(),
                          separator->width(), 26);
        info->hide();
        connect(info, &NuoPanel::clicked, this,
                &ParkingColumn::pnlTelephonyParkinglotSpaceGeneralClick);

        auto *smile = new NuoImage(info, QStringLiteral("imgSmile"), &Artwork::imlImages16x16(),
                                   Artwork::PIC_SMILE);
        smile->setEnabled(false);
        smile->move(separator->x(), desc->y());
        smile->hide();

        // The placeholder text gives the label its size before any real number arrives.
        QLabel *phone = MakeLabel(info, QStringLiteral("lblPhoneNumer"), OpenSansFont(9),
                                  LabelColor(desc), QStringLiteral("00 0000-0000"));
        phone->move(smile->x() + smile->width() + 5, smile->y() + 1);

        QLabel *duration = MakeLabel(info, QStringLiteral("lblDuration"), OpenSansFont(8),
                                     LabelColor(desc), QStringLiteral("00:00:00"));
        // The duration is right-aligned, keeping the same margin from the right edge as the
        // separator keeps from the left.
        duration->move(info->width() - duration->width() - separator->x(), smile->y() + 2);

        // Every control carries the card index, so a click on any of them reaches the same space.
        SetTags({desc, separator, info, smile, phone, duration}, i);

        space.pnlMain = card;
        space.lblDesc = desc;
        space.imgSeparator = separator;
        space.pnlInfo = info;
        space.imgSmile = smile;
        space.lblPhoneNumer = phone;
        space.lblDuration = duration;
        previous = card;
    }
    // The filler only keeps a margin below the last card in the scroll
    // range: it paints nothing, so no bar shows on the column's background.
    auto *bottom = new QWidget(content);
    bottom->setObjectName(QStringLiteral("pnlSpaceBottom"));
    // The filler sits 1 pixel below the last card; restackBelow keeps it there as the cards change
    // height.
    bottom->setGeometry(left, previous->y() + previous->height() + 1,
                        columnWidth - 2 * left - 17, 11);
    Parking().pnlSpaceBottom = bottom;
    m_column->updateRange();
    // Remembered so that followVerticalBar re-lays out only when the bar comes or goes.
    m_barShown = m_column->showsVerticalBar();
    return true;
}

bool ParkingColumn::layoutParkingCards()
{
    m_column->updateRange();
    m_barShown = m_column->showsVerticalBar();
    // Cards are the column width less 12, and less the bar's width while the bar shows.
    const int width = m_column->width() - 12 - (m_barShown ? NuoScrollBox::kBarWidth : 0);
    for (TTelephonyParkinglotSpaceInfo &space : Parking().MyTelephonyParkinglotSpaceInfo) {
        QWidget *card = space.pnlMain;
        // Spaces whose cards were never built are skipped.
        if (!card || !space.imgSeparator || !space.pnlInfo || !space.lblDuration)
            continue;
        card->resize(width, card->height());
        QWidget *separator = space.imgSeparator;
        separator->resize(card->width() - 2 * separator->x(), separator->height());
        space.pnlInfo->resize(separator->width(), space.pnlInfo->height());
        // The duration is re-anchored to the new right edge of the info strip.
        space.lblDuration->move(space.pnlInfo->width() - space.lblDuration->width() - separator->x(),
                                space.lblDuration->y());
    }
    return true;
}

void ParkingColumn::restackBelow(int index)
{
    auto &spaces = Parking().MyTelephonyParkinglotSpaceInfo;
    // A move to where a card already is still makes Qt work out again what
    // the column covers: only cards whose place changed are moved.
    auto place = [](QWidget *widget, int y) {
        if (widget->y() != y)
            widget->move(widget->x(), y);
    };
    // Only cards after index can move, because only card index changed height; each card follows
    // its predecessor's bottom plus the gap.
    for (int i = index + 1; i < PARKING_CARDS; ++i) {
        QWidget *previous = spaces[i - 1].pnlMain;
        if (spaces[i].pnlMain && previous)
            place(spaces[i].pnlMain, previous->y() + previous->height() + kCardGap);
    }
    // The filler follows the last card, even when index is the last card itself.
    QWidget *last = spaces[PARKING_CARDS - 1].pnlMain;
    if (Parking().pnlSpaceBottom && last)
        place(Parking().pnlSpaceBottom, last->y() + last->height() + 1);
}

void ParkingColumn::followVerticalBar()
{
    // The range is recomputed first, so that showsVerticalBar reflects the new card heights.
    m_column->updateRange();
    // Cards that grew past the column's height bring the bar; keep the
    // durations clear of it (and give the room back when it goes).
    if (m_column->showsVerticalBar() != m_barShown)
        layoutParkingCards();
}

bool ParkingColumn::UpdateParkinglotInfo(int nParkinglotSpace, const QString &sPhoneNumber)
{
    try {
        // Numbers outside the parking range are ignored but still count as success; only an
        // exception returns false.
        if (nParkinglotSpace < PARKING_FIRST || nParkinglotSpace > PARKING_LAST)
            return true;
        // Card index from the space number: with nParkinglotEXT at 700, space 701 is card 0 and
        // space 710 is card 9.
        const int index =
            nParkinglotSpace - MyConfigInfo.MyConfigParkinglotInfo.nParkinglotEXT - 1;
        if (index < 0 || index >= PARKING_CARDS)
            return true;
        TTelephonyParkinglotSpaceInfo &space = Parking().MyTelephonyParkinglotSpaceInfo[index];
        auto *card = Control<NuoPanel>(space.pnlMain);
        auto *desc = Control<QLabel>(space.lblDesc);
        auto *phone = Control<QLabel>(space.lblPhoneNumer);
        auto *duration = Control<QLabel>(space.lblDuration);
        auto *smile = Control<NuoImage>(space.imgSmile);
        // If a card lacks any of its controls, the event is not shown, though it still reports
        // success.
        if (!card || !desc || !phone || !duration || !smile || !space.pnlInfo)
            return true;

        const auto &table =
            MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vParkinglotList[nParkinglotSpace];
        const TParkinglotState_OPT state = table.tParkinglotState;
        // The start time resets only on the step into in use, so repeated in-use events keep the
        // wait running. FramePacedPanels sets tState to not-in-use for a space that was freed
        // within a frame, so that this reset still happens.
        if (state == PARKINGLOT_STATE_INUSE && space.tState != PARKINGLOT_STATE_INUSE)
            space.tStartTime = NowAsDateTime();
        space.tState = state;
        space.sPhoneNumber = sPhoneNumber;

        const bool parked = state == PARKINGLOT_STATE_INUSE;
        // Screen readers get the number while a call is parked and the free text otherwise; the
        // description is set only when it changes.
        const QString stateText = parked ? sPhoneNumber : CatalogueText(Cat::UI_A11Y_FREE);
        if (card->accessibleDescription() != stateText)
            card->setAccessibleDescription(stateText);
        if (parked) {
            card->setColor(UiColor::AlarmNone);
            if (card->height() != kCardHeightParked)
                card->resize(card->width(), kCardHeightParked);
            SetLabelColor(desc, UiColor::Text);
            // The name the PBX sent with the parked call, when it sent one.
            const QString sCaller = CallerText(table.sCallerIDName, sPhoneNumber);
            // Clear of the duration; a long name gets a smaller font, then "…".
            SetFittedLabelText(phone, sCaller, duration->x() - phone->x() - 4, 9, 8);
            phone->setToolTip(sCaller);
        } else {
            card->setColor(UiColor::CardIdle);
            if (card->height() != kCardHeightFree)
                card->resize(card->width(), kCardHeightFree);
            SetLabelColor(desc, UiColor::TextMuted);
        }
        // The picture goes back to the calm one along with the AlarmNone colour; the tick then
        // changes the two together.
        smile->setItem(Artwork::PIC_SMILE);
        SetLabelColor(phone, LabelColor(desc));
        SetLabelColor(duration, LabelColor(desc));
        // The info strip and its contents show only while a call is parked.
        for (QWidget *control : std::initializer_list<QWidget *>{space.pnlInfo, smile, phone, duration})
            control->setVisible(parked);
        // The height may have changed between 32 and 55, so every card below must move.
        restackBelow(index);
        // Taller cards may now overflow the column and bring the bar.
        followVerticalBar();
        return true;
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("TValidate.UpdateParkinglotInfo"), LOG_APP, ErrorText(e),
                          QStringLiteral("UpdateParkinglotInfo"));
        return false;
    }
}

// Runs on each tick; only in-use spaces that have all their controls change.
void ParkingColumn::UpdateParkinglotDuration(TDateTime now)
{
    try {
        const TTelephonyParkinglotInfo &parking = Parking();
        for (TTelephonyParkinglotSpaceInfo &space : Parking().MyTelephonyParkinglotSpaceInfo) {
            if (space.tState != PARKINGLOT_STATE_INUSE)
                continue;
            auto *card = Control<NuoPanel>(space.pnlMain);
            auto *duration = Control<QLabel>(space.lblDuration);
            auto *smile = Control<NuoImage>(space.imgSmile);
            if (!card || !duration || !smile)
                continue;
            // Only the time of day is shown: a wait of a day or more wraps.
            const int elapsed = qMax(0, SecondsBetween(space.tStartTime, now)) % 86400;
            const QString text = FormatDuration(elapsed);
            SetLabelText(duration, text);
            // The alarm is judged from the seconds read back from the shown text, so the colour
            // always matches the digits.
            const int seconds = TimeTextToSeconds(text);
            QColor color = UiColor::AlarmNone;
            int picture = Artwork::PIC_SMILE;
            // The second alarm is checked first so that it wins, and a threshold must be exceeded,
            // not just reached. With limits of 60 and 120, a wait of 90 s gives AlarmFirst and the
            // neutral picture, and 120 s still gives AlarmFirst.
            if (seconds > parking.nSecondAlarmDuration) {
                color = UiColor::AlarmSecond;
                picture = Artwork::PIC_SAD;
            } else if (seconds > parking.nFirstAlarmDuration) {
                color = UiColor::AlarmFirst;
                picture = Artwork::PIC_NEUTRAL;
            }
            // The picture changes only together with the colour; both start as a pair from
            // UpdateParkinglotInfo.
            if (card->color() != color) {
                card->setColor(color);
                smile->setItem(picture);
            }
        }
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("TValidate.UpdateParkinglotDuration"), LOG_APP,
                          ErrorText(e), QStringLiteral("UpdateParkinglotDuration"));
    }
}

void ParkingColumn::pnlTelephonyParkinglotSpaceGeneralClick(QWidget *sender)
{
    try {
        // A disabled control, or the info strip of a free space (which is hidden), does not react
        // to a click.
        if (!sender || !sender->isEnabled() || sender->isHidden())
            return;
        // The tag is the card index, set when the card was created on every one of its controls.
        const int index = Tag(sender);
        if (index < 0 || index >= PARKING_CARDS)
            return;
        // The PBX number is range-checked before it indexes the client table.
        const int space = Parking().MyTelephonyParkinglotSpaceInfo[index].nPBXID;
        if (space < PARKING_FIRST || space > PARKING_LAST)
            return;
        const TClientSocketParkinglotInfo &table =
            MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vParkinglotList[space];
        // The client table decides whether there is a call to pick up, not the card's own state.
        if (!table.bParkinglotUsed || table.tParkinglotState != PARKINGLOT_STATE_INUSE)
            return;
        // The balloon shows even when no telephone is attached.
        m_host.ShowTrayIconMessage(MSG_TRAYINFO, CatalogueText(Cat::UI_BALLOON_PICKUP_PARKED), 2);
        TelephonyCommands *telephone = m_host.telephonyCommands();
        if (!telephone)
            return;
        // The pick-up code of a space is its number + 200 (701 gives 901).
        const QString pickup = QString::number(space + 200);
        const TVaxSIPState_OPT state = MyAppControl.MyTelephonyInfo.tSIPState;
        // When idle, the pick-up code is dialled. During a call, the current call is transferred
        // to it, and the transfer is cancelled if that fails. In any other state, nothing happens
        // after the balloon.
        if (state == STATE_ONLINE) {
            telephone->Dial(pickup);
        } else if (state == STATE_INCALL) {
            if (!telephone->AttendedOrSwappedTransfer(pickup, true))
                telephone->CancelAttendedOrSwappedTransfer();
        }
    } catch (const std::exception &e) {
        LogOperationError(QStringLiteral("TfrmPrincipal.pnlTelephonyParkinglotSpaceGeneralClick"),
                          LOG_APP, ErrorText(e),
                          QStringLiteral("pnlTelephonyParkinglotSpaceGeneralClick"));
    }
}
