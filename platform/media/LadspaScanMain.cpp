// The scanner program: tavello-ladspa-scan <report fd> <library>.
// Loads one LADSPA library in this throw-away process, instantiates each
// plug-in usable as a deck effect, runs 1024 frames of a test signal through
// it, and reports the plug-ins that came through on the report descriptor.
// A crash or a hang here costs the program nothing: it then leaves the
// library out.
#include "platform/media/LadspaEffectInstance.h"
#include "platform/media/LadspaPlugin.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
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

bool RunsTestSignal(const std::shared_ptr<const LadspaPlugin>& plugin) {
    auto instance = LadspaEffectInstance::Create(plugin, 44100, 2, nullptr);
    if (!instance) return false;
    std::vector<int16_t> block(2 * 1024);
    for (size_t f = 0; f < 1024; ++f) {
        const auto v = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(f) / 44100.0));
        block[2 * f] = v;
        block[2 * f + 1] = static_cast<int16_t>(-v);
    }
    instance->Process(block.data(), static_cast<unsigned>(block.size()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int report = std::atoi(argv[1]);
    if (report < 3) return 2;
    std::string error;
    for (const auto& plugin : LadspaPlugin::LoadAll(argv[2], &error)) {
        if (!plugin->IsEffectShape()) continue;
        const std::string name = CleanName(plugin->Name());
        if (name.empty() || !RunsTestSignal(plugin)) continue;
        WriteAll(report, "P\t" + std::to_string(plugin->UniqueId()) + "\t" + name + "\n");
    }
    WriteAll(report, "E\n");
    return 0;
}
