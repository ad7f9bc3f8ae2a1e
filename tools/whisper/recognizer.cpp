/*
 * Turns the bytes of a WAV file into samples, and samples into timed segments of text. `readWav`
 * throws `BadAudio` unless the format is the one the decoder is fed, and `recognize` then runs the
 * samples through PocketSphinx as one utterance and groups the words by the pauses between them.
 * The decoder is state that all calls on a `Recognizer` share, so they must follow one another.
 */
#include "tools/whisper/recognizer.h"

#include <pocketsphinx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace standin {
namespace {

constexpr int sampleRate = 16000;
// Converts the decoder's frame numbers to seconds, so it has to match the decoder's frame rate:
// frame 250 is 2.5 s.
constexpr int framesPerSecond = 100;
/// A pause this long starts a new segment.
constexpr int segmentPauseFrames = 80;

// The caller checks that `size` bytes, at most four, are there. Starting from the highest byte, 80
// 3E in hex becomes 0x3E80, or 16000. The cast to unsigned keeps bytes from 0x80 up from turning
// negative.
std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int index = size - 1; index >= 0; --index)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
    return value;
}

bool isFiller(const char* word) {
    return word[0] == '<' || word[0] == '[' || std::strcmp(word, "++NOISE++") == 0;
}

/// "meters(2)" is the second pronunciation of "meters".
std::string withoutVariant(const char* word) {
    std::string text(word);
    if (const auto open = text.find('('); open != std::string::npos && text.back() == ')')
        text.erase(open);
    return text;
}

} // namespace

// Keeps the PocketSphinx types out of the header. Null marks what was not created, which the
// destructor checks.
struct Recognizer::Decoder {
    ps_decoder_t* decoder = nullptr;
    cmd_ln_t* config = nullptr;
};

// Needs no separator, since the text of a segment starts with a blank; so does the result, unless
// it is empty.
std::string Transcript::text() const {
    std::string joined;
    for (const Segment& segment : segments)
        joined += segment.text;
    return joined;
}

std::vector<short> readWav(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        throw BadAudio("not a WAV file");
    bool formatSeen = false;
    std::size_t at = 12;
    // Walks the chunks, each an id of four bytes, a size of four and the body. Unknown ones are
    // skipped, and the first data chunk ends the walk.
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = littleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size())
                throw BadAudio("the format chunk is cut off");
            const auto format = littleEndian(bytes, body, 2);
            const auto channels = littleEndian(bytes, body + 2, 2);
            const auto rate = littleEndian(bytes, body + 4, 4);
            const auto bits = littleEndian(bytes, body + 14, 2);
            if (format != 1 || channels != 1 || rate != sampleRate || bits != 16)
                throw BadAudio("only 16 kHz mono 16-bit PCM is read");
            formatSeen = true;
        } else if (id == "data") {
            if (!formatSeen)
                throw BadAudio("data before the format");
            // A file that is still being written, or whose header lies, holds what it holds.
            const std::size_t length = std::min(size, bytes.size() - body) / 2 * 2;
            // The loop's condition keeps `body` within `bytes`, so the subtraction above can't
            // wrap. Half a sample at the end is dropped: 7 bytes give a length of 6 and 3 samples.
            std::vector<short> samples(length / 2);
            for (std::size_t index = 0; index < samples.size(); ++index)
                samples[index] = static_cast<short>(littleEndian(bytes, body + 2 * index, 2));
            return samples;
        }
        // A chunk of odd size is followed by a padding byte that its size leaves out: after 5
        // bytes, 6 are skipped.
        at = body + size + (size % 2);
    }
    throw BadAudio("no audio data");
}

Recognizer::Recognizer() : decoder_(std::make_unique<Decoder>()) {
    const std::string model = STANDIN_MODEL_DIR;
    decoder_->config = cmd_ln_init(nullptr, ps_args(), TRUE,                         //
                                   "-hmm", (model + "/en-us").c_str(),               //
                                   "-lm", (model + "/en-us.lm.bin").c_str(),         //
                                   "-dict", (model + "/cmudict-en-us.dict").c_str(), //
                                   "-logfn", "/dev/null", nullptr);
    if (decoder_->config)
        decoder_->decoder = ps_init(decoder_->config);
    // The decoder also stays null when the config failed, so one check covers both.
    if (!decoder_->decoder)
        throw std::runtime_error("the English model of PocketSphinx can't be loaded from " + model);
}

Recognizer::~Recognizer() {
    if (decoder_->decoder)
        ps_free(decoder_->decoder);
    // The decoder holds its own reference to the config, so this one is released separately.
    if (decoder_->config)
        cmd_ln_free_r(decoder_->config);
}

Transcript Recognizer::recognize(const std::vector<short>& samples) {
    ps_decoder_t* decoder = decoder_->decoder;
    Transcript transcript;
    transcript.duration = static_cast<double>(samples.size()) / sampleRate;
    ps_start_utt(decoder);
    if (!samples.empty())
        ps_process_raw(decoder, samples.data(), samples.size(), FALSE, TRUE);
    ps_end_utt(decoder);

    logmath_t* logmath = ps_get_logmath(decoder);
    Segment current;
    int wordFrames = 0;
    int lastEnd = -segmentPauseFrames;
    double logprob = 0;
    int words = 0;
    // Finishes the current segment and resets the sums for the next; with no words yet it does
    // nothing. `noSpeechProb` is the share of frames that no word covers: words on 150 of 200
    // frames give 0.25.
    const auto close = [&] {
        if (current.text.empty())
            return;
        const double frames = std::max(1.0, (current.end - current.start) * framesPerSecond);
        current.avgLogprob = words > 0 ? logprob / words : 0;
        current.noSpeechProb = std::clamp(1.0 - wordFrames / frames, 0.0, 1.0);
        transcript.segments.push_back(current);
        current = {};
        wordFrames = 0;
        logprob = 0;
        words = 0;
    };
    // `ps_seg_next` frees the iterator when it reaches the end. Leaving the loop early would need
    // `ps_seg_free`.
    for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
        const char* word = ps_seg_word(segment);
        int start = 0;
        int end = 0;
        ps_seg_frames(segment, &start, &end);
        if (isFiller(word))
            continue;
        // Fillers don't move `lastEnd`, so noise counts towards the pause. After a word that ends
        // at frame 120, one that starts at 200 opens a new segment, and one at 199 doesn't.
        if (start - lastEnd >= segmentPauseFrames)
            close();
        if (current.text.empty())
            current.start = static_cast<double>(start) / framesPerSecond;
        // The end frame belongs to the word, hence the added one: frames 50 to 99 run from 0.5 s
        // to 1.0 s and count as 50.
        current.end = static_cast<double>(end + 1) / framesPerSecond;
        current.text += ' ' + withoutVariant(word);
        wordFrames += end - start + 1;
        int32 acoustic = 0;
        int32 language = 0;
        int32 backoff = 0;
        // The floor of -5 limits how far one doubtful word pulls the average down: logs of -1 and
        // -9 average to -3, not -5.
        const int32 posterior = ps_seg_prob(segment, &acoustic, &language, &backoff);
        // The posterior is a log in the model's own base; whisper speaks of natural logs per token.
        logprob += std::max(-5.0, logmath_log_to_ln(logmath, posterior));
        ++words;
        lastEnd = end;
    }
    // The loop closes a segment when a later word follows a pause, so the last one is still open
    // here.
    close();
    return transcript;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw BadAudio("can't read " + path);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string timeStamp(double seconds) {
    // Rounding comes before the split so that it carries over: 59.9996 s becomes 60000 ms and
    // prints as 00:01:00.000.
    const auto milliseconds = static_cast<long long>(std::llround(seconds * 1000));
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", milliseconds / 3600000,
                  milliseconds / 60000 % 60, milliseconds / 1000 % 60, milliseconds % 1000);
    return text;
}

} // namespace standin
