/*
 * Turns WAV data into clips of 16-bit samples, either copied into the clip or read in place from a
 * mapped file. Load asks ResourceRegistry, whose registered loader LoadWavFile resolves the path
 * and hands the file to FromWavFile. ScanWav locates the samples without copying; FromWavFile then
 * keeps the mapping if the bytes can serve as they stand, and otherwise CopySamples converts them.
 * In both cases samples_ is only a view, over owned_ or over memory that owner_ keeps alive. The
 * loader has to be installed before the registry is asked, which Load sees to.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/resources/ResourceRegistry.h"

namespace lf {
namespace {

// Atomic, so clips built on different threads still get different ids.
std::atomic<std::uint64_t> g_nextId{1};

// Assembles the value byte by byte, so neither the host's byte order nor the pointer's alignment
// matters: 44 AC 00 00 gives 44100.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A resource path stays inside the resource folder: relative, no "..", no empty name.
bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    std::size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: for "a/" start reaches 2, the
    // last part is empty and the path is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos ||
            part.find(':') != std::string_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels > 0 ? channels : 1),
      owned_(std::move(samples)),
      id_(g_nextId.fetch_add(1)) {
    // Drops an incomplete last frame: 7 samples in 2 channels become 6. It divides by channels_,
    // which is at least 1, and not by the raw argument.
    owned_.resize(owned_.size() - owned_.size() % static_cast<std::size_t>(channels_));
    // Taken after the resize, so the view covers whole frames only.
    samples_ = owned_;
}

// Reads samples in place, so `owner` must keep their memory valid for as long as it is held. The
// initialiser of samples_ uses channels_, which therefore has to be declared before it in the
// class.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::span<const std::int16_t> samples,
                     std::shared_ptr<const void> owner)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels > 0 ? channels : 1),
      owner_(std::move(owner)),
      samples_(samples.first(samples.size() - samples.size() % static_cast<std::size_t>(channels_))),
      id_(g_nextId.fetch_add(1)) {}

double AudioClip::Length() const {
    return static_cast<double>(Frames()) / static_cast<double>(sampleRate_);
}

namespace {

// Where the samples of a RIFF/WAVE file of PCM are, and how to read them.
struct WavData {
    int Rate = 0, Channels = 0, Bits = 0;
    std::size_t Offset = 0;  // of the data chunk's body in the file
    std::size_t Length = 0;  // bytes of samples present (a truncated data chunk keeps what is there)
};

// Walks the chunks after the 12-byte header and skips those it does not know. The first data chunk
// decides the result, and a fmt chunk must have come before it; a file that ends without a data
// chunk gives nullopt.
std::optional<WavData> ScanWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    int format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFmt = false;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::uint32_t size = ReadU32(chunk + 4);
        const std::size_t bodyAt = pos + 8;
        const std::size_t available = bytes.size() - bodyAt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) return std::nullopt;
            const std::uint8_t* f = chunk + 8;
            format = ReadU16(f);
            channels = ReadU16(f + 2);
            rate = static_cast<int>(ReadU32(f + 4));
            bits = ReadU16(f + 14);
            // WAVE_FORMAT_EXTENSIBLE: the sub-format's first two bytes carry the real format tag.
            if (format == 0xFFFE && size >= 26) format = ReadU16(f + 24);
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A rate too large for int has turned negative in the cast, so the lower bound refuses
            // it too.
            if (!haveFmt || format != 1 || channels < 1 || channels > 2 || rate < 1000 || rate > 384000 ||
                (bits != 16 && bits != 8))
                return std::nullopt;
            // If the header promises 1000 bytes but 600 are left in the file, Length is 600, so
            // readers stay within the buffer.
            return WavData{rate, channels, bits, bodyAt, std::min<std::size_t>(size, available)};
        }
        // Chunks are padded to an even size.
        const std::size_t advance = 8 + static_cast<std::size_t>(size) + (size & 1u);
        // Comparing with the bytes left keeps pos inside the buffer. A chunk of size 5 advances by
        // 8 + 5 + 1 = 14; one that runs past the end stops the search.
        if (advance > bytes.size() - pos) break;
        pos += advance;
    }
    return std::nullopt;
}

std::vector<std::int16_t> CopySamples(std::span<const std::uint8_t> bytes, const WavData& wav) {
    const std::uint8_t* d = bytes.data() + wav.Offset;
    std::vector<std::int16_t> samples;
    if (wav.Bits == 16) {
        // An odd last byte is half a sample and is left out.
        samples.resize(wav.Length / 2);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(samples.data(), d, samples.size() * 2);
        } else {
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<std::int16_t>(ReadU16(d + 2 * i));
        }
    } else {
        samples.resize(wav.Length);
        // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0
        // and 255 becomes 32512.
        for (std::size_t i = 0; i < wav.Length; ++i)
            samples[i] = static_cast<std::int16_t>((static_cast<int>(d[i]) - 128) * 256);
    }
    return samples;
}

// A read-only mapping of a whole file, unmapped when the last holder lets go.
std::shared_ptr<const void> MapFile(const std::string& file, std::size_t& size) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* at = MAP_FAILED;
    // mmap refuses a length of 0, so an empty file ends up as nullptr like one that cannot be
    // opened. The descriptor can be closed right after mapping, since the mapping does not depend
    // on it.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && S_ISREG(st.st_mode)) {
        size = static_cast<std::size_t>(st.st_size);
        at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (at == MAP_FAILED) return nullptr;
    // `size` refers to the caller's variable, so the deleter captures a copy of the length that
    // munmap will need later.
    const std::size_t length = size;
    return std::shared_ptr<const void>(at,
                                       [length](const void* p) { ::munmap(const_cast<void*>(p), length); });
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const std::uint8_t> bytes) {
    const std::optional<WavData> wav = ScanWav(bytes);
    if (!wav) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), wav->Rate, wav->Channels, CopySamples(bytes, *wav));
}

std::shared_ptr<AudioClip> AudioClip::FromWavFile(std::string name, const std::string& file) {
    std::size_t size = 0;
    std::shared_ptr<const void> mapping = MapFile(file, size);
    if (!mapping) return nullptr;
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(mapping.get()), size);
    const std::optional<WavData> wav = ScanWav(bytes);
    if (!wav) return nullptr;
    // Reading in place needs samples already in the host's format and alignment. The mapping
    // starts on a page boundary, so the offset alone settles alignment: 44 is even and passes.
    if (wav->Bits == 16 && std::endian::native == std::endian::little &&
        wav->Offset % alignof(std::int16_t) == 0) {
        const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data() + wav->Offset);
        // Moving the pointer hands over ownership without unmapping, so the sample address taken
        // above stays valid inside the clip.
        return std::make_shared<AudioClip>(std::move(name), wav->Rate, wav->Channels,
                                           std::span<const std::int16_t>(samples, wav->Length / 2),
                                           std::move(mapping));
    }
    // The samples are copied here, so the mapping can go when this function returns.
    return std::make_shared<AudioClip>(std::move(name), wav->Rate, wav->Channels, CopySamples(bytes, *wav));
}

static std::shared_ptr<AudioClip> LoadWavFile(const std::string& path) {
    // The registry calls this function itself, so the path is checked here and not only in Load.
    if (!IsSafeResourcePath(path)) return nullptr;
    const auto file = ResourceRegistry::ResolveFile(path, ".wav");
    if (!file) return nullptr;
    // With an error code, a file system failure reads as "not a regular file" instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) return nullptr;
    // The clip is named after the last path part: "sfx/hit" gives "hit".
    const std::size_t slash = path.rfind('/');
    auto clip =
        AudioClip::FromWavFile(slash == std::string::npos ? path : path.substr(slash + 1), file->string());
    if (!clip)
        std::fprintf(stderr, "[audio] %s is not a readable 16-bit PCM WAV file\n", file->string().c_str());
    return clip;
}

void AudioClip::InstallLoader() {
    static std::once_flag once;
    // Registers the loader a single time even when several threads arrive together, so Load can
    // call this on every request.
    std::call_once(once, [] { ResourceRegistry::SetLoader<AudioClip>(LoadWavFile); });
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    InstallLoader();
    if (!IsSafeResourcePath(path)) return nullptr;
    return ResourceRegistry::Find<AudioClip>(std::string(path));
}

void AudioClip::ClearCache() {
    ResourceRegistry::Clear<AudioClip>();
}

}  // namespace lf
