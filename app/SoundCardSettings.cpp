/*
 * Makes the sound cards at start-up. Each card, up to the limit, takes an output device and a
 * mixer, by stored name where that can be found, and is opened; then each is paired with a capture
 * device by name or position. The device lists are temporary and deleted here, while the cards
 * stay in the application object. Keys are numbered from 1 and cards from 0.
 */
#include "app/SoundCardSettings.h"

#include "app/DeckoraApp.h"
#include "app/MessageBox.h"
#include "app/Settings.h"
#include "audio/CaptureDevices.h"
#include "audio/ListObjects.h"
#include "audio/MixerDevice.h"
#include "audio/SoundCard.h"
#include "platform/win/ProfileStore.h"
#include "res/StringTable.h"

#include <algorithm>

namespace {

constexpr const char* kSettings = ProfileStore::SettingsSection;

} // namespace

int LoadSoundCardSettings(CDeckoraApp& app, QObject* window, const SoundOutputLister& lister)
{
    CAppSettings& s = app.m_settings;
    ProfileStore& p = app.GetProfile();
    s.dx44100 = p.GetProfileInt(kSettings, "Dx44100", 0);
    s.dxEmul = p.GetProfileInt(kSettings, "DxEmul", 0);

    CMixerDeviceList mixers;
    EnumMixerDevices(mixers);
    CSoundDeviceList outputs;
    if (lister)
        lister(outputs, s.dx44100, s.dxEmul);
    else
        EnumOutputDevices(outputs, s.dx44100, s.dxEmul);
    // The lists hold raw pointers and do not delete what they point to, so each way out of the
    // function has to call this.
    auto freeLists = [&] {
        for (CMixerDevice* m : mixers)
            delete m;
        for (CSoundDevice* d : outputs)
            delete d;
        mixers.clear();
        outputs.clear();
    };
    if (outputs.empty()) {
        ShowMessageBox(LoadStringResource(IDS_NO_SOUND_CARD), MB_OK | MB_ICONHAND);
        freeLists();
        return 0;
    }

    const int count = std::min<int>(static_cast<int>(outputs.size()), kMaxSoundCards);
    for (int i = 0; i < count; ++i) {
        const int n = i + 1;
        auto* card = new CSoundCard(i);
        const std::string guidName = p.GetProfileString(kSettings, NumberedKey("GUID%d", n), "");
        if (!guidName.empty()) {
            if (const DeviceId* id = FindOutputDevice(outputs, guidName)) {
                card->SetDeviceGuid(*id);
                card->SetDeviceName(guidName);
            } else {
                // GUIDn holds a device name. It is left in the profile here, so the card gets its
                // device back once that is present at a later start.
                card->SetDeviceGuid(DeviceId{}); // the system's default device, without a name
                card->SetDeviceName("");
            }
        } else {
            card->SetDeviceGuid(outputs[i]->m_guid);
            card->SetDeviceName(outputs[i]->m_name);
            WriteProfileStringIfChanged(p, kSettings, NumberedKey("GUID%d", n), outputs[i]->m_name);
        }

        const std::string mixerName = p.GetProfileString(kSettings, NumberedKey("MIXER%d", n), "");
        int mixerId = mixerName.empty() ? -1 : FindMixerDevice(mixers, mixerName);
        // Three tries: the stored mixer name, then a mixer named like the output device, then the
        // mixer at the same position. The last two overwrite MIXERn, so the next start begins with
        // that name.
        if (mixerId == -1) {
            const int byDevice = FindMixerDevice(mixers, card->GetDeviceName());
            if (byDevice != -1) {
                mixerId = byDevice;
                WriteProfileStringIfChanged(p, kSettings, NumberedKey("MIXER%d", n), card->GetDeviceName());
            } else {
                mixerId = GetMixerDeviceId(mixers, i);
                WriteProfileStringIfChanged(p, kSettings, NumberedKey("MIXER%d", n), GetMixerDeviceName(mixers, i));
            }
        }

        s.dxFt[i] = p.GetProfileInt(kSettings, NumberedKey("DxFt%d", n), 44100);
        s.dxCh[i] = p.GetProfileInt(kSettings, NumberedKey("DxCh%d", n), 2);
        s.dxSpk[i] = p.GetProfileInt(kSettings, NumberedKey("DxSpk%d", n), 4);
        card->Open(window, mixerId, s.dxFt[i], s.dxCh[i], s.dxSpk[i]);
        app.m_pCards[i] = card;
    }
    freeLists();
    app.m_pDefaultCard = app.m_pCards[0];
    app.m_nCards = count;

    CSoundDeviceList captures;
    EnumCaptureDevices(captures);
    for (int i = 0; i < count; ++i) {
        // Same name first, then the same position in the list; with neither, an empty id is kept.
        const DeviceId* id = FindDeviceByName(captures, app.m_pCards[i]->GetDeviceName());
        if (!id)
            id = GetDeviceAt(captures, i);
        app.m_captureGuids[i] = id ? *id : DeviceId{};
    }
    DeleteListObjects(captures);

    s.monitor = p.GetProfileInt(kSettings, "MONITOR", -1);
    // A number without a card gives no monitor card: with two cards, 2 is already outside.
    // s.monitor keeps the number, and SaveSettings writes it back.
    app.m_pMonitorCard = s.monitor >= 0 && s.monitor < count ? app.m_pCards[s.monitor] : nullptr;
    return 1;
}
