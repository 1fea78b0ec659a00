// mediastreamer2 factory, sound cards and event pump.
#include "SipMediaEngine.h"

#include <bctoolbox/logging.h>
#include <mediastreamer2/mseventqueue.h>
#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/mssndcard.h>
#include <ortp/ortp.h>

namespace {

QStringList CardNames(MSFactory *pFactory, unsigned nCapability)
{
    QStringList v;
    MSSndCardManager *pManager = ms_factory_get_snd_card_manager(pFactory);
    for (const bctbx_list_t *p = ms_snd_card_manager_get_list(pManager); p; p = p->next) {
        MSSndCard *pCard = static_cast<MSSndCard *>(p->data);
        if (ms_snd_card_get_capabilities(pCard) & nCapability)
            v << QString::fromUtf8(ms_snd_card_get_string_id(pCard));
    }
    return v;
}

MSSndCard *CardAt(MSFactory *pFactory, unsigned nCapability, int nDeviceId)
{
    MSSndCardManager *pManager = ms_factory_get_snd_card_manager(pFactory);
    if (nDeviceId < 0) {
        return nCapability == MS_SND_CARD_CAP_CAPTURE
                   ? ms_snd_card_manager_get_default_capture_card(pManager)
                   : ms_snd_card_manager_get_default_playback_card(pManager);
    }
    int n = 0;
    for (const bctbx_list_t *p = ms_snd_card_manager_get_list(pManager); p; p = p->next) {
        MSSndCard *pCard = static_cast<MSSndCard *>(p->data);
        if (!(ms_snd_card_get_capabilities(pCard) & nCapability))
            continue;
        if (n++ == nDeviceId)
            return pCard;
    }
    return nullptr;
}

}  // namespace

SipMediaEngine::SipMediaEngine()
{
    // The libraries log every packet statistic at message level; keep warnings.
    bctbx_set_log_level(nullptr, BCTBX_LOG_ERROR);
    ortp_set_log_level_mask(nullptr, ORTP_ERROR | ORTP_FATAL);
    // Without plugins: the one Debian ships draws video with Qt Quick, and
    // loading it costs about 6 MiB of memory for nothing a call uses. The
    // codecs and sound cards are the library's own.
    pFactory = ms_factory_new();
    ms_factory_init_voip(pFactory);
    bctbx_set_log_level(nullptr, BCTBX_LOG_ERROR);
    ortp_set_log_level_mask(nullptr, ORTP_ERROR | ORTP_FATAL);
    ms_factory_create_event_queue(pFactory);
}

SipMediaEngine::~SipMediaEngine()
{
    teardowns.WaitForAll();
    if (pFactory)
        ms_factory_destroy(pFactory);
}

QStringList SipMediaEngine::CaptureNames() const
{
    return CardNames(pFactory, MS_SND_CARD_CAP_CAPTURE);
}

QStringList SipMediaEngine::PlaybackNames() const
{
    return CardNames(pFactory, MS_SND_CARD_CAP_PLAYBACK);
}

MSSndCard *SipMediaEngine::CaptureCard(int nDeviceId) const
{
    return CardAt(pFactory, MS_SND_CARD_CAP_CAPTURE, nDeviceId);
}

MSSndCard *SipMediaEngine::PlaybackCard(int nDeviceId) const
{
    return CardAt(pFactory, MS_SND_CARD_CAP_PLAYBACK, nDeviceId);
}

void SipMediaEngine::ReloadCards()
{
    ms_snd_card_manager_reload(ms_factory_get_snd_card_manager(pFactory));
}

bool SipMediaEngine::IsCodecSupported(const char *pMime) const
{
    return ms_factory_codec_supported(pFactory, pMime);
}

void SipMediaEngine::PumpEvents()
{
    // The queue hands out a filter's pointer before running its callbacks:
    // a filter destroyed meanwhile on the teardown worker would be used
    // after it is freed. Its events are dropped by the teardown itself.
    if (teardowns.IsBusy())
        return;
    if (MSEventQueue *pQueue = ms_factory_get_event_queue(pFactory))
        ms_event_queue_pump(pQueue);
}
