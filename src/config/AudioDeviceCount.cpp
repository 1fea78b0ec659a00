// Audio device counts from mediastreamer2's sound card manager.
#include "AudioDeviceCount.h"

#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/mssndcard.h>

#include <memory>

TAudioDeviceCounts CountAudioDevices()
{
    TAudioDeviceCounts counts;
    // A private factory, released right away: the telephony layer owns the
    // long-lived one.
    std::unique_ptr<MSFactory, decltype(&ms_factory_destroy)> factory(ms_factory_new_with_voip(),
                                                                      &ms_factory_destroy);
    if (!factory)
        return counts;
    MSSndCardManager *manager = ms_factory_get_snd_card_manager(factory.get());
    if (!manager)
        return counts;
    for (const bctbx_list_t *it = ms_snd_card_manager_get_list(manager); it; it = it->next) {
        const auto *card = static_cast<const MSSndCard *>(it->data);
        const unsigned int caps = ms_snd_card_get_capabilities(card);
        if (caps & MS_SND_CARD_CAP_CAPTURE)
            ++counts.nCapture;
        if (caps & MS_SND_CARD_CAP_PLAYBACK)
            ++counts.nPlayback;
    }
    return counts;
}
