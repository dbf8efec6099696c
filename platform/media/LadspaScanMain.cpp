// The scanner program, run by LadspaScanner in a throw-away process:
//   tavello-ladspa-scan <report fd> list <library>
//     loads the library and reports its plug-ins usable as deck effects,
//     "P <id> <name>" each, then "E";
//   tavello-ladspa-scan <report fd> host <library> <id>
//     hosts that one plug-in as a deck does (LadspaEffectInstance) at every
//     rate a deck may play, mono and stereo, in blocks of 1 to 4410 frames,
//     with Clear, its controls at their defaults and at both bounds, and a
//     re-creation; before each step it reports "C <rate> <channels> <step>",
//     then "E" at the end.
// A crash, a hang or an early exit here costs the desk nothing: the parent
// judges by this process's exit and names the step it was in.
#include "platform/media/LadspaEffectInstance.h"
#include "platform/media/LadspaPlugin.h"
#include "platform/media/LadspaScanner.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int g_report = -1;

void WriteAll(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(g_report, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::_Exit(3);
        done += static_cast<size_t>(n);
    }
}

std::string CleanName(const std::string& name) {
    std::string out = name.substr(0, 255);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

int ListPlugins(const char* library) {
    std::string error;
    for (const auto& plugin : LadspaPlugin::LoadAll(library, &error)) {
        if (!plugin->IsEffectShape()) continue;
        const std::string name = CleanName(plugin->Name());
        if (name.empty()) continue;
        WriteAll("P\t" + std::to_string(plugin->UniqueId()) + "\t" + name + "\n");
    }
    WriteAll("E\n");
    return 0;
}

// Block sizes a deck may hand over, from a single frame to a tenth of a second at 44.1 kHz.
constexpr unsigned kBlocks[] = {1, 2, 3, 7, 64, 441, 1023, 1024, 1025, 2048, 4410};
constexpr unsigned kLongestBlock = 4410;

// A loud sine with a silent stretch (denormals) and full-scale steps.
std::vector<int16_t> TestSignal(unsigned long rate, int channels) {
    std::vector<int16_t> s(static_cast<size_t>(kLongestBlock) * channels);
    for (unsigned f = 0; f < kLongestBlock; ++f) {
        double v = 20000.0 * std::sin(2.0 * M_PI * 440.0 * f / static_cast<double>(rate));
        if (f >= 3000 && f < 3600) v = 0.0;
        if (f >= 4000 && f < 4050) v = (f & 1) ? 32767.0 : -32768.0;
        for (int c = 0; c < channels; ++c) s[f * channels + c] = static_cast<int16_t>(c ? -v : v);
    }
    return s;
}

void Run(LadspaEffectInstance& instance, const std::vector<int16_t>& signal, std::vector<int16_t>& block,
         unsigned long frames) {
    const int ch = instance.Channels();
    for (size_t i = 0; frames > 0; ++i) {
        const unsigned n = static_cast<unsigned>(std::min<unsigned long>(kBlocks[i % std::size(kBlocks)], frames));
        std::copy_n(signal.begin(), static_cast<size_t>(n) * ch, block.begin());
        instance.Process(block.data(), n * static_cast<unsigned>(ch));
        frames -= n;
    }
}

void Step(unsigned long rate, int channels, LadspaScanner::HostStep step) {
    WriteAll("C\t" + std::to_string(rate) + "\t" + std::to_string(channels) + "\t" +
             std::to_string(static_cast<int>(step)) + "\n");
}

int HostPlugin(const char* library, unsigned long id) {
    std::string error;
    const auto plugin = LadspaPlugin::Load(library, id, &error);
    if (!plugin || !plugin->IsEffectShape()) return 4;
    using S = LadspaScanner::HostStep;
    for (const unsigned long rate : LadspaScanner::kRates) {
        for (int channels = 1; channels <= 2; ++channels) {
            const std::vector<int16_t> signal = TestSignal(rate, channels);
            std::vector<int16_t> block(signal.size());
            // Long enough for a plug-in that fails only after a few seconds of play.
            const unsigned long part = std::max(LadspaScanner::kHostSeconds * rate, LadspaScanner::kHostMinFrames) / 3;
            Step(rate, channels, S::Start);
            auto instance = LadspaEffectInstance::Create(plugin, rate, channels, nullptr);
            if (!instance) continue;  // refused at this rate: a deck then passes the sound
            Step(rate, channels, S::Defaults);
            Run(*instance, signal, block, part);
            // Clear, then every control at one bound, as far as the settings dialog goes.
            for (const S bound : {S::Lower, S::Upper}) {
                Step(rate, channels, bound);
                instance->Deactivate();
                instance->Activate();
                for (size_t i = 0; i < instance->ControlCount(); ++i) {
                    const LadspaControlPort& c = instance->Control(i);
                    const double r = static_cast<double>(rate);
                    instance->SetControl(i, bound == S::Lower ? c.Lower(r) : c.Upper(r));
                }
                Run(*instance, signal, block, part);
            }
            Step(rate, channels, S::Recreate);
            instance.reset();
            instance = LadspaEffectInstance::Create(plugin, rate, channels, nullptr);
            if (instance) Run(*instance, signal, block, kLongestBlock);
            instance.reset();
        }
    }
    WriteAll("E\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    g_report = std::atoi(argv[1]);
    if (g_report < 3) return 2;
    // Gone with the program that started us; a broken plug-in must not outlive the scan.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::string mode = argv[2];
    if (mode == "list" && argc == 4) return ListPlugins(argv[3]);
    if (mode == "host" && argc == 5) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(argv[4], &end, 10);
        if (!*argv[4] || *end) return 2;
        return HostPlugin(argv[3], id);
    }
    return 2;
}
