#pragma once
// A sound: 16-bit PCM frames with their rate and channel count, as the players take it. Clips are loaded by
// resource path ("Sounds/Se/se_tap", no extension) from the resource folder and shared. A file of 16-bit
// PCM is mapped into memory rather than read: loading a piece of music of several megabytes then costs
// next to nothing, and its pages are read as it plays.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lf {

class AudioClip {
  public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
    // Samples that live in memory the clip keeps alive through `owner` (a mapped file).
    AudioClip(std::string name, int sampleRate, int channels, std::span<const std::int16_t> samples,
              std::shared_ptr<const void> owner);

    // The clip at `path` (relative to the resource folder, without extension; the file is "<path>.wav"),
    // through the resource registry: a clip registered under the path, else the file, which is then kept.
    // A missing or unreadable file gives none (and is not remembered, so a file that appears later is found).
    static std::shared_ptr<AudioClip> Load(std::string_view path);
    // Sets the registry's loader for lf::AudioClip, so ResourceRegistry::Find<AudioClip> reads files too.
    // Load and Audio::Init call it; calling it again does nothing.
    static void InstallLoader();
    // Parses a RIFF/WAVE file of 16-bit PCM (1 or 2 channels; 8-bit PCM is widened). None on bad data.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const std::uint8_t> bytes);
    // The same for a file: 16-bit PCM is mapped (see above), anything else read and converted.
    static std::shared_ptr<AudioClip> FromWavFile(std::string name, const std::string& file);

    // Forgets every kept clip (players keep the clips they hold).
    static void ClearCache();

    // The name of the clip: the last element of its path ("se_tap").
    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // Number of sample frames (one sample per channel each).
    std::size_t Frames() const {
        return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0;
    }
    // Whether the samples are those of a mapped file (not copied).
    bool IsMapped() const { return owner_ != nullptr; }
    // Length in seconds: Frames() / SampleRate().
    double Length() const;
    // Interleaved samples.
    std::span<const std::int16_t> Samples() const { return samples_; }
    // A number unique to this clip for the life of the process (backends key their converted copies by it).
    std::uint64_t Id() const { return id_; }

  private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<std::int16_t> owned_;
    std::shared_ptr<const void> owner_;
    std::span<const std::int16_t> samples_;
    std::uint64_t id_;
};

}  // namespace lf
