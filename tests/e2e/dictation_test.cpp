// Whole dictations, from the hold key to the text in another program's field.
#include "tests/e2e/dictating.h"

#include <QFileInfo>

#include <csignal>

namespace tovrin::test {
namespace {

using IntoAnyProgram = testing::TestWithParam<TargetKind>;
// Each toolkit becomes a test of its own whose name ends in nameOf of the kind, so a failure tells
// which one broke. Googletest takes only letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(, IntoAnyProgram, testing::Values(TargetKind::gtk, TargetKind::qt),
                         [](const auto& info) { return nameOf(info.param).toStdString(); });

/// Tovrin started with the test's settings and ready, and a person at a GTK program's empty field.
struct AtAField : testing::Test {
    // A fatal failure here keeps the test body from running, so the bodies can take a ready Tovrin
    // and an empty field for granted.
    void SetUp() override {
        ASSERT_TRUE(tovrin.isReady());
        ASSERT_TRUE(person.seesField(""));
    }
    // Returns a value so that it can initialise a member: that runs it before the constructors of
    // the members declared after it.
    static bool settingsWritten() {
        writeSettings();
        return true;
    }

    // In this order: the settings before Tovrin reads them, the person before the program they watch.
    const bool written = settingsWritten();
    Tovrin tovrin;
    Person person;
    TargetProgram target{TargetKind::gtk};
};
using SpeechServer = AtAField;
using HoldKey = AtAField;
using WithoutAModel = AtAField;
using WithoutAMicrophone = AtAField;

TEST_P(IntoAnyProgram, TheSpokenWordsLandKeptInHistoryWithTheClipboardAsItWas) {
    writeSettings();
    Tovrin tovrin;
    ASSERT_TRUE(tovrin.isReady());
    // Copied before the dictation, so the check at the end finds this text only if dictating left
    // it alone or put it back.
    copyToClipboard("what the user had copied");
    Person person;
    TargetProgram target(GetParam());
    ASSERT_TRUE(person.seesField(""));

    const Dictated times = person.dictate(tovrin, target);
    EXPECT_EQ(wordsOf(target.text()), spokenWords) << target.text().toStdString();
    EXPECT_EQ(target.focusedField(), Field::text) << "the lone Alt moved the focus";
    report(qPrintable(nameOf(GetParam())), times, tovrin);

    // The entry may be written after the text has landed, hence the wait. The raw words are then
    // compared through wordsOf, but the output must equal the field's text exactly.
    ASSERT_TRUE(eventually([] { return historyItems().size() == 1; }));
    const Json entry = historyItems().at(0);
    EXPECT_EQ(wordsOf(requiredText(entry.at("raw"))), spokenWords);
    EXPECT_EQ(requiredText(entry.at("out")), target.text());
    EXPECT_TRUE(eventually([] { return readClipboard() == "what the user had copied"; }));
    EXPECT_THAT(recordingsLeft(), testing::IsEmpty());
}

TEST(Speech, EndsWhenTovrinIsKilled) {
    writeSettings();
    auto tovrin = std::make_unique<Tovrin>();
    ASSERT_TRUE(tovrin->isReady());
    ASSERT_TRUE(speechServerListens());

    // SIGKILL cannot be caught, so no handler or destructor of Tovrin gets to stop the server; its
    // end has to come from outside the killed process.
    ASSERT_EQ(::kill(static_cast<pid_t>(tovrin->processId()), SIGKILL), 0);
    EXPECT_TRUE(eventually([] { return !speechServerListens(); }, 10s));
    tovrin.reset();
}

TEST_F(SpeechServer, KilledWhileTheKeyIsHeldLosesNoDictation) {
    // Tovrin runs a watchdog, which runs the server and its own pauses. Whether the command-line program
    // or a server started anew then takes the recording, the words land.
    std::vector<qint64> servers;
    // Looks two generations down: each child of Tovrin is tried as the watchdog, and those of its
    // children that run the server's executable are collected.
    for (const qint64 watchdog : childrenOf(tovrin.processId()))
        std::ranges::copy_if(childrenOf(watchdog), std::back_inserter(servers), [](qint64 pid) {
            // The exe link in /proc names the file a process runs, so the server is told from the
            // watchdog's pauses by its path.
            return QFileInfo("/proc/" + QString::number(pid) + "/exe").symLinkTarget() == STANDIN_FOLDER
                   "/whisper-server";
        });
    // Must stop the test on any other number: with none, front() below would be undefined, and
    // with two the wrong one might be killed.
    ASSERT_EQ(servers.size(), 1);

    keyDown(Key::rightAlt);
    // Waits for the recording to start, so that the server dies during the dictation and not
    // before it.
    ASSERT_TRUE(tovrin.hasLogged(Person::recordingStarted));
    ::kill(static_cast<pid_t>(servers.front()), SIGKILL);
    // The words are spoken only once the server has been seen gone.
    ASSERT_TRUE(eventually([] { return !speechServerListens(); }));
    speakIntoMicrophone();
    // Holds the key a little longer after the speech while the event loop keeps running.
    QTest::qWait(300);
    keyUp(Key::rightAlt);
    // Allows a full minute, since the words may have to wait for a new server or for the
    // command-line program.
    EXPECT_TRUE(eventually([&] { return wordsOf(target.text()) == spokenWords; }, 60s))
        << target.text().toStdString();
    EXPECT_THAT(recordingsLeft(), testing::IsEmpty());
}

TEST_F(HoldKey, HammeredLeavesNothingBehindAndTheNextDictationLands) {
    // Press and release follow each other without a pause.
    for (int stroke = 0; stroke < 25; ++stroke) {
        keyDown(Key::rightAlt);
        keyUp(Key::rightAlt);
    }
    // Each press, in turn, records too short a time to be heard; none is left recording.
    EXPECT_TRUE(tovrin.hasLogged("cancel tooShort", 25));
    person.dictate(tovrin, target);
    EXPECT_EQ(wordsOf(target.text()), spokenWords) << "exactly once: " << target.text().toStdString();
    // Waits for the first entry and then asks for exactly one, so an entry left by any of the 25
    // short presses would make the test fail.
    ASSERT_TRUE(eventually([] { return !historyItems().empty(); }));
    EXPECT_EQ(historyItems().size(), 1);
    EXPECT_THAT(recordingsLeft(), testing::IsEmpty());
}

TEST_F(WithoutAModel, TheIndicatorTellsSoAndOnceItIsBackDictationWorks) {
    const QString model = applicationSupportFolder() + "/models/stand-in.bin";
    // Kept in memory, because the file is deleted next and must come back with the same contents.
    const QByteArray modelBytes = readFile(model);
    QFile::remove(model);
    keyDown(Key::rightAlt);
    EXPECT_TRUE(hasWindowInFront(tovrin.processId())) << "the settings window opens";
    EXPECT_TRUE(eventually([&] {
        return windowNamesOf(tovrin.processId()).contains("Dictation file needed");
    })) << windowNamesOf(tovrin.processId()).join(", ").toStdString();
    keyUp(Key::rightAlt);
    // Looked for after the release, so the whole press is covered: without the model it must not
    // have begun to record.
    EXPECT_FALSE(tovrin.log.join('\n').contains(Person::recordingStarted));

    writeFile(model, modelBytes);
    // The settings window has come to the front, so the target needs the focus back before
    // anything can land in it.
    target.activate();
    ASSERT_TRUE(person.seesField(""));
    person.dictate(tovrin, target);
    EXPECT_EQ(wordsOf(target.text()), spokenWords);
}

TEST_F(WithoutAMicrophone, TheIndicatorTellsSoAndOnceItIsBackDictationWorks) {
    const QString microphone = QString::fromUtf8(runTool("pactl", {"list", "short", "modules"}));
    // Group 1 is the module's index and group 2 its arguments up to the end of the line: from
    // "12", a tab, the module name, a tab and "a=1 b=2" it takes "12" and "a=1 b=2". Both are
    // needed, the index to unload the module and the arguments to load it again.
    static const QRegularExpression remap(R"((\d+)\tmodule-remap-source\t([^\n]*))");
    const QRegularExpressionMatch module = remap.match(microphone);
    ASSERT_TRUE(module.hasMatch()) << microphone.toStdString();
    runTool("pactl", {"unload-module", module.captured(1)});

    keyDown(Key::rightAlt);
    EXPECT_TRUE(tovrin.hasLogged("Couldn’t start recording: No microphone is connected"));
    EXPECT_TRUE(
        eventually([&] { return windowNamesOf(tovrin.processId()).contains("Couldn’t start dictation."); }));
    keyUp(Key::rightAlt);

    // Loads the module with the arguments it had before, each handed to pactl as an argument of
    // its own.
    runTool("pactl", QStringList{"load-module", "module-remap-source"} +
                         module.captured(2).split(' ', Qt::SkipEmptyParts));
    // Names the default outright instead of leaving it to the sound server whether the reloaded
    // source is picked.
    runTool("pactl", {"set-default-source", "microphone"});
    target.activate();
    ASSERT_TRUE(person.seesField(""));
    person.dictate(tovrin, target);
    EXPECT_EQ(wordsOf(target.text()), spokenWords);
    EXPECT_THAT(recordingsLeft(), testing::IsEmpty());
}

} // namespace
} // namespace tovrin::test
