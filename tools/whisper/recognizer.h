// Recognises English in a 16 kHz mono WAV file with PocketSphinx, for the stand-in speech programs.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace standin {

/// Input that is no WAV file we can read.
class BadAudio : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Segment {
    double start = 0;
    double end = 0;
    /// With a leading blank, as a speech engine's tokens have.
    std::string text;
    double avgLogprob = 0;
    double noSpeechProb = 0;
};

struct Transcript {
    double duration = 0;
    std::vector<Segment> segments;

    std::string text() const;
};

/// The samples of a 16 kHz mono 16-bit PCM WAV file. A data size that lies is held to what is there.
std::vector<short> readWav(const std::string& bytes);

/// One loaded model; not for two threads at once.
class Recognizer {
public:
    Recognizer();
    ~Recognizer();
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    Transcript recognize(const std::vector<short>& samples);

private:
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
};

std::string readWholeFile(const std::string& path);

/// "00:00:01.250".
std::string timeStamp(double seconds);

} // namespace standin
