/*
 * Maps a small mixer id to an opened mixer, either in memory or on an ALSA card. Listing and
 * opening each enumerate the cards afresh, so an id is a position in the current listing and holds
 * only while the set of cards stays the same. Both test the virtual mode first and never touch
 * ALSA in it.
 */
#include "platform/mixer/MixerSystem.h"

#include <alsa/asoundlib.h>

#include "platform/mixer/AlsaMixer.h"
#include "platform/mixer/VirtualMixer.h"
#include "platform/sound/QuietAudioLibraries.h"
#include "platform/sound/SoundSystem.h"

namespace {

struct AlsaCard {
    int card;
    std::string name;
};

std::vector<AlsaCard> alsaCards()
{
    silenceAudioLibraryErrors();
    std::vector<AlsaCard> cards;
    int card = -1;
    // Starting from -1 asks ALSA for the first card; it sets -1 again after the last one, which
    // ends the loop.
    while (snd_card_next(&card) >= 0 && card >= 0) {
        char* name = nullptr;
        if (snd_card_get_name(card, &name) < 0 || !name)
            continue;
        cards.push_back({card, name});
        // ALSA allocates the name for the caller, and the list already holds its own copy.
        free(name);
    }
    return cards;
}

} // namespace

std::vector<MixerDeviceInfo> MixerSystem::mixers()
{
    std::vector<MixerDeviceInfo> list;
    if (SoundSystem::virtualMode()) {
        list.push_back({SoundSystem::kVirtualOutput1, 0});
        list.push_back({SoundSystem::kVirtualOutput2, 1});
        return list;
    }
    for (const AlsaCard& c : alsaCards())
        list.push_back({c.name, static_cast<int>(list.size())});
    return list;
}

std::unique_ptr<SystemMixer> MixerSystem::open(int id)
{
    if (id < 0)
        return nullptr;
    if (SoundSystem::virtualMode()) {
        if (id > 1)
            return nullptr;
        return std::make_unique<VirtualMixer>(id == 0 ? SoundSystem::kVirtualOutput1 : SoundSystem::kVirtualOutput2);
    }
    const auto cards = alsaCards();
    if (id >= static_cast<int>(cards.size()))
        return nullptr;
    // The id is translated here: with ALSA cards 0 and 2 present, id 1 opens card 2.
    return AlsaMixer::open(cards[id].card, cards[id].name);
}
