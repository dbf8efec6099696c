#pragma once
// Media files made at test time with ffmpeg, sox and lame (installed by
// scripts/setup), and what ffmpeg itself reads from them. Each tool run costs
// most of a second, so files and readings are kept in the build tree
// (TAVELLO_TEST_MEDIA) under a name that carries a hash of the command that
// made them: every test process of a build shares them, and a changed recipe
// makes a new file. A file appears by an atomic rename once it is whole.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace mediamaker {

// Runs a shell command with its error output dropped; true when it succeeded.
inline bool Run(const std::string& command)
{
    return std::system(("(" + command + ") 2>/dev/null").c_str()) == 0;
}

inline std::string Quote(const std::string& path)
{
    return "'" + path + "'";
}

inline std::string Folder()
{
    const std::string folder = TAVELLO_TEST_MEDIA;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

inline std::string Hash(const std::string& text)
{
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(text));
    return hex;
}

// Runs `command` with {out} standing for a fresh temporary file, and renames that
// to `path` when it succeeded; true when `path` exists afterwards.
inline bool MakeOnce(const std::string& path, std::string command)
{
    if (std::filesystem::exists(path))
        return true;
    const std::string temp = path + ".part" + std::to_string(getpid());
    for (size_t at = command.find("{out}"); at != std::string::npos; at = command.find("{out}"))
        command.replace(at, 5, Quote(temp));
    const bool ok = Run(command) && std::filesystem::exists(temp);
    std::error_code ec;
    if (ok)
        std::filesystem::rename(temp, path, ec);
    else
        std::filesystem::remove(temp, ec);
    return std::filesystem::exists(path);
}

// A reading of a file kept beside it: `what` names it, `command` prints it to stdout.
inline std::string Reading(const std::string& path, const std::string& what, const std::string& command)
{
    const std::string kept = path + "." + what;
    if (!MakeOnce(kept, command + " > {out}"))
        return {};
    std::ifstream in(kept, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `seconds` of white noise at 44.1 kHz stereo, sox's output of `type` (wav or raw)
// piped into `encoder` (its {out} the file). sox -R makes the same noise in every
// process: two tests making the file at once agree.
inline std::string Noise(const std::string& name, int seconds, const std::string& type, const std::string& encoder)
{
    const std::string command = "sox -R -n -r 44100 -c 2 -b 16 -t " + type + " - synth " + std::to_string(seconds) +
                                " whitenoise gain -8 | " + encoder;
    const std::string path = Folder() + "/" + Hash(command) + "-" + name;
    return MakeOnce(path, command + " >/dev/null") ? path : std::string();
}

// The same noise encoded by lame with the options.
inline std::string NoiseMp3(const std::string& name, int seconds, const std::string& lameOptions)
{
    return Noise(name, seconds, "wav", "lame --quiet " + lameOptions + " - {out}");
}

// What ffmpeg decodes from the file as 16-bit PCM; `channels` 0 keeps the file's own count.
inline std::vector<int16_t> FfmpegPcm(const std::string& path, int channels = 0)
{
    std::string command = "ffmpeg -nostdin -v quiet -i " + Quote(path) + " -vn";
    if (channels > 0)
        command += " -ac " + std::to_string(channels);
    command += " -f s16le -acodec pcm_s16le -";
    const std::string bytes = Reading(path, "s16le" + std::to_string(channels), command);
    std::vector<int16_t> pcm(bytes.size() / 2);
    if (!pcm.empty())
        std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

// ffprobe's length of the file (its format duration) in ms; -1 when it cannot tell.
inline double ProbeMs(const std::string& path)
{
    const std::string text = Reading(
        path, "duration",
        "ffprobe -v quiet -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 " + Quote(path));
    return text.empty() ? -1 : std::atof(text.c_str()) * 1000.0;
}

// ffprobe's times of the file's pictures, in ms on the file's own clock (a
// picture it gives no time is left out).
inline std::vector<double> ProbePictureMs(const std::string& path)
{
    std::istringstream text(Reading(path, "pictures",
                                    "ffprobe -v quiet -select_streams v -show_entries frame=best_effort_timestamp_time "
                                    "-of csv=p=0 " + Quote(path)));
    std::vector<double> times;
    std::string line;
    while (std::getline(text, line))
        if (!line.empty() && line[0] >= '0' && line[0] <= '9')
            times.push_back(std::atof(line.c_str()) * 1000.0);
    return times;
}

// The number a test picture counts (its brightness, luma 16 + 4n, is shown as
// 4n x 255 / 219), from its 0xffRRGGBB pixels.
inline int PictureNumber(const uint32_t* pixels, size_t count)
{
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        sum += ((p >> 16 & 0xFF) * 11 + (p >> 8 & 0xFF) * 16 + (p & 0xFF) * 5) / 32;
    }
    return int(std::lround(sum / double(count ? count : 1) * 219.0 / 255.0 / 4.0));
}

// The test media: sound is a 2.5 s stereo tone at 44100 Hz (440 Hz left, 660 Hz
// right, -6 dB) in many forms; pictures are 2 s at 25 pictures/s, 64 x 48, whose
// brightness counts the picture (luma 16 + 4n), with a 440 Hz mono tone or without sound.
class Library {
public:
    static Library& Get()
    {
        static Library library;
        return library;
    }

    // The file's path, "" when the tools could not make it.
    std::string Path(const std::string& name)
    {
        const auto recipe = Recipes().find(name);
        if (recipe == Recipes().end())
            return {};
        std::string command = recipe->second;
        if (command.find("{src}") != std::string::npos) {
            const std::string source = Path("tone.wav");
            if (source.empty())
                return {};
            for (size_t at = command.find("{src}"); at != std::string::npos; at = command.find("{src}"))
                command.replace(at, 5, Quote(source));
        }
        const std::string path = Folder() + "/" + Hash(command) + "-" + name;
        return MakeOnce(path, command + " >/dev/null") ? path : std::string();
    }

private:
    static const std::map<std::string, std::string>& Recipes()
    {
        static const std::string ff = "ffmpeg -nostdin -v quiet -y ";
        static const std::string pictures =
            ff + "-f lavfi -i \"nullsrc=s=64x48:r=25:d=2,geq=lum='16+N*4':cb=128:cr=128\" ";
        static const std::string sound = "-f lavfi -i \"sine=frequency=440:sample_rate=44100:duration=2\" ";
        static const std::map<std::string, std::string> recipes = {
            {"tone.wav", "sox -n -r 44100 -c 2 -b 16 -t wav {out} synth 2.5 sine 440 sine 660 gain -6"},
            {"tone.wma", ff + "-i {src} -c:a wmav2 -b:a 128k -f asf {out}"},
            {"tone.aif", ff + "-i {src} -c:a pcm_s16be -f aiff {out}"},
            {"tone.asf", ff + "-i {src} -c:a wmav2 -b:a 96k -f asf {out}"},
            {"tone.au", "sox {src} -t au {out}"},
            {"tone.snd", "sox {src} -t au {out} vol 0.5"},
            {"tone24.wav", "sox {src} -b 24 -t wav {out}"},
            {"tonefloat.wav", "sox {src} -e floating-point -b 32 -t wav {out}"},
            {"tone.mp3", "lame --quiet -b 192 {src} {out}"},
            {"mono22.aif", ff + "-i {src} -ac 1 -ar 22050 -c:a pcm_s16be -f aiff {out}"},
            {"mono22.mp3", "lame --quiet -m m --resample 22.05 -b 64 {src} {out}"},
            {"tone48.wav", "sox {src} -r 48000 -t wav {out}"},
            {"long.aif", "sox -n -r 8000 -c 1 -b 16 -t aiff {out} synth 20 sine 300 gain -6"},
            {"six.wav", ff + "-i {src} -af \"pan=5.1|FL=c0|FR=c1|FC=c0|LFE=c1|BL=c0|BR=c1\" -c:a pcm_s16le -f wav {out}"},
            {"clip.mpg", pictures + sound + "-c:v mpeg1video -q:v 2 -c:a mp2 -b:a 192k -shortest -f mpeg {out}"},
            {"clip.avi", pictures + sound + "-c:v mpeg4 -q:v 2 -c:a pcm_s16le -shortest -f avi {out}"},
            {"clip.mov", pictures + sound + "-c:v mpeg4 -q:v 2 -c:a aac -shortest -f mov {out}"},
            {"silent.mpg", pictures + "-c:v mpeg1video -q:v 2 -f mpeg {out}"},
            {"silent.avi", pictures + "-c:v mpeg4 -q:v 2 -f avi {out}"},
            {"silent.mov", pictures + "-c:v mpeg4 -q:v 2 -f mov {out}"},
        };
        return recipes;
    }
};

} // namespace mediamaker
