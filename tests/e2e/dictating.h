// The real program on the virtual desktop, with the stand-in speech engine, and a person who dictates
// into another program by holding right Alt while a recorded voice speaks into the microphone.
#pragma once

#include "app/platform/folders.h"
#include "host/x11/x11_platform.h"
#include "tests/support/desktop/desktop.h"
#include "tests/support/desktop/target_program.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QTime>

#include <iostream>

namespace tovrin::test {

/// What the recording says, as the person who spoke it would write it.
inline const QString spokenWords = "go forward ten meters";

/// Lower case, without punctuation, in single blanks: how words compare, whatever an engine's style.
inline QString wordsOf(const QString& text) {
    QString words;
    for (const QChar each : text.toLower())
        words += each.isLetterOrNumber() ? each : u' ';
    return words.simplified();
}

/// The settings of a user who has finished the first-run flow and chosen the stand-in engine.
inline void writeSettings(const Json& changes = Json::object()) {
    const QString model = applicationSupportFolder() + "/models/stand-in.bin";
    createPrivateFolder(parentFolder(model));
    writeFile(model, fakeModelBytes());
    Json settings = {
        {"engine", {{"whisperExecutable", STANDIN_FOLDER "/whisper-cli"}, {"whisperModelPath", model}}},
        {"language", "en"},
        {"onboardingDone", true},
        {"launchAtLogin", false},
    };
    settings.merge_patch(changes);
    writeFile(applicationSupportFolder() + "/settings.json", encodeJson(settings));
}

inline Json historyItems() {
    const QString file = applicationSupportFolder() + "/history.json";
    const auto history = tryParseJson(QFile::exists(file) ? readFile(file) : "");
    return member(history.value_or(Json()), "items");
}

/// Recordings and working copies in the private temporary folder; the sound effects' copies stay.
inline QStringList recordingsLeft() {
    static const QRegularExpression left(R"(^brisko-\d+\.wav$|^brisko_whisper_)");
    return QDir(temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter(left);
}

inline bool speechServerListens() {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, 8823);
    return probe.waitForConnected(400);
}

/// The processes whose parent is this one.
inline std::vector<qint64> childrenOf(qint64 parent) {
    std::vector<qint64> children;
    for (const QString& entry : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
        QFile file("/proc/" + entry + "/stat");
        // Gone meanwhile, or another user's.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The parent comes after the name, which is in parentheses and may hold blanks of its own.
        const QByteArray stat = file.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            children.push_back(entry.toLongLong());
    }
    return children;
}

/// Tovrin as its user starts it, with the test's folders and the variables given.
class Tovrin {
public:
    explicit Tovrin(const std::map<QString, QString>& variables = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : variables)
            environment.insert(name, value);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            while (process_.canReadLine())
                log.append(QString::fromUtf8(process_.readLine()).trimmed());
        });
        process_.start(TOVRIN_PROGRAM, {});
    }

    ~Tovrin() {
        end();
        if (testing::Test::HasFailure())
            std::cout << "Tovrin's log:\n" << log.join('\n').toStdString() << std::endl;
        // The next program starts its own server, on the same port.
        EXPECT_TRUE(eventually([] { return !speechServerListens(); }));
    }
    Q_DISABLE_COPY_MOVE(Tovrin)

    /// Once it has warmed up its speech server, as it does at every start.
    [[nodiscard]] bool isReady() const { return hasLogged("받아쓰기 서버 준비"); }

    [[nodiscard]] bool hasLogged(const QString& text, qsizetype times = 1) const {
        return eventually([&] { return log.filter(text).size() >= times; }, 60s);
    }

    /// The time of day in the last line that holds the text.
    std::optional<QTime> loggedAt(const QString& text) const {
        const QStringList lines = log.filter(text);
        static const QRegularExpression time(R"(\d\d:\d\d:\d\d\.\d\d\d)");
        const QRegularExpressionMatch found =
            lines.isEmpty() ? QRegularExpressionMatch() : time.match(lines.last());
        return found.hasMatch() ? std::optional(QTime::fromString(found.captured(), "HH:mm:ss.zzz"))
                                : std::nullopt;
    }

    void end() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!eventually([this] { return process_.state() == QProcess::NotRunning; }, 10s))
            process_.kill();
        process_.waitForFinished();
    }

    qint64 processId() const { return process_.processId(); }

    QStringList log;

private:
    QProcess process_;
};

/// The names of a program's windows on the accessibility bus, as a screen reader hears them; the recording
/// indicator's name is its caption. Asked by a program of its own, which leaves this process's connections
/// alone.
inline QStringList windowNamesOf(qint64 pid) {
    const auto ask = [](const QStringList& destination, const QString& method,
                        const QStringList& arguments = {}) {
        return QString::fromUtf8(runTool("dbus-send", QStringList{"--print-reply"} + destination +
                                                          QStringList{method} + arguments));
    };
    static const QRegularExpression text(R"re(string "([^"]*)")re");
    const QString address =
        text.match(ask({"--dest=org.a11y.Bus", "/org/a11y/bus"}, "org.a11y.Bus.GetAddress")).captured(1);
    const auto onBus = [&](const QString& service, const QString& path) {
        return QStringList{"--bus=" + address, "--dest=" + service, path};
    };
    const auto children = [&](const QString& service, const QString& path) {
        static const QRegularExpression child(R"re(string "([^"]*)"\s*object path "([^"]*)")re");
        return child.globalMatch(ask(onBus(service, path), "org.a11y.atspi.Accessible.GetChildren"));
    };
    QStringList names;
    for (auto apps = children("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root");
         apps.hasNext();) {
        const QRegularExpressionMatch app = apps.next();
        const QString owner =
            ask(onBus("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                "org.freedesktop.DBus.GetConnectionUnixProcessID", {"string:" + app.captured(1)});
        if (!owner.contains(QRegularExpression("uint32 " + QString::number(pid) + "\\b")))
            continue;
        for (auto windows = children(app.captured(1), app.captured(2)); windows.hasNext();) {
            const QRegularExpressionMatch window = windows.next();
            names << text.match(ask(onBus(window.captured(1), window.captured(2)),
                                    "org.freedesktop.DBus.Properties.Get",
                                    {"string:org.a11y.atspi.Accessible", "string:Name"}))
                         .captured(1);
        }
    }
    return names;
}

/// Times of one dictation, as seen from outside.
struct Dictated {
    /// Key-down to the recording running, by Tovrin's log.
    qint64 toCapture = 0;
    /// Key-up to the text in the field.
    qint64 toText = 0;
};

/// A person at the desktop, who watches the focused field through the accessibility bus. Programs tell
/// the bus of their focus when it changes, so the person comes before the program they dictate into.
class Person {
public:
    /// Waits until the focused field, as any program on the desktop can see it, holds this text and
    /// selection.
    [[nodiscard]] bool seesField(const QString& text, const QString& selected = {}) {
        auto& accessibility = x11_.interfaces().accessibility;
        return eventually([&] {
            const auto element = await(accessibility.focusedElement());
            if (!element || element->field.isEmpty())
                return false;
            const host::ElementText seen = await(accessibility.textOf(*element));
            return seen.value == text && seen.selectedText.value_or("") == selected;
        });
    }

    /// Holds right Alt, lets the voice speak once the recording runs, pauses as people do, and lets go.
    /// Then waits for the field to hold these words, and gives the times it saw.
    Dictated dictate(Tovrin& tovrin, const TargetProgram& target, const QString& expected = spokenWords) {
        const qsizetype started = tovrin.log.filter(recordingStarted).size();
        keyDown(Key::rightAlt);
        const QTime down = QTime::currentTime();
        EXPECT_TRUE(tovrin.hasLogged(recordingStarted, started + 1));
        speakIntoMicrophone();
        QTest::qWait(300);
        keyUp(Key::rightAlt);
        const QTime up = QTime::currentTime();
        QTime landed;
        EXPECT_TRUE(eventually(
            [&] {
                landed = QTime::currentTime();
                return wordsOf(target.text()) == wordsOf(expected);
            },
            60s))
            << target.text().toStdString();
        return {.toCapture = down.msecsTo(tovrin.loggedAt(recordingStarted).value_or(down)),
                .toText = up.msecsTo(landed)};
    }

    static constexpr auto recordingStarted = "녹음 시작";

private:
    host::X11Platform x11_;
};

/// Prints what a dictation cost beyond the engine's own time; no test asserts it.
inline void report(const char* what, const Dictated& times, const Tovrin& tovrin) {
    static const QRegularExpression engine(R"(STT (\d+)ms)");
    const QStringList lines = tovrin.log.filter(engine);
    const qint64 stt = lines.isEmpty() ? 0 : engine.match(lines.last()).captured(1).toLongLong();
    std::cout << "[ figures  ] " << what << ": key-down to capture running " << times.toCapture
              << " ms; key-up to text in the field " << times.toText << " ms, of which the engine " << stt
              << " ms, so " << times.toText - stt << " ms beyond it" << std::endl;
}

} // namespace tovrin::test
