/*
 * Builds small WAV files byte by byte and checks what the audio functions measure, raise and trim
 * in them, then which transcripts validateTranscript keeps. The helpers nest: riff(format(...) +
 * chunk("data", ...)) gives 12 + 24 + 8 header bytes, so the samples start at offset 44. samplesIn
 * and the sizes patched in at offset 40 rely on that layout. Damaged or unusual files are made by
 * reordering, shortening or overwriting those parts. The transcript tests need no audio, because
 * they hand in the statistics directly.
 */
#include "app/dictation/checks/audio_checks.h"
#include "app/dictation/checks/transcript_validation.h"
#include "app/dictation/speech/transcription_prompt.h"
#include "tests/support/fake_recorder.h"
#include "tests/support/support.h"

#include <QtEndian>

namespace tovrin::test {
namespace {

// The size field counts the data without its pad byte, as RIFF demands. chunk("LIST", "abc") is
// therefore 12 bytes long and says 3. A reader that steps by the size alone would land on the pad
// byte and miss the next chunk.
QByteArray chunk(const char* id, const QByteArray& data) {
    QByteArray bytes(id, 4);
    bytes.append(4, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(data.size()), bytes.data() + 4);
    bytes.append(data);
    if (data.size() % 2)
        bytes.append('\0');
    return bytes;
}

// Describes one channel at 16000 Hz. The tag is 1 for integer PCM, 3 for float and 0xFFFE for the
// extensible form. blockAlign is passed separately from bits, so a caller with samples of another
// width must give both, as in format(3, 32, 4).
QByteArray format(quint16 tag, quint16 bits, quint16 blockAlign = 2) {
    QByteArray data(16, '\0');
    qToLittleEndian<quint16>(tag, data.data());
    qToLittleEndian<quint16>(1, data.data() + 2);
    qToLittleEndian<quint32>(16000, data.data() + 4);
    qToLittleEndian<quint32>(16000 * blockAlign, data.data() + 8);
    qToLittleEndian<quint16>(blockAlign, data.data() + 12);
    qToLittleEndian<quint16>(bits, data.data() + 14);
    return chunk("fmt ", data);
}

// The RIFF size leaves out the first 8 bytes, the tag and the size itself, and so can be filled in
// only once the chunks are in place.
QByteArray riff(const QByteArray& chunks) {
    QByteArray bytes = "RIFF" + QByteArray(4, '\0') + "WAVE" + chunks;
    qToLittleEndian<quint32>(static_cast<quint32>(bytes.size() - 8), bytes.data() + 4);
    return bytes;
}

QByteArray samplesOf(const QList<qint16>& samples) {
    QByteArray bytes(samples.size() * 2, '\0');
    qToLittleEndian<qint16>(samples.constData(), samples.size(), bytes.data());
    return bytes;
}

// Takes the samples to start at byte 44, which holds for a 16-byte format chunk followed directly
// by the data. Files with a longer header must be cut to fit first, as peakAfterRaising does.
QList<qint16> samplesIn(const QByteArray& wav) {
    QList<qint16> samples((wav.size() - 44) / 2);
    qFromLittleEndian<qint16>(wav.constData() + 44, samples.size(), samples.data());
    return samples;
}

// Works on magnitudes, so a recording whose loudest sample is negative gives a positive peak.
qint16 peakOf(const QList<qint16>& samples) {
    qint16 peak = 0;
    for (const qint16 sample : samples)
        peak = std::max<qint16>(peak, static_cast<qint16>(std::abs(sample)));
    return peak;
}

// One well-formed file sets the expected statistics, and the variants that hold the same speech
// must measure exactly the same.
TEST(AudioChecks, MeasureWhatTheWavHolds) {
    const QByteArray second = samplesOf(QList<qint16>(16000, 0));
    EXPECT_EQ(measureSpeech(normalVoiceGate, silentWav(1s)), (AudioStats{1s, 0s, silenceDb, silenceDb}));

    // Drops the ready-made header so that the same samples can be wrapped again in headers built
    // here.
    const QByteArray speech = speechWav(1s).sliced(44);
    const auto measured = measureSpeech(normalVoiceGate, riff(format(1, 16) + chunk("data", speech)));
    ASSERT_TRUE(measured);
    EXPECT_GT(measured->voiced, 200ms);
    // Other chunks, odd ones with their pad byte, and a size written before the end are all understood.
    EXPECT_EQ(
        measureSpeech(normalVoiceGate, riff(format(1, 16) + chunk("LIST", "abc") + chunk("data", speech))),
        measured);
    QByteArray growing = riff(format(1, 16) + chunk("data", speech));
    // Offset 40 is the data size: 12 bytes of RIFF header, 24 of format chunk and 4 of the "data"
    // tag. A recorder that is still writing leaves such a zero there, and the samples up to the
    // end of the file must count all the same.
    qToLittleEndian<quint32>(0, growing.data() + 40);
    EXPECT_EQ(measureSpeech(normalVoiceGate, growing), measured);

    // In turn: 8-bit samples, 24-bit samples, data ahead of its format, no data at all, and a bare
    // tag. Each must give no statistics rather than zeros, which would look like silence.
    for (const QByteArray& unsupported :
         {riff(format(1, 8, 1) + chunk("data", second)), riff(format(1, 24, 3) + chunk("data", second)),
          riff(chunk("data", second) + format(1, 16)), riff(format(1, 16)), QByteArray("RIFF")})
        EXPECT_EQ(measureSpeech(normalVoiceGate, unsupported), std::nullopt)
            << unsupported.left(40).toHex().toStdString();
}

/// 32-bit float samples of 20 ms windows, each of the given level.
QByteArray windowsAt(const std::vector<double>& levels) {
    QByteArray data;
    for (const double level : levels) {
        const auto amplitude = static_cast<float>(std::pow(10.0, level / 20));
        // 320 samples at 16000 Hz are one window of 20 ms. Alternating between plus and minus the
        // amplitude makes the peak and the root mean square equal, so a level of -20 dB is an
        // amplitude of 0.1 by either measure.
        for (int index = 0; index < 320; ++index) {
            const float sample = index % 2 ? amplitude : -amplitude;
            data.append(reinterpret_cast<const char*>(&sample), sizeof sample);
        }
    }
    return riff(format(3, 32, 4) + chunk("data", data));
}

// The cases fit a threshold 6 dB above the noise, held between a lower and an upper limit. Noise
// at -40 gives -34. Noise at -70 would give -64 but is lifted to -56, or to -66 from -80 in
// whisper mode. Noise at -20 would give -14 but is held at -30.
TEST(AudioChecks, PutTheSpeechThresholdAboveTheNoiseFloorBetweenTheFloorAndTheCap) {
    struct Case {
        VoiceGateConfig config;
        double noiseFloor = 0;
        double threshold = 0;
    };
    for (const auto& [config, noiseFloor, threshold] : {Case{normalVoiceGate, -70, -56},
                                                        {normalVoiceGate, -40, -34},
                                                        {normalVoiceGate, -20, -30},
                                                        {whisperModeVoiceGate, -80, -66}}) {
        // One window just under the threshold, two just over it, and the noise.
        std::vector<double> levels{threshold - 0.5, threshold + 0.5, threshold + 0.5};
        // Adds 27 windows of noise to the three above, which makes 30 windows or 600 ms.
        levels.resize(30, noiseFloor);
        const auto measured = measureSpeech(config, windowsAt(levels));
        ASSERT_TRUE(measured) << noiseFloor;
        EXPECT_EQ(measured->duration, 600ms);
        // Where the noise itself lies over the threshold, its 27 windows count as voiced along
        // with the two just over it, 580 ms in all. Otherwise those two alone count, 40 ms.
        EXPECT_EQ(measured->voiced, noiseFloor >= threshold ? 29 * 20ms : 40ms) << noiseFloor;
        // With noise at -20 the three other windows are the quietest of the file, and the floor
        // must still come out at -20. It is therefore not simply the lowest level found.
        EXPECT_NEAR(measured->noiseFloorDb, noiseFloor, 1e-3);
        EXPECT_NEAR(measured->peakDb, std::max(noiseFloor, threshold + 0.5), 1e-3);
    }
    // Times are cut to whole milliseconds, 1234567us to 1234ms, while levels are rounded to one
    // decimal.
    EXPECT_EQ((AudioStats{1234567us, 40ms, -55.54, -70}).toString(),
              "audio 1234ms voiced 40ms peak -55.5dB floor -70.0dB");
}

TEST(AudioChecks, RaiseOnlyQuietRecordingsAndByAtMost24Decibels) {
    // 24 dB is a factor of about 15.849, which takes 1000 to 15849. The same factor would take
    // 2000 to 31698, so there the ceiling of 23198 applies, about 3 dB under full scale.
    for (const auto& [peak, raised] : {std::pair{1000, 15849}, {2000, 23198}, {-2000, 23198}}) {
        QList<qint16> samples(320, 0);
        samples[7] = static_cast<qint16>(peak);
        EXPECT_EQ(
            peakOf(samplesIn(normalizeWavPeak(riff(format(1, 16) + chunk("data", samplesOf(samples)))))),
            raised)
            << peak;
    }
    // Extensible 16-bit PCM only with its whole header; samples only after a format that says so.
    QList<qint16> quiet(320, 0);
    quiet[7] = 2000;
    const QByteArray quietData = chunk("data", samplesOf(quiet));
    // Strips the 8-byte chunk header, stretches the body to the wanted size and wraps it again, so
    // that the size field fits. The real sample format of an extensible header stands at byte 24
    // of the body, hence the need for 26 bytes before it can be written.
    const auto extensible = [](qsizetype size) {
        QByteArray plain = format(0xFFFE, 16).sliced(8);
        plain.resize(size, '\0');
        if (size >= 26)
            qToLittleEndian<quint16>(1, plain.data() + 24);
        return chunk("fmt ", plain);
    };
    // Gives 0 when the input came back as the very same buffer, which is how normalizeWavPeak
    // shows that it changed nothing. Taking 44 bytes more than the 640 of samples from the end
    // lets samplesIn work whatever the length of the real header.
    const auto peakAfterRaising = [](const QByteArray& wav) {
        const QByteArray raised = normalizeWavPeak(wav);
        return raised.isSharedWith(wav) ? qint16{0} : peakOf(samplesIn(raised.right(320 * 2 + 44)));
    };
    EXPECT_EQ(peakAfterRaising(riff(extensible(40) + quietData)), 23198);
    // The sample format is present at 26 bytes, yet the chunk is short of the full 40 and the file
    // is left alone.
    EXPECT_EQ(peakAfterRaising(riff(extensible(26) + quietData)), 0);
    EXPECT_EQ(peakAfterRaising(riff(format(1, 8, 1) + quietData)), 0);
    const QByteArray late = riff(quietData + format(1, 16) + quietData);
    const QByteArray raisedLate = normalizeWavPeak(late);
    // The first data chunk stands ahead of the format and must come through byte for byte,
    // together with the 12 bytes of RIFF header. The second one, after the format, is raised.
    EXPECT_EQ(raisedLate.first(quietData.size() + 12), late.first(quietData.size() + 12));
    EXPECT_EQ(peakAfterRaising(late), 23198);

    QList<qint16> loud(320, 0);
    // A peak already at the ceiling leaves nothing to raise.
    loud[3] = 23198;
    for (const QByteArray& unchanged : {riff(format(1, 16) + chunk("data", samplesOf(loud))), silentWav(1s),
                                        QByteArray("RIFF"), QByteArray()}) {
        const QByteArray result = normalizeWavPeak(unchanged);
        // Two empty arrays pass by being empty, so the check does not depend on whether they count
        // as sharing a buffer.
        EXPECT_TRUE(result.isSharedWith(unchanged) || (result.isEmpty() && unchanged.isEmpty()));
    }
}

TEST(AudioChecks, CutAGrowingWavToWholeFrames) {
    // The data chunk is appended after riff has filled in its size, so both size fields are out of
    // date, as in a file that is still being written.
    const QByteArray wav = riff(format(1, 16)) + "data" + QByteArray(4, '\0') + QByteArray(1001, '\x01');
    ASSERT_EQ(wav.size(), 44 + 1001);
    const std::optional<QByteArray> trimmed = trimWavToFrames(wav);
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->size(), 1044);
    // Both sizes are rewritten for the trimmed file: 1044 - 8 = 1036 for RIFF and 1000 for the
    // data. The odd last byte, half a sample, is gone.
    EXPECT_EQ(qFromLittleEndian<quint32>(trimmed->constData() + 4), 1036U);
    EXPECT_EQ(qFromLittleEndian<quint32>(trimmed->constData() + 40), 1000U);
    EXPECT_EQ(trimWavToFrames(riff(format(1, 16))), std::nullopt);

    // The block align counts wherever the file holds it, even in a format chunk too short for the rest.
    QByteArray shortFormat = format(1, 32, 4).first(8 + 14);
    // The body now ends right after the block align, before the bits per sample, and its size has
    // to say so or the data chunk would not be found.
    qToLittleEndian<quint32>(14, shortFormat.data() + 4);
    const auto fourByteFrames =
        trimWavToFrames(riff(shortFormat) + "data" + QByteArray(4, '\0') + QByteArray(1003, '\x01'));
    ASSERT_TRUE(fourByteFrames);
    // With frames of 4 bytes, 1003 bytes hold 250 whole frames, so 1000 bytes stay.
    EXPECT_EQ(fourByteFrames->size(), 12 + 22 + 8 + 1000);
}

// Cuts the file at every possible length, through tags, sizes, the format and single samples, and
// runs all three functions on each piece.
TEST(AudioChecks, TakeEveryPrefixOfAFileWithoutReadingPastIt) {
    QByteArray extensible = format(0xFFFE, 16).sliced(8);
    extensible.resize(40, '\0');
    qToLittleEndian<quint16>(1, extensible.data() + 24);
    QList<qint16> quiet(200, 0);
    quiet[5] = 900;
    const QByteArray wav =
        riff(chunk("LIST", "abc") + chunk("fmt ", extensible) + chunk("data", samplesOf(quiet)));
    for (qsizetype length = 0; length <= wav.size(); ++length) {
        const QByteArray prefix = wav.first(length);
        const auto measured = measureSpeech(normalVoiceGate, prefix);
        const QByteArray raised = normalizeWavPeak(prefix);
        EXPECT_EQ(raised.size(), prefix.size());
        // Only the whole file is raised. In a shorter one the data chunk promises more bytes than
        // there are, and the input must come back untouched.
        EXPECT_EQ(raised.isSharedWith(prefix), length < wav.size()) << length;
        // The samples start at byte 80: 12 of RIFF header, 12 of padded LIST chunk, 48 of format
        // chunk and 8 of data header. Whatever can be trimmed must also be measurable.
        if (const auto trimmed = trimWavToFrames(prefix)) {
            EXPECT_TRUE(measured) << length;
            EXPECT_EQ((trimmed->size() - 80) % 2, 0) << length;
        }
    }
}

class TranscriptChecks : public testing::Test {
protected:
    // The defaults describe clearly voiced audio, 2 of 3 seconds, so that a verdict comes from the
    // text unless a test says otherwise. The prompt comes last here but ahead of the segments in
    // validateTranscript.
    static VoiceGateVerdict check(const QString& text, const QList<TranscriptSegment>& segments = {},
                                  Duration voiced = 2s, const std::optional<QString>& prompt = std::nullopt) {
        return validateTranscript(normalVoiceGate, text, prompt, segments, AudioStats{3s, voiced, -10, -60});
    }
};

TEST_F(TranscriptChecks, DropWhatWasInventedAndKeepWhatWasSaid) {
    struct Case {
        QString transcript;
        std::optional<SpeechCancel> reason;
        QString text;
    };
    // A dropped transcript has a reason and an empty text. A kept one has no reason, and its text
    // may still be cleaned: a bracketed label is cut, and four repeats of "go" among nine words
    // shrink to one. Five among ten drop the whole.
    for (const auto& [transcript, reason, text] : {
             Case{"[BLANK_AUDIO]", SpeechCancel::empty, ""},
             Case{"(음악) 안녕하세요", std::nullopt, "안녕하세요"},
             Case{"시청해 주셔서 감사합니다.", SpeechCancel::hallucination, ""},
             Case{"MBC 뉴스 기자입니다", SpeechCancel::hallucination, ""},
             // A sign-off that holds a shorter one is still caught whole.
             Case{"오늘도 시청해 주셔서 감사합니다!", SpeechCancel::hallucination, ""},
             Case{"Please subscribe to my channel.", SpeechCancel::hallucination, ""},
             Case{"Don't forget to like and subscribe", SpeechCancel::hallucination, ""},
             Case{"오늘도 회의 시작합니다", std::nullopt, "오늘도 회의 시작합니다"},
             Case{"go go go go go alpha bravo charlie delta echo", SpeechCancel::repetition, ""},
             Case{"go go go go alpha bravo charlie delta echo", std::nullopt,
                  "go alpha bravo charlie delta echo"},
             Case{QString("가").repeated(12), SpeechCancel::repetition, ""},
         }) {
        const VoiceGateVerdict verdict = check(transcript);
        EXPECT_EQ(verdict.reason, reason)
            << transcript.toStdString() << " " << verdict.toString().toStdString();
        EXPECT_EQ(verdict.text, text) << transcript.toStdString();
    }
}

TEST_F(TranscriptChecks, WeighTheSegmentsTheVoicedTimeAndThePrompt) {
    const TranscriptSegment silence{"시청해 주셔서 감사합니다", 0.9, -1.5};
    // The second segment has no text and no probability, and it does not save the transcript from
    // the first, which is probably silence.
    EXPECT_EQ(check("무엇이든", {{"무엇이든", 0.9, -1.5}, {"", std::nullopt, -0.2}}).toString(),
              "cancel noSpeechProb (p=0.90 lp=-1.50; p=null lp=-0.20)");
    // Here just the silent segment is taken out, and what was said after it stays.
    const VoiceGateVerdict mixed = check("시청해 주셔서 감사합니다 회의는 열 시에 시작합니다",
                                         {silence, {"회의는 열 시에 시작합니다", 0.1, -0.2}});
    EXPECT_EQ(mixed.reason, std::nullopt);
    EXPECT_EQ(mixed.text, "회의는 열 시에 시작합니다");

    // The same thanks is dropped with 300 ms of voice and kept with 900 ms further down, since a
    // person may well have said it.
    EXPECT_EQ(check(" 감사합니다 ", {}, 300ms).toString(),
              "cancel hallucination (\"감사합니다\", audio 3000ms voiced 300ms peak -10.0dB floor -60.0dB)");
    // The detail quotes at most 60 characters, here 30 of the 40 repeats of two characters, and
    // marks the cut.
    EXPECT_EQ(check(QString("말 ").repeated(40)).detail, '"' + QString("말 ").repeated(30) + "…\"");
    EXPECT_EQ(check("감사합니다", {}, 900ms).reason, std::nullopt);

    const std::optional<QString> prompt = buildTranscriptionPrompt({}, {}, "en");
    ASSERT_TRUE(prompt);
    // Each of these words comes from the prompt, so the engine is taken to have read its hint
    // back. In the next check one character of seven is new, about 14%; counted in UTF-16 units it
    // would be two of eight, 25%.
    EXPECT_EQ(check("Gemini, OpenAI, GitHub, API.", {}, 2s, prompt).reason, SpeechCancel::promptEcho);
    // What is left is weighed in characters: one beyond the first plane is one of seven.
    EXPECT_EQ(check(QString::fromUtf8("ab cd ef \U00020000"), {}, 2s, "ab, cd, ef").reason,
              SpeechCancel::promptEcho);
}

} // namespace
} // namespace tovrin::test
